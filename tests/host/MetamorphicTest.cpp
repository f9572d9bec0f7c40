// Reading a list must not depend on the order of its items nor on how they are
// separated: every list-like case of the corpus is read again, reordered and with
// other separators, and must give the same items.
#include "CaseCorpus.h"
#include "Extract.h"
#include "HostTestPrint.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

struct ListCase {
    test::ExtractCase source;
    QStringList items;  // one per label, in the order of the labels
};

// The items of a one-line list whose parts each name one label and hold its figure.
std::optional<QStringList> ItemsOf(const test::ExtractCase& c) {
    if (c.text.contains(u'\n') || c.series.size() != 1 || c.labels.size() < 2) return std::nullopt;
    static const QRegularExpression separator(u"[，；、]|[,;] "_s);
    static const QRegularExpression figure(u"[0-9０-９]"_s);
    QString text = c.text.trimmed();
    if (text.endsWith(u'。')) text.chop(1);
    const QStringList parts = text.split(separator);
    if (parts.size() != c.labels.size()) return std::nullopt;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!parts[i].trimmed().startsWith(c.labels[i]) || !parts[i].contains(figure))
            return std::nullopt;
    QStringList items;
    for (const QString& p : parts) items.append(p.trimmed());
    return items;
}

QList<ListCase> ListCases() {
    QList<ListCase> out;
    const std::optional<QList<test::ExtractCase>> cases = test::ReadCases(test::CorpusPath());
    for (const test::ExtractCase& c : cases.value_or(QList<test::ExtractCase>{}))
        if (const std::optional<QStringList> items = ItemsOf(c)) out.append({c, *items});
    return out;
}

QString FullWidthDigits(QString s) {
    for (QChar& ch : s)
        if (ch >= u'0' && ch <= u'9') ch = QChar(ch.unicode() - u'0' + 0xFF10);
    return s;
}

// The texts that must read the same as the case: reordered, other separators, full width.
QStringList Variants(const QStringList& items) {
    QStringList reversed = items;
    std::reverse(reversed.begin(), reversed.end());
    QStringList rotated = items.mid(1) + items.mid(0, 1);
    QStringList out;
    for (const QStringList& order : {reversed, rotated})
        for (const QString& sep : {u"，"_s, u"、"_s, u"；"_s, u"\n"_s, u", "_s})
            // "2,050, 西区 980": a half-width comma is no separator among thousands commas.
            if (sep != u", " || !items.join(QString()).contains(u',')) out.append(order.join(sep));
    out.append(FullWidthDigits(rotated.join(u"，"_s)));
    return out;
}

QMap<QString, double> ItemMap(const ChartData& d) {
    QMap<QString, double> m;
    for (qsizetype i = 0; i < d.labels.size() && !d.series.isEmpty(); ++i)
        m.insert(d.labels[i], d.series.first().values.value(i));
    return m;
}

TEST(Metamorphic, listsReadTheSameReorderedAndReseparated) {
    const QList<ListCase> cases = ListCases();
    ASSERT_GE(cases.size(), 100) << "fewer list-like cases than expected";
    int variants = 0;
    for (const ListCase& c : cases) {
        QMap<QString, double> want;
        for (qsizetype i = 0; i < c.source.labels.size(); ++i)
            want.insert(c.source.labels[i], c.source.series.first().values.value(i));
        for (const QString& text : Variants(c.items)) {
            ++variants;
            const ChartData d = ExtractChartData(text);
            EXPECT_EQ(ItemMap(d), want) << c.source.id << ": " << text.toStdString() << "\n→ "
                                        << d.labels.join(u'/').toStdString();
            if (c.source.unit) {
                EXPECT_EQ(d.unit, *c.source.unit) << text.toStdString();
            }
        }
    }
    RecordProperty("variants", variants);
}

}  // namespace

// Reading a list must not depend on the order of its items nor on how they are
// separated: every list-like case of the corpus is read again, reordered and with
// other separators, and must give the same items. A pasted table reads the same with
// what sheets add to it: a 序号 column, a growth column, a 合计 row.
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

// The rows of a tab-separated table case: a header, then one row per label with the
// figures of every series in the header's order.
std::optional<QList<QStringList>> TabRowsOf(const test::ExtractCase& c) {
    const QStringList lines = c.text.trimmed().split(u'\n');
    if (lines.size() != c.labels.size() + 1 || c.series.isEmpty()) return std::nullopt;
    QList<QStringList> rows;
    for (const QString& line : lines) rows.append(line.split(u'\t'));
    if (rows.first().size() != c.series.size() + 1) return std::nullopt;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].size() != rows.first().size() || rows[i].first() != c.labels[i - 1])
            return std::nullopt;
    return rows;
}

TEST(Metamorphic, tablesReadTheSameWithIndexGrowthAndSums) {
    int tables = 0;
    const std::optional<QList<test::ExtractCase>> cases = test::ReadCases(test::CorpusPath());
    for (const test::ExtractCase& c : cases.value_or(QList<test::ExtractCase>{})) {
        const std::optional<QList<QStringList>> rows = TabRowsOf(c);
        if (!rows) continue;
        ++tables;
        QStringList lines;
        QList<double> sums(c.series.size());
        for (qsizetype i = 0; i < rows->size(); ++i) {
            const QStringList& row = (*rows)[i];
            for (qsizetype k = 0; i > 0 && k < c.series.size(); ++k)
                sums[k] += c.series[k].values.value(i - 1);
            lines.append((i == 0 ? u"序号"_s : QString::number(i)) + u'\t' + row.join(u'\t') +
                         u'\t' + (i == 0 ? u"同比增长"_s : u"%1%"_s.arg(i * 1.5)));
        }
        QStringList total{QString(), u"合计"_s};
        for (const double s : sums) total.append(QString::number(s, 'g', 15));
        lines.append(total.join(u'\t') + u'\t');
        const QString text = lines.join(u'\n');
        const ChartData d = ExtractChartData(text, c.type);
        EXPECT_EQ(d.labels, c.labels) << c.id << "\n" << text.toStdString();
        ASSERT_EQ(d.series.size(), c.series.size()) << c.id << "\n" << text.toStdString();
        for (qsizetype k = 0; k < c.series.size(); ++k)
            EXPECT_EQ(d.series[k].values, c.series[k].values) << c.id << "\n" << text.toStdString();
    }
    EXPECT_GE(tables, 10) << "fewer table cases than expected";
    RecordProperty("tables", tables);
}

// "画一下各X的Y", "只画Y", "Z不用画" above a table of several measures: Y alone.
TEST(Metamorphic, tablesDrawTheMeasureTheAskNames) {
    int asks = 0;
    const std::optional<QList<test::ExtractCase>> cases = test::ReadCases(test::CorpusPath());
    for (const test::ExtractCase& c : cases.value_or(QList<test::ExtractCase>{})) {
        const std::optional<QList<QStringList>> rows = TabRowsOf(c);
        if (!rows || c.series.size() < 2 || !c.series.last().name ||
            c.series.last().name->size() < 2 || !c.series.first().name)
            continue;
        const QString want = *c.series.last().name;
        const QString other = *c.series.first().name;
        const QString table = c.text.trimmed();
        for (const QString& ask :
             {u"画一下各项的"_s + want + u'\n' + table, u"只画"_s + want + u'\n' + table,
              table + u"\n"_s + other + u"不用画，看"_s + want + u"就行"_s}) {
            ++asks;
            const ChartData d = ExtractChartData(ask, c.type);
            ASSERT_EQ(d.series.size(), 1) << c.id << "\n" << ask.toStdString();
            EXPECT_EQ(d.series.first().name, want) << c.id << "\n" << ask.toStdString();
            EXPECT_EQ(d.series.first().values, c.series.last().values) << c.id;
        }
    }
    EXPECT_GE(asks, 15) << "fewer tables of several measures than expected";
}

}  // namespace

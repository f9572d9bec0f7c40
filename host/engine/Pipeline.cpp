// The extraction pipeline: structured data first, then prose; totals set aside and
// the wishes of the ask applied to whatever was read.
#include "Extract.h"
#include "Lexicon.h"
#include "Prose.h"
#include "Records.h"
#include "Request.h"
#include "Shape.h"
#include "Structured.h"
#include "Subjects.h"
#include "Totals.h"
#include "Wishes.h"

#include <QRegularExpression>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace engine {
namespace {

enum class Piece { Figure, Word, Glued };

Piece PieceOf(const QString& token) {
    static const QRegularExpression figure(uR"(^[-+−]?[¥$]?\d[\d,.]*(?:%|％|[^\d\s]{0,3})$)"_s);
    if (IsPeriodText(token)) return Piece::Word;
    if (figure.match(token).hasMatch()) return Piece::Figure;
    static const QRegularExpression digit(u"\\d"_s);
    return token.contains(digit) ? Piece::Glued : Piece::Word;
}

// One line of blank-separated pieces in groups, each starting at a word that follows
// figures: "周一 156 周二 132" → [周一 156] [周二 132]; empty when the line is no such line.
QList<QStringList> BlankGroups(const QString& line) {
    static const QRegularExpression punctuation(u"[，,、；;：:。|\\t]"_s);
    if (line.contains(punctuation)) return {};
    QList<QStringList> groups;
    bool figureSeen = false;
    static const QRegularExpression blanks(u"[ \\x{3000}]+"_s);
    for (const QString& token : line.split(blanks, Qt::SkipEmptyParts)) {
        const Piece piece = PieceOf(token);
        if (piece == Piece::Word && (figureSeen || groups.isEmpty())) {
            groups.append({token});
            figureSeen = false;
            continue;
        }
        if (groups.isEmpty()) return {};
        groups.last().append(token);
        figureSeen = figureSeen || piece != Piece::Word;
    }
    return figureSeen ? groups : QList<QStringList>{};
}

// A group as a clause: "一月 收入8500 支出6200" → "一月 收入8500，支出6200".
QString GroupText(const QStringList& group) {
    QString out = group.first();
    for (qsizetype i = 1; i < group.size(); ++i) {
        const bool glued =
            PieceOf(group[i]) == Piece::Glued && PieceOf(group[i - 1]) == Piece::Glued;
        out += (glued ? u"，"_s : u" "_s) + group[i];
    }
    return out;
}

// "周一 156 周二 132 周三 148", "一月 收入8500 支出6200 二月 收入9000 支出6500": blank-
// separated items; one line of them becomes one item a line.
QString BlankPairsAsLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    const bool oneLine = text.trimmed().count(u'\n') == 0;
    for (QString& line : lines) {
        const QList<QStringList> groups = BlankGroups(line.trimmed());
        if (groups.isEmpty() || (groups.size() >= 2 && !oneLine)) continue;
        QStringList parts;
        for (const QStringList& g : groups) parts.append(GroupText(g));
        line = parts.join(u'\n');
    }
    return lines.join(u'\n');
}

}  // namespace

// "本月收入合计8000元：工资6500元，…": a total before a colon is a clause like the parts.
QString TotalBeforeColonAsClause(const QString& text) {
    const Lexicon& lex = Lexicon::Builtin();
    static const QRegularExpression colon(u"[：:]"_s);
    QString out = text;
    for (qsizetype at = out.indexOf(colon); at > 0; at = out.indexOf(colon, at + 1)) {
        const qsizetype start = out.lastIndexOf(QRegularExpression(u"[，,。；;\\n]"_s), at) + 1;
        const QString before = out.mid(start, at - start);
        if (!lex.FindIn(u"total"_s, before).isEmpty() && before.back().isDigit() == false &&
            before.contains(QRegularExpression(u"\\d"_s)))
            out[at] = u'，';
    }
    return out;
}

}  // namespace engine

ChartData ExtractChartData(const QString& input) {
    // "投票结果——张三45票": a dash after a heading stands for a colon.
    QString plain = input;
    plain.replace(u"——"_s, u"："_s);
    const engine::AskParts ask = engine::SplitRequest(plain);
    const QString& text = ask.data.trimmed().isEmpty() ? plain : ask.data;
    ChartData d;
    if (std::optional<ChartData> structured = engine::ReadStructured(text))
        d = *structured;
    else if (std::optional<ChartData> subjects = engine::ReadSubjects(text))
        d = *subjects;
    else
        d = engine::ReadProse(engine::BlankPairsAsLines(engine::TotalBeforeColonAsClause(text)));
    if (d.IsEmpty()) return d;
    if (d.unit.isEmpty()) d.unit = ask.unit;
    if (d.title.isEmpty()) d.title = ask.topic;
    engine::TrimNames(d);
    engine::PutPeriodsOnAxis(d);
    engine::SetTotalAside(d, text);
    engine::ApplyWishes(d, engine::WishesIn(input, false));
    return d;
}

}  // namespace shb::host

// The extraction pipeline: structured data first, then prose; totals set aside and
// the wishes of the ask applied to whatever was read.
#include "Extract.h"
#include "Prose.h"
#include "Records.h"
#include "Structured.h"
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
    return token.contains(QRegularExpression(u"\\d"_s)) ? Piece::Glued : Piece::Word;
}

// "周一 156 周二 132 周三 148", "一月 收入8500 支出6200 二月 收入9000 支出6500": one line of
// blank-separated items becomes one item a line, each starting at a word after figures.
QString BlankPairsAsLines(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression punctuation(u"[\\n，,、；;：:。]"_s);
    if (t.contains(punctuation)) return text;
    const QStringList tokens = t.split(QRegularExpression(u"[ \\t\\x{3000}]+"_s));
    QStringList lines;
    bool figureSeen = false;
    for (const QString& token : tokens) {
        const Piece piece = PieceOf(token);
        if (piece == Piece::Word && (figureSeen || lines.isEmpty())) {
            lines.append(token);
            figureSeen = false;
            continue;
        }
        if (lines.isEmpty()) return text;
        lines.last() += u' ' + token;
        figureSeen = figureSeen || piece != Piece::Word;
    }
    return lines.size() >= 2 && figureSeen ? lines.join(u'\n') : text;
}

}  // namespace
}  // namespace engine

ChartData ExtractChartData(const QString& input) {
    ChartData d;
    if (std::optional<ChartData> structured = engine::ReadStructured(input))
        d = *structured;
    else
        d = engine::ReadProse(engine::BlankPairsAsLines(input));
    if (d.IsEmpty()) return d;
    engine::SetTotalAside(d, input);
    engine::ApplyWishes(d, engine::WishesIn(input, false));
    return d;
}

}  // namespace shb::host

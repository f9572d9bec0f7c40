#include "chart/AnswerCheck.h"

#include "codec/Numerals.h"
#include "session/SessionState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace shb {

namespace {

// Figures agree when they differ by less than this share: a model that
// rounds 1234.567 to 1234.57 has not changed the figure.
constexpr double kTolerance = 2e-4;
// Sums and differences of pairs of typed figures are tried only up to this many.
constexpr size_t kMaxPairwise = 40;
// How many figures a line names before it says "等".
constexpr int kMaxNamed = 5;
// A chart answer is a few kilobytes (3000 tokens at most); past this the check
// would cost seconds and says nothing.
constexpr qsizetype kMaxCheckedChart = 1024 * 1024;

// Signs are not compared: a sign is often typed in words (负3万, 零下15度, 亏损200万).
bool Same(double a, double b) {
    a = std::abs(a);
    b = std::abs(b);
    return std::abs(a - b) <= kTolerance * std::max(a, b) + 1e-12;
}

bool AnySame(const std::vector<double>& values, double v) {
    return std::any_of(values.begin(), values.end(), [v](double x) { return Same(x, v); });
}

struct Scale {
    const char16_t* word;
    double factor;
};
// The scale words a chart's unit may state ("万元", "单位：亿元").
constexpr Scale kScales[] = {{u"万亿", 1e12}, {u"千万", 1e7}, {u"百万", 1e6},
                             {u"亿", 1e8},    {u"万", 1e4},   {u"千", 1e3}};

// A figure the user typed: every value it may stand for, and whether it is
// surely a data value (a year, a date, a rank or a model number is not).
struct TypedFigure {
    QString text;
    double main = 0;             // the value as meant: 1.2万 is 12000
    std::vector<double> values;  // every reading: 1.2万 is 12000 and 1.2
    std::vector<double> parts;   // 120,800 may be two figures
    bool percent = false;
    bool data = true;
};

bool IsLatinLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Context that makes a figure no data value of its own: a date, a time, a
// rank or list number, part of a name, a count in brackets, a ratio, a change
// told beside the data, or a total that is then split ("共200人，其中…").
bool IsNoData(const QString& text, qsizetype begin, qsizetype end, double value, bool whole) {
    const QChar before = begin > 0 ? text[begin - 1] : QChar();
    const QChar before2 = begin > 1 ? text[begin - 2] : QChar();
    const QChar after = end < text.size() ? text[end] : QChar();
    const QChar after2 = end + 1 < text.size() ? text[end + 1] : QChar();
    static const QString rankBefore = QStringLiteral("第前后#№");
    static const QString noDataAfter = QStringLiteral("年月日号时点名季期届级班楼层代版倍");
    if (IsLatinLetter(before) || rankBefore.contains(before)) return true;
    if (noDataAfter.contains(after)) return true;
    if (IsLatinLetter(after) && !(after == u'k' || after == u'K' || after == u'w' || after == u'W'))
        return true;
    // 8:00, 3/5, 2023-05-01
    const QString joiners = QStringLiteral(":：/-.");
    if (joiners.contains(after) && after2.isDigit()) return true;
    if (joiners.contains(before) && before2.isDigit()) return true;
    if (whole && value >= 1900 && value <= 2100) return true;  // a year

    const QString behind =
        text.mid(std::max<qsizetype>(0, begin - 8), std::min<qsizetype>(begin, 8));
    const QString ahead = text.mid(end, 8);
    static const QRegularExpression change(
        QStringLiteral("(增长|下降|增加|减少|上升|下跌|上涨|提高|降低|同比|环比|增幅|降幅|涨了|"
                       "跌了|多了|少了|多|少|高出|低出)"
                       "\\s*[了约达为]?\\s*$"));
    static const QRegularExpression total(
        QStringLiteral("(共|共有|总共|一共|合计|总计|总数|总额|总量)[^，,。；;\\d]{0,6}$"));
    static const QRegularExpression thenSplit(QStringLiteral("^[^，,。；;\\d]{0,6}[，,]?\\s*其中"));
    static const QRegularExpression listStart(QStringLiteral("(^|\\n)\\s*[(（]?$"));
    static const QRegularExpression listMark(QStringLiteral("^\\s*[.、)）]"));
    static const QRegularExpression bracketed(QStringLiteral("^[^()（）\\d]{0,4}[)）]"));
    static const QRegularExpression points(QStringLiteral("^个?百分点"));
    if (change.match(behind).hasMatch() || total.match(behind).hasMatch()) return true;
    if (thenSplit.match(ahead).hasMatch() || points.match(ahead).hasMatch()) return true;
    if (listStart.match(text.left(begin)).hasMatch() && listMark.match(ahead).hasMatch())
        return true;
    return (before == u'(' || before == u'（') && bracketed.match(ahead).hasMatch();
}

// The figures typed, read as the chart engine reads them ("八千二" is 8200, "三成五" 35%).
// Those in Chinese numerals are never claimed missing (一年级, 三个产品 are not data),
// but a chart that draws them has not made them up.
std::vector<TypedFigure> TypedFigures(const QString& typed) {
    QString text = typed;
    for (QChar& c : text) c = numerals::AsciiForm(c);
    static const QRegularExpression group(QStringLiteral("\\d+"));
    std::vector<TypedFigure> figures;
    for (const numerals::Figure& n : numerals::FiguresIn(text)) {
        TypedFigure f;
        f.text = text.mid(n.start, n.end - n.start).trimmed();
        f.main = n.value;
        f.percent = n.percent;
        f.values = {n.written, std::abs(n.written), n.value};
        if (n.percent) f.values.push_back(n.value / 100);
        if (n.grouped)  // 120,800 may be two figures
            for (auto it = group.globalMatch(f.text); it.hasNext();)
                f.parts.push_back(it.next().captured(0).toDouble());
        f.data = !n.chinese && !IsNoData(text, n.start, n.start + f.text.size(), n.written,
                                         !n.fractional && !n.scaled && !n.percent);
        figures.push_back(f);
    }
    return figures;
}

// Values a faithful chart may draw although they were not typed as such:
// totals, remainders, differences and shares of typed figures.
std::vector<double> DerivedValues(const std::vector<std::vector<TypedFigure>>& inputs) {
    std::vector<double> derived;
    for (const auto& figures : inputs) {
        double sum = 0, percents = 0;
        std::vector<double> mains;
        for (const TypedFigure& f : figures) {
            if (!f.data) continue;
            sum += f.main;
            if (f.percent) percents += f.main;
            mains.push_back(f.main);
        }
        derived.push_back(sum);
        if (percents > 0) derived.push_back(100 - percents);
        if (mains.size() > kMaxPairwise) continue;
        for (size_t i = 0; i < mains.size(); ++i) {
            for (size_t j = 0; j < mains.size(); ++j) {
                if (i == j) continue;
                derived.push_back(mains[i] + mains[j]);
                derived.push_back(mains[i] - mains[j]);
                derived.push_back(mains[i] * mains[j] / 100);  // a share of a whole
            }
        }
    }
    return derived;
}

// Scale words in a stated unit ("万元", "单位：亿元"), and 0.01 for a percent.
void AddScalesOf(const QString& unit, std::vector<double>& scales) {
    for (const Scale& s : kScales)
        if (unit.contains(QStringView(s.word)) && !AnySame(scales, s.factor))
            scales.push_back(s.factor);
    if (unit.contains(u'%') || unit.contains(u'％') || unit.contains(QStringLiteral("百分")))
        scales.push_back(0.01);
}

void WalkJson(const QJsonValue& value, const QString& key, DrawnFigures& drawn) {
    static const QStringList skipped = {QStringLiteral("colors"), QStringLiteral("color")};
    if (skipped.contains(key)) return;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            WalkJson(it.value(), it.key(), drawn);
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            if (element.isDouble())
                drawn.Values.push_back(element.toDouble());
            else
                WalkJson(element, key, drawn);
        }
    } else if (value.isString()) {
        drawn.Text += value.toString() + u'\n';
        if (key == u"unit") AddScalesOf(value.toString(), drawn.Scales);
    }
}

// End of the bracketed text that opens at `open`, skipping quoted strings; -1 when cut off.
qsizetype MatchingBracket(const QString& text, qsizetype open) {
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        } else if (c == u'[' || c == u'{') {
            ++depth;
        } else if ((c == u']' || c == u'}') && --depth == 0) {
            return i;
        }
    }
    return -1;
}

QString WithoutStrings(const QString& code) {
    static const QRegularExpression strings(
        QStringLiteral(R"("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|`[^`]*`)"));
    return QString(code).replace(strings, QStringLiteral(" "));
}

void AddNumbers(const QString& code, const QRegularExpression& pattern, std::vector<double>& out) {
    for (auto it = pattern.globalMatch(code); it.hasNext();)
        out.push_back(it.next().captured(1).toDouble());
}

// Numbers of the `data: [...]` / `values: [...]` arrays of the page's scripts;
// for items that are objects only their value (ECharts' {value: 120, name: …}).
void ReadScriptArrays(const QString& page, DrawnFigures& drawn) {
    static const QRegularExpression scripts(
        QStringLiteral("<script\\b([^>]*)>([\\s\\S]*?)(?:</script>|$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression arrays(QStringLiteral("\\b(?:data|values)\\s*[:=]\\s*\\["));
    static const QRegularExpression bare(
        QStringLiteral("(?<![\\w.$])(-?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?)(?![\\w.])"));
    static const QRegularExpression named(
        QStringLiteral("\\b(?:value|y)\\s*:\\s*(-?\\d+(?:\\.\\d+)?)"));
    for (auto it = scripts.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch script = it.next();
        if (script.captured(1).contains(QStringLiteral("src"), Qt::CaseInsensitive)) continue;
        const QString code = script.captured(2);
        for (auto a = arrays.globalMatch(code); a.hasNext();) {
            const qsizetype open = a.next().capturedEnd(0) - 1;
            const qsizetype close = MatchingBracket(code, open);
            if (close < 0) continue;
            const QString items = WithoutStrings(code.mid(open + 1, close - open - 1));
            drawn.Found = true;
            AddNumbers(items, items.contains(u'{') ? named : bare, drawn.Values);
        }
    }
    drawn.Text = page;
    static const QRegularExpression units(QStringLiteral(
        "(?:单位\\s*[：:]\\s*|[（(]|\\bunit\\s*[:=]\\s*['\"])([^<>\\n'\"()（）]{0,8})"));
    for (auto it = units.globalMatch(page); it.hasNext();)
        AddScalesOf(it.next().captured(1), drawn.Scales);
}

// The typed figure's digits standing alone in the chart's text (a label 2023, a title).
bool AppearsIn(const QString& text, const TypedFigure& f) {
    static const QRegularExpression lead(QStringLiteral("^[-−]?[\\d,.]+"));
    const QString digits = lead.match(f.text).captured(0);
    if (digits.isEmpty()) return false;
    const QRegularExpression alone(QStringLiteral("(?<![\\d.])") +
                                   QRegularExpression::escape(digits) +
                                   QStringLiteral("(?![\\d]|\\.\\d)"));
    return alone.match(text).hasMatch();
}

QString NumberText(double v) {
    return QString::number(v, 'g', 12);
}

QString Named(const QStringList& items) {
    QStringList shown = items.mid(0, kMaxNamed);
    QString text = shown.join(u'、');
    if (items.size() > kMaxNamed) text += QStringLiteral(" 等 %1 个").arg(items.size());
    return text;
}

QString Warning(const QString& text) {
    return QStringLiteral("<font color=#c0504d>") + text.toHtmlEscaped() +
           QStringLiteral("</font>");
}

QString Remark(const QString& text) {
    return QStringLiteral("<font color=#666666>") + text.toHtmlEscaped() +
           QStringLiteral("</font>");
}

const QString kFiguresLead = QStringLiteral("数值核对：");

}  // namespace

QString WithoutReasoning(const QString& answer) {
    static const QRegularExpression opening(QStringLiteral("^[\\s\\x{3000}]*<think>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch open = opening.match(answer);
    if (!open.hasMatch()) return answer;
    const QString closing = QStringLiteral("</think>");
    const qsizetype close = answer.indexOf(closing, open.capturedEnd(), Qt::CaseInsensitive);
    if (close >= 0) {
        qsizetype from = close + closing.size();
        while (from < answer.size() && answer[from].isSpace()) ++from;  // U+3000 too
        return answer.mid(from);
    }
    // Still thinking when the answer ended: only a whole document after it counts.
    static const QRegularExpression document(QStringLiteral("<!DOCTYPE\\b|<html\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch page = document.match(answer, open.capturedEnd());
    return page.hasMatch() ? answer.mid(page.capturedStart()) : QString();
}

QString ChartFileContent(const QString& answer) {
    const qsizetype first = answer.indexOf(u'<');
    const QString content = first > 0 ? answer.mid(first) : answer;
    const QString end = QStringLiteral("</html>");
    const qsizetype last = content.lastIndexOf(end, -1, Qt::CaseInsensitive);
    return last < 0 ? content : content.left(last + end.size());
}

DrawnFigures ReadDrawnFigures(const QString& chart) {
    DrawnFigures drawn;
    drawn.Scales = {1};
    static const QRegularExpression block(
        QStringLiteral(
            "<script\\b[^>]*\\bid\\s*=\\s*[\"']?chart-data\\b[^>]*>([\\s\\S]*?)</script>"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = block.match(chart);
    if (!m.hasMatch()) {
        ReadScriptArrays(chart, drawn);
        return drawn;
    }
    // The answer's line breaks carry two ideographic spaces, which JSON does not allow.
    const QString json = m.captured(1).replace(QChar(0x3000), u' ');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return drawn;
    drawn.Found = true;
    WalkJson(doc.object(), QString(), drawn);
    return drawn;
}

QString FiguresLine(const QStringList& typed, const QString& chart) {
    if (typed.isEmpty() || chart.size() > kMaxCheckedChart) return QString();
    const DrawnFigures drawn = ReadDrawnFigures(chart);
    if (!drawn.Found || drawn.Values.empty()) return QString();

    std::vector<std::vector<TypedFigure>> inputs;
    std::vector<double> known;  // every value a typed figure may stand for
    for (const QString& text : typed) {
        inputs.push_back(TypedFigures(text));
        for (const TypedFigure& f : inputs.back()) {
            known.insert(known.end(), f.values.begin(), f.values.end());
            known.insert(known.end(), f.parts.begin(), f.parts.end());
        }
    }
    const std::vector<double> derived = DerivedValues(inputs);

    // Every reading of the drawn values in the chart's stated units.
    std::vector<double> drawnValues;
    double drawnSum = 0;
    for (const double d : drawn.Values) {
        drawnSum += d;
        for (const double k : drawn.Scales) drawnValues.push_back(d * k);
    }

    const bool followUp = typed.size() > 1;
    QStringList missing;
    if (!followUp) {
        for (const TypedFigure& f : inputs.front()) {
            if (!f.data) continue;
            const bool drawnHere = std::any_of(f.values.begin(), f.values.end(),
                                               [&](double v) { return AnySame(drawnValues, v); });
            const bool partsDrawn =
                !f.parts.empty() && std::all_of(f.parts.begin(), f.parts.end(),
                                                [&](double v) { return AnySame(drawnValues, v); });
            // A total, or how many items there are (共3家门店), is no missing figure.
            const bool count = Same(f.main, double(drawn.Values.size()));
            if (drawnHere || partsDrawn || count || AppearsIn(drawn.Text, f) ||
                Same(f.main, drawnSum))
                continue;
            if (!missing.contains(f.text)) missing << f.text;
        }
    }
    QStringList untyped;
    for (const double d : drawn.Values) {
        if (d == 0) continue;  // a zero drawn for "none" typed in words
        const bool typedSomewhere =
            std::any_of(drawn.Scales.begin(), drawn.Scales.end(),
                        [&](double k) { return AnySame(known, d * k) || AnySame(derived, d * k); });
        if (!typedSomewhere && !untyped.contains(NumberText(d))) untyped << NumberText(d);
    }

    if (missing.isEmpty() && untyped.isEmpty()) {
        if (followUp) return kFiguresLead + QStringLiteral("图中的数值都是您输入过的。");
        return kFiguresLead + QStringLiteral("您输入的数值都画在了图中。");
    }
    QStringList parts;
    if (!missing.isEmpty()) parts << QStringLiteral("您输入的 %1 没有画在图中").arg(Named(missing));
    if (!untyped.isEmpty()) parts << QStringLiteral("图中的 %1 不是您输入的").arg(Named(untyped));
    return kFiguresLead + parts.join(u'；') + QStringLiteral("，请核对。");
}

QString LengthLimitNote() {
    return Warning(
        QStringLiteral("回答达到了模型的长度上限，统计图可能不完整。"
                       "可以减少数据项后重新绘制，或输入“请接着写完”再点“提交修改要求”。"));
}

QStringList ResultPageNotes(const SessionState& s, const AnswerFacts& facts, const QString& chart) {
    QStringList notes;
    if (facts.Truncated) notes << LengthLimitNote();
    const QString figures = FiguresLine(s.ConversationInputs, chart);
    if (figures.endsWith(QStringLiteral("请核对。")))
        notes << Warning(figures);
    else if (!figures.isEmpty())
        notes << Remark(figures);
    return notes;
}

}  // namespace shb

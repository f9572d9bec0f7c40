// Figures written in Chinese numerals ("一百二十本", "六个半小时") as digits.
#include "ProseParts.h"

#include <algorithm>

namespace shb::host::prose {

using namespace Qt::StringLiterals;

using numerals::ChineseDigit;
using numerals::ChineseValue;

// "小周两百毫升": after 周 a figure needs 百 or more, else "周三" is a weekday.
static bool HasLargeMagnitude(const QString& s, qsizetype start) {
    const qsizetype end = numerals::ChineseRunEnd(s, start);
    for (qsizetype k = start; k < end; ++k)
        if (In(s[k], u"百千万亿")) return true;
    return false;
}

namespace {

// "个半" before a unit of time: half as much again ("一个半月", "6个半小时").
qsizetype HalfAt(const QString& s, qsizetype p) {
    return QStringView(s).mid(p).startsWith(u"个半") ? numerals::HalfAfter(s, p) : 0;
}

// "6个半小时", "周五半小时": a figure with a half; the characters it takes, or 0.
qsizetype HalfFigure(const QString& s, qsizetype i, QString& out) {
    if (IsDigit(s[i]) && (i == 0 || !IsDigit(s[i - 1]))) {
        qsizetype e = i;
        while (e < s.size() && (IsDigit(s[e]) || s[e] == u'.')) ++e;
        if (HalfAt(s, e) && s[e - 1] != u'.') {
            out += QString::number(QStringView(s).mid(i, e - i).toDouble() + 0.5, 'g', 15);
            return e + 2 - i;
        }
    }
    // Half an hour alone is a figure.
    if (s[i] != u'半' || !(QStringView(s).mid(i + 1).startsWith(u"小时") ||
                           QStringView(s).mid(i + 1).startsWith(u"个小时")))
        return 0;
    const QChar prev = i > 0 ? s[i - 1] : QChar(u' ');
    const bool weekdayBefore = i >= 2 && s[i - 2] == u'周' && In(prev, u"一二三四五六日天");
    if (!weekdayBefore && (In(prev, u"〇零一二两三四五六七八九十百千万个多大上下前后") ||
                           IsDigit(prev) || IsIdeograph(prev)))
        return 0;
    out += u"0.5"_s;
    return QStringView(s).mid(i + 1).startsWith(u"个") ? 2 : 1;
}

// "男生二十三人女生十九人", "二十八个男生，二十二个女生": after a figure in numerals, a
// word, then the next figure of the same unit, or the end of a run of such figures.
bool NamedAfter(const QString& s, qsizetype next, const QString& base, const QString& lastBase) {
    constexpr QStringView kFirst = u"一二两三四五六七八九十";
    constexpr QStringView kBody = u"〇零一二两三四五六七八九十百千万亿";
    for (qsizetype k = next; k < std::min(s.size(), next + 10); ++k) {
        if (!In(s[k], kFirst) || (k > 0 && s[k - 1] == u'第')) continue;
        qsizetype e = k;
        while (e < s.size() && In(s[e], kBody)) ++e;
        const Unit u = ReadUnit(s, e);
        if (u.end > e && u.base == base) return true;
        k = e;  // "小二班": a numeral in a name
    }
    if (lastBase != base) return false;
    for (qsizetype k = next; k < std::min(s.size(), next + 8); ++k)
        if (In(s[k], u"，,。；;、\n")) return true;
    return next + 4 >= s.size();
}

// "周一十二毫米", "星期三两百人", "周一百分之五十": the weekday's numeral, then a figure.
bool WeekdayNumeralAt(const QString& s, qsizetype i) {
    return numerals::WeekdayDigitAt(s, i) &&
           (numerals::ChineseStartsAt(s, i + 1) || QStringView(s).mid(i + 1).startsWith(u"百分之"));
}

// Whether the numeral ends at digitsEnd (with its unit), so that it is a figure: a mark,
// a blank or a word no numeral runs into follows.
bool FigureClosed(const QString& s, qsizetype digitsEnd, const Unit& unit, bool percent,
                  const QString& lastBase) {
    constexpr QStringView kBody = u"〇零一二两三四五六七八九十百千万亿";
    qsizetype next = percent ? digitsEnd : unit.end;
    while (next < s.size() && IsBlank(s[next])) ++next;
    const QChar after = next < s.size() ? s[next] : QChar(u'。');
    const bool named = IsIdeograph(after) && !unit.base.isEmpty() && unit.end > digitsEnd &&
                       NamedAfter(s, next, unit.base, lastBase);
    // "包子卖了三百二十个 油条…": a blank after the unit ends the figure too, and so
    // does one after the numeral ("三体卖了一万二 活着…"), an ordinal ("第一周三千二
    // 第二周…") or a word that only goes on ("二十六个就画个柱子").
    const bool blankAfter =
        next > std::max(unit.end, digitsEnd) || (next < s.size() && In(s[next], u"第就还画帮做给"));
    // ("…二百八十五件 万达驿站…": a blank after the unit ends the figure before 万.)
    return !IsDigit(after) && !In(after, u":：") && (blankAfter || !In(after, kBody)) &&
           (percent || !IsIdeograph(after) || In(after, u"和与及或左") || named || blankAfter);
}

// Numerals that count no figure: "算在一起" (together), "跑车一个月，" (how long, said in
// passing), "收入分两块" (into how many parts).
bool NoFigure(const QString& s, QStringView run, qsizetype digitsEnd, QChar before,
              const Unit& unit) {
    // "算在一起", "加一起": together, no incident.
    const bool together = run == u"一" && unit.base == u"起" && In(before, u"在加合放到算搁");
    // "跑车一个月，乘客…": how long, said in passing.
    // ("张三一个月，李四两个月": not where the next clause counts months too.)
    const bool passing = run == u"一" && IsIdeograph(before) &&
                         QStringView(s).mid(digitsEnd).startsWith(u"个月，") &&
                         !QStringView(s).mid(digitsEnd + 3, 12).contains(u"个月");
    // "收入分两块", "分三类": into how many parts, no figure.
    static const QStringList parts = Words(u"块 类 种 部分 个部分 批 组"_s);
    const bool into = before == u'分' && parts.contains(unit.base);
    return together || passing || into;
}

}  // namespace

// "一百二十本", "两千元", "十二万元", "零下十度", "百分之六十": figures in Chinese numerals
// as digits, where a unit or the end of a phrase closes them; "一班", "第三季度", "三个
// 分店" keep their words.
QString DigitsForChineseFigures(const QString& s) {
    constexpr QStringView kBody = u"〇零一二两三四五六七八九十百千万亿";
    // (Nothing to do in a text without numerals or 半, most pasted data.)
    if (std::none_of(s.begin(), s.end(),
                     [](QChar c) { return In(c, u"〇零一二两三四五六七八九十百千万亿半"); }))
        return s;
    const auto numeral = [](QChar c) { return ChineseDigit(c) >= 0; };
    QString out;
    out.reserve(s.size());
    bool afterWeekday = false;
    QString lastBase;  // the unit of the last figure written in numerals
    for (qsizetype i = 0; i < s.size();) {
        if (const qsizetype n = HalfFigure(s, i, out)) {
            i += n;
            continue;
        }
        const bool percent = QStringView(s).mid(i).startsWith(u"百分之");
        qsizetype start = percent ? i + 3 : i;
        const QChar before = i > 0 ? s[i - 1] : QChar(u' ');
        if (WeekdayNumeralAt(s, i)) {
            out += s[i++];
            afterWeekday = true;
            continue;
        }
        const bool boundary = afterWeekday;
        afterWeekday = false;
        // ("零点九": a decimal below one; "百分之百": all.)
        const bool all = percent && start < s.size() && s[start] == u'百';
        if (start >= s.size() || (!numerals::ChineseStartsAt(s, start) && !all) ||
            (In(before, kBody) && !boundary) || In(before, u"第期初拜之目") || IsDigit(before) ||
            (before == u'周' && !HasLargeMagnitude(s, start) &&
             !numerals::OrdinalWeekBefore(s, i))) {
            out += s[i++];
            continue;
        }
        qsizetype end = numerals::ChineseRunEnd(s, start);
        if (end + 1 < s.size() && s[end] == u'点' && numeral(s[end + 1])) {
            // "方案一八点五分": of bare digits before 点 only the last is the figure's.
            if (!percent && end - start >= 2 &&
                std::all_of(s.begin() + start, s.begin() + end, numeral)) {
                out += QStringView(s).mid(i, end - 1 - i);
                i = start = end - 1;
            }
            end += 2;
            while (end < s.size() && numeral(s[end])) ++end;
        }
        // A trailing 万 or 亿 stays the multiplier of the unit: "十二万元" is 12 万元.
        qsizetype digitsEnd = end;
        while (digitsEnd > start + 1 && In(s[digitsEnd - 1], u"万亿")) --digitsEnd;
        const QStringView run = QStringView(s).mid(start, digitsEnd - start);
        if (const qsizetype half = HalfAt(s, digitsEnd)) {  // "六个半小时"
            out += QString::number(ChineseValue(run) + 0.5, 'g', 15);
            i = digitsEnd + half;
            continue;
        }
        const Unit unit = ReadUnit(s, digitsEnd);
        const bool closed = FigureClosed(s, digitsEnd, unit, percent, lastBase);
        // "下午三点": a time of day, not a figure.
        const bool decimal = run.contains(u'点') && numeral(run.back());  // "一点二"
        const bool figure = percent || decimal || (unit.end > digitsEnd && unit.base != u"点") ||
                            (run.size() >= 2 && std::any_of(run.begin(), run.end(), [](QChar c) {
                                 return In(c, u"十百千万亿");
                             }));
        const bool noFigure = NoFigure(s, run, digitsEnd, before, unit);
        if (!closed || !figure || noFigure) {
            out += s[i++];
            continue;
        }
        out += QString::number(ChineseValue(run), 'g', 15);
        if (percent) out += u'%';
        lastBase = unit.base;
        i = digitsEnd;
    }
    return out;
}

}  // namespace shb::host::prose

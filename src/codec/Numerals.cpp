/*
 * Finds the figures people type in text, in digits or Chinese numerals. FiguresIn maps full-width
 * forms to ASCII and walks the copy. At each position it tries digits (ReadDigitsAt, extended by
 * DigitsFigureAt with scale words and '%'), then "百分之百", then a Chinese figure (ChineseAt, built
 * on TenthsAt, ChineseStartsAt, ChineseRunEnd and ChineseValue), then a lone "半" before hours. It
 * then adds a leading "百分之", "负" or "零下" and a trailing half (HalfAfter). Weekday characters and
 * characters inside a Chinese run start no figure. ParseNumber accepts only text that is exactly
 * one figure.
 */
#include "codec/Numerals.h"

#include <algorithm>
#include <cmath>

namespace shb::numerals {

namespace {

// The index of each character is its digit value, so indexOf gives the digit directly.
constexpr QStringView kDigits = u"零一二三四五六七八九";
constexpr QStringView kNumeral = u"〇零一二两三四五六七八九十百千万亿";
// A Chinese figure starts with one of these ("百合", "万达" are words).
constexpr QStringView kFirst = u"一二两三四五六七八九十";

bool In(QChar c, QStringView set) {
    return set.contains(c);
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Bounds-checked, so callers can look ahead or behind freely; a position off either end is no
// digit.
bool DigitAt(QStringView s, qsizetype i) {
    return i >= 0 && i < s.size() && IsDigit(s[i]);
}

bool IsLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsIdeograph(QChar c) {
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}

// The character at i, or none past either end.
QChar At(QStringView s, qsizetype i) {
    // QChar() is in none of the sets, so tests past the ends fail quietly.
    return i >= 0 && i < s.size() ? s[i] : QChar();
}

struct ScaleWord {
    QStringView word;
    double factor;
};
// Longest first, so that 千万 is not read as 千.
constexpr ScaleWord kScaleWords[] = {{u"万亿", 1e12}, {u"千万", 1e7}, {u"百万", 1e6},
                                     {u"亿", 1e8},    {u"万", 1e4},   {u"千", 1e3}};

// The scale word or letter at p after a number: its factor, and p moved past it.
double ScaleAfter(QStringView s, qsizetype& p) {
    // The first match in the array wins, so "3千万" takes 1e7 and not 1e3.
    for (const ScaleWord& w : kScaleWords)
        if (s.mid(p).startsWith(w.word)) {
            p += w.word.size();
            return w.factor;
        }
    if (const double f = ScaleLetterAt(s, p)) {
        ++p;
        return f;
    }
    // A factor of 1 means there is no scale, which DigitsFigureAt tests.
    return 1;
}

// A Chinese figure at i ("三千五", "一点五", "七成"), or none.
std::optional<Figure> ChineseAt(QStringView s, qsizetype i) {
    // Tenths are tried before the general reading, so "七成" gives 70 per cent (percent and chinese
    // set) and not the numeral 七.
    if (const Tenths t = TenthsAt(s, i); t.percent > 0)
        return Figure{i, i + t.length, double(t.percent), double(t.percent), false, true, true};
    if (!ChineseStartsAt(s, i)) return std::nullopt;
    qsizetype end = ChineseRunEnd(s, i);
    // '点' is not in kNumeral, so the run stops there. For "一点五" the end is moved over "点五", giving
    // 1.5 over three characters.
    if (end + 1 < s.size() && s[end] == u'点' && ChineseDigit(s[end + 1]) >= 0) {
        end += 2;
        while (end < s.size() && ChineseDigit(s[end]) >= 0) ++end;
    }
    const double v = ChineseValue(s.mid(i, end - i));
    Figure f{i, end, v, v, false, false, true};
    f.fractional = s.mid(i, end - i).contains(u'点');
    return f;
}

// A figure in digits at i with its scale and per cent after it.
std::optional<Figure> DigitsFigureAt(QStringView s, qsizetype i) {
    const std::optional<Digits> d = ReadDigitsAt(s, i);
    if (!d) return std::nullopt;
    // scaled is already set when a k after the digits changed the value.
    Figure f{d->start, d->end, d->value, d->written, d->value != d->written, false, false};
    f.fractional = d->fractional;
    f.grouped = s.mid(d->start, d->end - d->start).contains(u',');
    // "3成": tenths after a digit.
    if (const Tenths t = TenthsAt(s, d->end - 1);
        !f.fractional && t.length > 1 && d->end - d->start == 1)
        return Figure{
            // Only a single bare digit takes 成: "3成" gives 30 per cent ending after 成, and "3成五"
            // gives 35.
            i, d->end - 1 + t.length, double(t.percent), double(t.percent), false, true, false};
    qsizetype p = d->end;
    while (p < s.size() && s[p] == u' ') ++p;
    // A number already scaled by k takes no scale word. q probes ahead, so p and f.end move only
    // on a match, and spaces before the word (as in "5 万") then fall inside the figure.
    if (qsizetype q = p; !f.scaled) {
        if (const double factor = ScaleAfter(s, q); factor != 1) {
            f.value *= factor;
            f.scaled = true;
            f.end = p = q;
        }
    }
    while (p < s.size() && s[p] == u' ') ++p;
    // A per cent sign may follow after spaces, and it extends the figure.
    if (p < s.size() && s[p] == u'%') {
        f.percent = true;
        f.end = p + 1;
    }
    return f;
}

}  // namespace

int ChineseDigit(QChar c) {
    if (c == u'两') return 2;
    if (c == u'〇') return 0;
    return int(kDigits.indexOf(c));
}

bool IsChineseNumeral(QChar c) {
    return In(c, kNumeral);
}

bool ChineseStartsAt(QStringView s, qsizetype i) {
    if (i < 0 || i >= s.size()) return false;
    // A bare 零 starts nothing. Only "零点" followed by a digit does, as in "零点五".
    return In(s[i], kFirst) || (s.mid(i).startsWith(u"零点") && ChineseDigit(At(s, i + 2)) >= 0);
}

qsizetype ChineseRunEnd(QStringView s, qsizetype start) {
    qsizetype end = start;
    // The run stops at "百分之" unless the run starts there, so in "周一百分之五十" the run is "一".
    while (end < s.size() && In(s[end], kNumeral) &&
           !(end > start && s.mid(end).startsWith(u"百分之")))
        ++end;
    return end;
}

double ChineseValue(QStringView run) {
    const qsizetype point = run.indexOf(u'点');
    const QStringView whole = point < 0 ? run : run.left(point);
    // Three digits or more with no magnitude are read one by one: "二〇二三" gives 2023.
    if (whole.size() >= 3 &&
        std::all_of(whole.begin(), whole.end(), [](QChar c) { return ChineseDigit(c) >= 0; })) {
        double v = 0;
        for (const QChar c : whole) v = v * 10 + ChineseDigit(c);
        return v;
    }
    // section gathers the value below the current 万 or 亿, and total holds what those words have
    // multiplied. For "一万零五百": 万 makes total 10000, and 五 then 百 add 500 to section, giving 10500.
    double total = 0;
    double section = 0;
    double digit = 0;
    double lastFactor = 1;
    // i outlives the loop for the last-digit check: in "一万五" a magnitude sits two places back
    // (15000), and in "一万零五" it is 零 (10005).
    qsizetype i = 0;
    for (; i < whole.size(); ++i) {
        const QChar c = whole[i];
        const qsizetype magnitude = QStringView(u"十百千").indexOf(c);
        if (const int d = ChineseDigit(c); d >= 0) {
            digit = d;
        } else if (magnitude >= 0) {
            lastFactor = std::pow(10.0, double(magnitude + 1));
            // A 十 with no digit before it counts as ten ("十二" gives 12). A 百 or 千 with digit 0
            // counts once.
            section += (digit > 0 || c != u'十' ? std::max(digit, 1.0) : 1.0) * lastFactor;
            digit = 0;
        } else if (c == u'万' || c == u'亿') {
            lastFactor = c == u'万' ? 1e4 : 1e8;
            total = (total + section + digit) * lastFactor;
            section = digit = 0;
        }
    }
    // "一千五", "两万三": the last digit counts in the place below.
    if (digit > 0 && lastFactor >= 100 && i >= 2 && ChineseDigit(whole[i - 2]) < 0)
        digit *= lastFactor / 10;
    double fraction = 0;
    double place = 0.1;
    // Each digit after 点 goes one place lower. A character that is no digit adds nothing but still
    // uses up a place.
    if (point >= 0)
        for (i = point + 1; i < run.size(); ++i, place /= 10)
            fraction += std::max(ChineseDigit(run[i]), 0) * place;
    return total + section + digit + fraction;
}

bool WeekdayDigitAt(QStringView s, qsizetype i) {
    // A day character needs something before it, such as "星期", "礼拜" or "周".
    if (i < 1 || i >= s.size() || !In(s[i], u"一二三四五六日天")) return false;
    if (i >= 2 && (s.mid(i - 2, 2) == u"星期" || s.mid(i - 2, 2) == u"礼拜")) return true;
    // After 周, the day reading is dropped when 周 ends an ordinal week, so "第一周五场" keeps 五 as a
    // figure.
    return s[i - 1] == u'周' && !OrdinalWeekBefore(s, i);
}

bool OrdinalWeekBefore(QStringView s, qsizetype i) {
    qsizetype k = i - 2;  // before 周
    while (k >= 0 && (In(s[k], u"一二三四五六七八九十") || IsDigit(s[k]))) --k;
    // At least one digit must lie between 第 and 周. A 周 directly after 第 does not count.
    return k >= 0 && k < i - 2 && s[k] == u'第';
}

QChar AsciiForm(QChar c) {
    const char16_t u = c.unicode();
    // Full-width digits U+FF10..FF19 shift down by 0xFEE0 to '0'..'9'.
    if (u >= 0xFF10 && u <= 0xFF19) return QChar(char16_t(u - 0xFEE0));
    switch (u) {
        case 0xFF0E:
            return u'.';
        case 0xFF05:
            return u'%';
        case 0xFF0D:
        case 0x2212:
            return u'-';
        case 0xFF0B:
            return u'+';
        default:
            return c;
    }
}

qsizetype ThousandsEnd(QStringView s, qsizetype runStart, qsizetype i) {
    // Only a run of one to three digits can be followed by thousands groups, so "1234,567" is no
    // grouped figure.
    if (i - runStart > 3 || i - runStart < 1) return i;
    const qsizetype start = i;
    while (i < s.size() && s[i] == u',' && DigitAt(s, i + 1) && DigitAt(s, i + 2) &&
           DigitAt(s, i + 3) && !DigitAt(s, i + 4))
        i += 4;
    // "120,135,110,142,128,150": four groups and more are a list typed with commas, not
    // a figure of hundreds of billions.
    // ("98,105,112,120,99": nor groups a shorter one follows.)
    // ("120,135,110,142": nor groups after a figure the same commas listed.)
    // ("320,350,410,380": nor three groups after a first of three digits.)
    const bool listed = (i - start) / 4 >= 4 || ((i - start) / 4 >= 3 && start - runStart == 3) ||
                        (i < s.size() && s[i] == u',' && DigitAt(s, i + 1)) ||
                        (runStart >= 2 && s[runStart - 1] == u',' && DigitAt(s, runStart - 2));
    // For a list, start is returned and no group is taken, so each number is read alone. "12,345"
    // has one group, no comma after it and none before, so it reads 12345.
    return listed ? start : i;
}

double ScaleLetterAt(QStringView s, qsizetype p) {
    // The letter must directly follow a digit. A letter or digit after it makes it part of a word,
    // as in "5kg".
    if (p < 1 || p >= s.size() || !IsDigit(s[p - 1])) return 0;
    const QChar next = At(s, p + 1);
    if (IsLatin(next) || IsDigit(next)) return 0;
    qsizetype k = p - 1;
    while (k > 0 && IsDigit(s[k - 1])) --k;
    // A fraction means the digits before p follow "d.", as in "2.4W".
    const bool fraction = k >= 2 && s[k - 1] == u'.' && IsDigit(s[k - 2]);
    // ("4K电视" is a name; "9.8k度", "3k步" are thousands of a unit.)
    if (In(s[p], u"kK"))
        return !IsIdeograph(next) || fraction ||
                       (s[p] == u'k' && In(next, u"度次步元块人个件台单票份张本条"))
                   ? 1e3
                   : 0;
    // A lowercase w after a digit always means ten thousand.
    if (s[p] == u'w') return 1e4;
    // ("65W" is a power; "2.4W" ten thousands.)
    return s[p] == u'W' && fraction ? 1e4 : 0;
}

Tenths TenthsAt(QStringView s, qsizetype i) {
    if (i < 0 || i + 1 >= s.size() || s[i + 1] != u'成') return {};
    const int tenth = IsDigit(s[i]) ? s[i].digitValue() : ChineseDigit(s[i]);
    // A zero or a character that is no digit gives no share.
    if (tenth <= 0) return {};
    // "三成五": 35%; "三成五个" is no share of five.
    const int more = ChineseDigit(At(s, i + 2));
    // A third digit adds to the share only when no further numeral or 个 follows: "三成五" gives 35,
    // and "三成五个" gives 30 over two characters.
    if (more > 0 && (i + 3 >= s.size() || !In(s[i + 3], u"〇零一二两三四五六七八九十百千万亿个")))
        return {tenth * 10 + more, 3};
    if (At(s, i + 2) == u'半') return {tenth * 10 + 5, 3};  // "七成半"
    return {tenth * 10, 2};
}

qsizetype HalfAfter(QStringView s, qsizetype p) {
    static constexpr QStringView kTimes[] = {u"小时", u"钟头", u"月", u"星期", u"礼拜", u"钟"};
    // "个半" counts only before a unit of time. "分半" counts unless 钟 follows it.
    if (s.mid(p).startsWith(u"个半"))
        return std::any_of(std::begin(kTimes), std::end(kTimes),
                           [&](QStringView t) { return s.mid(p + 2).startsWith(t); })
                   ? 2
                   : 0;
    return s.mid(p).startsWith(u"分半") && At(s, p + 2) != u'钟' ? 2 : 0;
}

bool DigitsStartAt(QStringView s, qsizetype i) {
    // The caller keeps i in range; FiguresIn checks at < s.size() first.
    const QChar c = s[i];
    if (IsDigit(c)) return true;
    if (In(c, u"-+−负")) return DigitAt(s, i + 1);
    return c == u'零' && s.mid(i).startsWith(u"零下") && DigitAt(s, i + 2);
}

std::optional<Digits> ReadDigitsAt(QStringView s, qsizetype i) {
    Digits n;
    n.start = i;
    bool negative = false;
    if (In(s[i], u"-+−") && DigitAt(s, i + 1)) {
        // ("1-3月": a dash between numbers is a range.)
        const QChar before = i > 0 ? s[i - 1] : QChar(u' ');
        // A sign after a digit, a Latin letter or a point is a range or a word, not a sign, so
        // "1-3月" reads 1 and then 3.
        if (IsDigit(before) || IsLatin(before) || before == u'.') return std::nullopt;
        negative = s[i] != u'+';
        // A minus glued to a Chinese word is flagged, since it may be a dash ("苹果-120").
        n.gluedDash = negative && IsIdeograph(before);
        ++i;
    } else if (s[i] == u'负' && DigitAt(s, i + 1)) {
        negative = true;
        ++i;
    } else if (s.mid(i).startsWith(u"零下") && DigitAt(s, i + 2)) {
        negative = true;
        i += 2;
    }
    if (!DigitAt(s, i)) return std::nullopt;
    // "3.1.0", "v1.2": a version names an item; no part of it is a figure.
    const auto latinAt = [&](qsizetype k) { return k >= 0 && k < s.size() && IsLatin(s[k]); };
    // Digits after "d." or after a lone v/V belong to a version.
    if ((i >= 2 && s[i - 1] == u'.' && IsDigit(s[i - 2])) ||
        (i >= 1 && In(s[i - 1], u"vV") && !latinAt(i - 2)))
        return std::nullopt;
    QString digits;
    const qsizetype runStart = i;
    while (DigitAt(s, i)) digits += s[i++];
    const qsizetype groupsEnd = ThousandsEnd(s, runStart, i);
    // Each group adds its three digits and skips the comma, so the text to parse has no
    // separators.
    for (; i < groupsEnd; i += 4) digits += s.mid(i + 1, 3);
    if (i + 1 < s.size() && s[i] == u'.' && DigitAt(s, i + 1)) {
        digits += u'.';
        ++i;
        while (DigitAt(s, i)) digits += s[i++];
        n.fractional = true;
        // A second point makes the whole a version such as "3.1.0", so there is no figure.
        if (i + 1 < s.size() && s[i] == u'.' && DigitAt(s, i + 1)) return std::nullopt;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // Digits too many for a double give no figure rather than infinity.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    n.end = i;
    n.written = negative ? -v : v;
    n.value = n.written;
    // "9.8k": typed online for 9800.
    if (ScaleLetterAt(s, i) == 1e3) {
        n.value *= 1e3;
        ++n.end;
    }
    return n;
}

QList<Figure> FiguresIn(QStringView text) {
    QString s(text.size(), Qt::Uninitialized);
    // The copy has the same length as the text, so the figures' positions index the given text
    // too.
    std::transform(text.begin(), text.end(), s.begin(), AsciiForm);
    QList<Figure> out;
    bool afterWeekday = false;
    for (qsizetype i = 0; i < s.size();) {
        const bool weekday = WeekdayDigitAt(s, i);
        // A character after a numeral continues that run and starts nothing. The exception is the
        // character right after a weekday digit, which may start a figure.
        const bool inNumeral = i > 0 && In(s[i - 1], kNumeral) && !afterWeekday;
        afterWeekday = weekday;
        const bool percent = s.mid(i).startsWith(u"百分之");
        const bool negative = (s[i] == u'负' && i + 1 < s.size() && In(s[i + 1], kFirst)) ||
                              (s.mid(i).startsWith(u"零下") && In(At(s, i + 2), kFirst));
        // at skips a leading "百分之" (three characters), "负" (one) or "零下" (two).
        const qsizetype at = percent ? i + 3 : negative ? i + (s[i] == u'负' ? 1 : 2) : i;
        std::optional<Figure> f;
        // Digits directly after a digit are the middle of a number, so they do not start a figure.
        if (at < s.size() && DigitsStartAt(s, at) && !DigitAt(s, at - 1))
            f = DigitsFigureAt(s, at);
        else if (percent && at < s.size() && s[at] == u'百' && !IsChineseNumeral(At(s, at + 1)))
            f = Figure{at, at + 1, 100, 100, false, true, true};  // "百分之百"
        else if (at < s.size() && (at > i || !inNumeral) && !weekday)
            f = ChineseAt(s, at);
        // ("半小时": half an hour alone.)
        if (!f && s[i] == u'半' && !inNumeral && !DigitAt(s, i - 1) &&
            (s.mid(i + 1).startsWith(u"小时") || s.mid(i + 1).startsWith(u"个小时")))
            f = Figure{i, i + 1, 0.5, 0.5, false, false, true};
        if (!f) {
            ++i;
            continue;
        }
        // The start goes back to i, so the prefix is inside the figure.
        f->start = i;
        if (negative) {
            f->value = -f->value;
            f->written = -f->written;
        }
        f->percent = f->percent || percent;
        // A trailing half is not added to a per cent or a scaled figure. "六个半小时" gives 6.5, and
        // "负" with a half gives x - 0.5.
        if (const qsizetype half = f->percent || f->scaled ? 0 : HalfAfter(s, f->end)) {
            f->value += f->value < 0 ? -0.5 : 0.5;
            f->written = f->value;
            f->end += half;
        }
        out.append(*f);
        // Reading resumes after the figure, so none of its characters start another.
        i = f->end;
    }
    return out;
}

std::optional<double> ParseNumber(QStringView text) {
    const QStringView t = text.trimmed();
    const QList<Figure> figures = FiguresIn(t);
    // The trimmed text must be one figure from first character to last.
    if (figures.size() != 1 || figures[0].start != 0 || figures[0].end != t.size())
        return std::nullopt;
    return figures[0].value;
}

}  // namespace shb::numerals

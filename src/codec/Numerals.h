// Numbers as people type them, read one way wherever typed figures are read (the
// host's chart engine and the result page's check of the figures drawn): digits with
// thousands groups and decimals, full-width forms, Chinese numerals ("一万零五百",
// "八千二"), scales ("万", "k", "w"), per cents ("百分之四十五", "七成", "三成五") and
// signs ("-3", "−3", "负两万", "零下七度").
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace shb::numerals {

// 0 to 9 for a Chinese digit ("两" is 2, "〇" 0), else -1.
int ChineseDigit(QChar c);

// A character of a Chinese numeral: a digit, 十, 百, 千, 万 or 亿.
bool IsChineseNumeral(QChar c);

// A figure in Chinese numerals starts at i: "三…", "十…", "零点五" ("百合", "万达" are
// words).
bool ChineseStartsAt(QStringView s, qsizetype i);

// Where the Chinese numeral that starts at start ends; "百分之" opens the next figure
// ("周一百分之五十" has no "一百").
qsizetype ChineseRunEnd(QStringView s, qsizetype start);

// The value of a Chinese numeral: "一百二十" 120, "一万零五百" 10500, "两百" 200,
// "三千五" 3500 and "一万三" 13000 (a last digit counts in the place below), "十二" 12,
// "三点五" 3.5, "二〇二三" 2023 (three digits and more read one by one).
double ChineseValue(QStringView run);

// "周一", "星期三", "礼拜天": the character at i names the day, it counts nothing.
bool WeekdayDigitAt(QStringView s, qsizetype i);

// "第一周五场": the 周 before i closes an ordinal week, so that what follows is a figure.
bool OrdinalWeekBefore(QStringView s, qsizetype i);

// Full-width digits, point, per cent and signs, and the minus sign (−), as ASCII.
QChar AsciiForm(QChar c);

// The end of the thousands groups after the digits [runStart, i), or i when there are
// none: "12,345" is one figure, "120,135,110,142" a list typed with commas.
qsizetype ThousandsEnd(QStringView s, qsizetype runStart, qsizetype i);

// A letter at p right after a number that scales it: k or K a thousand, w ten thousand
// (W too after a fraction: "2.4W"; "65W" is a power); 0 when there is none, or the
// letter starts a word ("5kg", "4K电视").
double ScaleLetterAt(QStringView s, qsizetype p);

// "七成" 70, "两成" 20, "三成五" 35, "七成半" 75, "3成" 30: tenths said as a share, read at their
// first digit; percent 0 when there are none. Whether 成 is a word ("成绩") is the reader's call.
struct Tenths {
    int percent = 0;
    qsizetype length = 0;
};
Tenths TenthsAt(QStringView s, qsizetype i);

// "六个半小时", "5个半月": half as much again before a unit of time, and "两分半" (minutes);
// the characters of the half at p ("个半", "分半"), 0 when there is none.
qsizetype HalfAfter(QStringView s, qsizetype p);

// A number in digits at i, its sign included ("-", "+", "负", "零下"): "1,234.5", "-3",
// "9.8k" (value 9800). Versions ("3.1.0", "v2") are no number.
struct Digits {
    qsizetype start = 0;  // the sign included
    qsizetype end = 0;
    double value = 0;    // scaled by a k after it
    double written = 0;  // as the digits say
    bool fractional = false;
    bool gluedDash = false;  // "苹果-120": maybe a dash, not a minus
};
bool DigitsStartAt(QStringView s, qsizetype i);
std::optional<Digits> ReadDigitsAt(QStringView s, qsizetype i);

// A figure in any of the forms, with the scale word and per cent after it.
struct Figure {
    qsizetype start = 0;
    qsizetype end = 0;
    double value = 0;    // as meant: "1.2万" 12000, "45%" 45, "负两万" -20000
    double written = 0;  // before its scale: "1.2万" 1.2
    bool scaled = false;
    bool percent = false;
    bool chinese = false;  // written in Chinese numerals
    bool fractional = false;
    bool grouped = false;  // with thousands separators
};

// Every figure of a text in order. A dash between two numbers is a range ("1-3月" gives 1
// and 3); one after a word is a minus ("1日5 2日-3 3日-12" gives -3 and -12).
QList<Figure> FiguresIn(QStringView text);

// The text as one figure ("1,234.5", "负3", "八千二", "2.4w", "１２"), or none.
std::optional<double> ParseNumber(QStringView text);

}  // namespace shb::numerals

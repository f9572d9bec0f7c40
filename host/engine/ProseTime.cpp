#include "ProseParts.h"

#include "Lexicon.h"

#include <QRegularExpression>

namespace shb::host::prose {

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- time expressions

// "日语", "月卡", "下午茶": a word that only starts like a period.
bool NoPeriodAt(const QString& s, qsizetype at) {
    const QString word = engine::Lexicon::Builtin().FindIn(u"not-period"_s, s.mid(at, 3));
    return !word.isEmpty() && QStringView(s).mid(at).startsWith(word);
}

// Length of one time word at i ("2018年", "一月", "第三季度", "Q1", "上半年"), or 0.
qsizetype TimeTokenAt(const QString& s, qsizetype i) {
    static const QStringList fixed =
        (u"上半年 下半年 上旬 中旬 下旬 年初 年中 年末 年底 月初 月末 月底 春季 夏季 秋季 "
         u"冬季 "
         u"春节 国庆 元旦 今年 去年 前年 明年 本月 上月 本周 上周 周末 上年 上一年 上季度 上个月 "
         u"同期 这周 这个月 本季度 昨天 今天 前天 明天 "
         u"凌晨 早上 早晨 上午 中午 下午 傍晚 晚上 夜间 白天"_s)
            .split(u' ');
    static const QStringList afterDigits =
        u"赛季 年度 年代 年底 年初 年末 年中 年 月份 月底 月初 月末 月 日 号 季度 周 时 点钟 点档 点"_s
            .split(u' ');
    static const QStringList afterNumerals = u"月份 月 季度 周 号"_s.split(u' ');
    static const QStringList afterOrdinal =
        (u"季度 季 周 月 年 期 届 天 日 名 次 轮 批 组 班 车间 小组 个 部分 阶段 代 号 节 课 单元 场 局 集 站 关 盘"_s)
            .split(u' ');
    // (Looked at at every place of a text: the first letters rule out most places.)
    static const QString fixedFirst = [] {
        QString firsts;
        for (const QString& w : fixed)
            if (!firsts.contains(w.front())) firsts += w.front();
        return firsts;
    }();
    if (const qsizetype n = fixedFirst.contains(s[i]) ? MatchAny(s, i, fixed) : 0)
        return NoPeriodAt(s, i) ? 0 : n;
    if (In(s[i], u"周") || QStringView(s).mid(i).startsWith(u"星期") ||
        QStringView(s).mid(i).startsWith(u"礼拜")) {
        const qsizetype w = s[i] == u'周' ? 1 : 2;
        if (i + w < s.size() && In(s[i + w], u"一二三四五六日天末")) return w + 1;
    }
    // (Quarters run 1 to 4 and halves 1 to 2: "Q5", "H6" are models' names.)
    if (i + 1 < s.size() &&
        (s[i] == u'Q' || s[i] == u'q' ? In(s[i + 1], u"1234")
         : s[i] == u'H'               ? In(s[i + 1], u"12")
                                      : false) &&
        !DigitAt(s, i + 2) && (i == 0 || !IsLatin(s[i - 1])))
        return 2;
    // "早8点", "晚10点": the part of the day said with one character before the hour.
    if (In(s[i], u"早晚") && DigitAt(s, i + 1))
        if (const qsizetype n = TimeTokenAt(s, i + 1); n && In(s[i + n], u"点时")) return 1;
    // "初一到初七": days of the new year ("初三年级", "初一(1)班", "初一一班" are grades).
    if (s[i] == u'初' && i + 1 < s.size() && In(s[i + 1], u"一二三四五六七八九十") &&
        !(i + 2 < s.size() && (In(s[i + 2], u"年级班学(（") || IsDigit(s[i + 2]))) &&
        !(i + 3 < s.size() && In(s[i + 2], u"一二三四五六七八九十") && In(s[i + 3], u"班组")))
        return 2;
    // "A轮", "B轮": rounds lettered in order ("A组" stays a group's name).
    if (s[i] >= u'A' && s[i] <= u'Z' && (i == 0 || !IsLatin(s[i - 1])) && i + 1 < s.size() &&
        s[i + 1] == u'轮')
        return 2;
    qsizetype p = i;
    const bool ordinal = s[i] == u'第';
    if (ordinal) ++p;
    const qsizetype numberStart = p;
    const bool digits = DigitAt(s, p);
    if (digits) {
        while (DigitAt(s, p)) ++p;
        if (!ordinal && IsClockColon(s, p)) return p + 3 - i;
        // 2023-01 or 2023/1/5
        // ("2022/2023", "2019-2023": two years, not a date.)
        if (p - numberStart == 4 && p + 1 < s.size() && In(s[p], u"-/.") && DigitAt(s, p + 1) &&
            !(DigitAt(s, p + 2) && DigitAt(s, p + 3))) {
            while (p + 1 < s.size() && In(s[p], u"-/.") && DigitAt(s, p + 1)) {
                ++p;
                while (DigitAt(s, p)) ++p;
            }
            return p - i;
        }
    } else {
        while (p < s.size() && In(s[p], kCjkNumerals)) ++p;
    }
    if (p == numberStart) return 0;
    qsizetype q = p;
    while (digits && q < s.size() && IsBlank(s[q])) ++q;
    const QStringList& suffixes = ordinal ? afterOrdinal : digits ? afterDigits : afterNumerals;
    const qsizetype n = MatchAny(s, q, suffixes);
    // "1号线", "3号楼", "一号水厂": a numbered place or thing, not a day.
    if (n && s[q + n - 1] == u'号' && q + n < s.size() && IsIdeograph(s[q + n]) &&
        !In(s[q + n], u"的是为有到至和与及或前后以上下午晚早凌中"))
        return 0;
    // "周一52周二47": a figure before the next weekday is no count of weeks.
    if (n && WeekdayAt(s, q + n - 1)) return 0;
    return n ? q + n - i : 0;
}

// The first run of time words in s, blanks allowed between them.
Span FindTimeExpression(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Not inside a number ("2.5年" is no year) or a Latin word.
        if (i > 0 && (IsDigit(s[i - 1]) || IsLatin(s[i - 1])) && (IsDigit(s[i]) || IsLatin(s[i])))
            continue;
        if (IsDigit(s[i]) && i > 1 && s[i - 1] == u'.' && IsDigit(s[i - 2])) continue;
        qsizetype n = TimeTokenAt(s, i);
        if (!n) continue;
        Span span{i, i + n};
        // "0-6时", "1~3月", "8:00-10:00": the start of a range belongs to it.
        if (i >= 2 && In(s[i - 1], u"-~～—至到") && IsDigit(s[i - 2]) && IsDigit(s[i])) {
            span.start = i - 1;
            while (span.start > 0 &&
                   (IsDigit(s[span.start - 1]) || IsClockColon(s, span.start - 1)))
                --span.start;
        }
        for (qsizetype p = span.end;;) {
            while (p < s.size() && IsBlank(s[p])) ++p;
            if (p >= s.size()) break;
            // "8:00-10:00": a span of clock times is one.
            if (In(s[p], u"-~～—至到") && IsDigit(s[p - 1]) && p + 1 < s.size() &&
                (n = TimeTokenAt(s, p + 1)) >= 4 && IsClockColon(s, p + n - 2)) {
                span.end = p + 1 + n;
                p = span.end;
                continue;
            }
            // "9点到10点": and of hours.
            if (In(s[p], u"-~～—至到") && In(s[p - 1], u"点时") && p + 1 < s.size() &&
                (n = TimeTokenAt(s, p + 1)) >= 2 && In(s[p + n], u"点时")) {
                span.end = p + 1 + n;
                p = span.end;
                continue;
            }
            n = TimeTokenAt(s, p);
            // ("上午8-10点": a range of hours after the part of the day.)
            if (qsizetype q = p; !n && IsDigit(s[p])) {
                while (DigitAt(s, q)) ++q;
                if (q + 1 < s.size() && In(s[q], u"-~～—至到") && DigitAt(s, q + 1))
                    if (const qsizetype m = TimeTokenAt(s, q + 1); m && In(s[q + m], u"点时"))
                        n = q + 1 + m - p;
            }
            if (!n) break;
            span.end = p + n;
            p = span.end;
        }
        return span;
    }
    return {};
}

bool IsTimeOnly(const QString& label) {
    const Span t = FindTimeExpression(label);
    return t.Found() && t.start == 0 && t.end == label.size();
}

}  // namespace shb::host::prose

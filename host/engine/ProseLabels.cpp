#include "ProseParts.h"

#include "Lexicon.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host::prose {

bool WeekdayAt(const QString& s, qsizetype i) {
    return i >= 0 && i + 1 < s.size() && s[i] == u'周' && In(s[i + 1], u"一二三四五六日天末");
}

namespace {

// Clock times ("8:00", "下午3点"), numbers before a colon and model numbers ("小米14",
// "iPhone 15 重171克"): numbers that name the item. a: the first non-blank after n.
template <typename UnitOf>
bool TimeOrModelNumber(const QString& s, const Number& n, bool numberFollows, qsizetype a,
                       const UnitOf& unit) {
    const QChar before = n.start > 0 ? s[n.start - 1] : QChar(u' ');
    // "上午8:00客流120人": hours and minutes of a clock time.
    if (IsClockColon(s, n.end) || IsClockColon(s, n.start - 1)) return true;
    // "下午3点，气温25度", "5点，22度": a time of day alone names the item.
    if (!n.fractional && n.value >= 0 && n.value <= 24 && a == n.end && a < s.size() &&
        MatchAny(s, a, kClockWords)) {
        static const QStringList partsOfDay =
            Words(u"凌晨 早上 早晨 上午 中午 下午 傍晚 晚上 夜间 夜里"_s);
        const QString lead = StripEdges(s.left(n.start));
        const bool clockOnly =
            lead.isEmpty() || std::any_of(partsOfDay.begin(), partsOfDay.end(),
                                          [&](const QString& w) { return lead.endsWith(w); });
        QString rest = StripEdges(s.mid(a + 1));
        if (rest.startsWith(u'钟')) rest.remove(0, 1);
        if (clockOnly && rest.isEmpty()) return true;
    }
    // "早上6点-2度": a time of day before the value.
    if (numberFollows && !n.fractional && n.value >= 0 && n.value <= 24 && a < s.size() &&
        MatchAny(s, a, kClockWords))
        return true;
    // "小米14：3999元": a number before the colon is part of the name.
    if (numberFollows && a < s.size() && In(s[a], u":：")) return true;
    // "产品1销售额101万元": a number between a name and what is measured; not after a
    // metric ("收入100利润20": the figure of 收入).
    // (Only the last characters before the number can end a metric: no copy of a long text.)
    const qsizetype near = std::max<qsizetype>(0, n.start - 16);
    if (numberFollows && n.start > 0 &&
        !MatchSuffixAny(u" "_s + s.mid(near, n.start - near), kMetricWords) &&
        (IsIdeograph(before) || (IsBlank(before) && n.start > 1 && IsLatin(s[n.start - 2]))) &&
        a == n.end && MatchAny(s, a, kMetricWords) && unit().end == n.end)
        return true;
    // "小米14 150": a number glued to its word, then straight another number.
    if (numberFollows && n.start > 0 && !IsBlank(before) && !In(before, u":：=") && a > n.end &&
        a < s.size() && NumberStartsAt(s, a))
        return true;
    // "iPhone 15 重171克", "小米14 售价3999元": a model number, then what is measured
    // ("收入820 支出760": not a metric's figure).
    // ("最低分598 平均分612": nor after a word of what is measured.)
    if (numberFollows && n.start > 0 && a > n.end && a < s.size() &&
        !MatchSuffixAny(u" "_s + s.mid(near, n.start - near), kMetricWords) &&
        !In(before, u"分量额率数价费") &&
        (IsLatin(before) || IsIdeograph(before) ||
         (IsBlank(before) && n.start > 1 && IsLatin(s[n.start - 2])))) {
        qsizetype next = a;
        while (next < s.size() && !NumberStartsAt(s, next)) ++next;
        const QString word = StripConnectors(s.mid(a, next - a));
        if (next < s.size() && !word.isEmpty() && kMetricWords.contains(word)) return true;
    }
    return false;
}

// "学员50米自由泳成绩": a distance that names an event; "前5个月的门诊量", "近3年": a span
// before what was counted.
bool EventOrSpan(const QString& s, const Number& n, const Unit& unit) {
    static const QStringList distances = Words(u"米 公里 千米 km m"_s);
    if (distances.contains(unit.base) && unit.multiplier.isEmpty()) {
        const QString event =
            engine::Lexicon::Builtin().FindIn(u"distance-event"_s, s.mid(unit.end, 3));
        if (!event.isEmpty() && QStringView(s).mid(unit.end).startsWith(event)) return true;
    }
    static const QStringList spans = Words(u"个月 年 周 天 个季度"_s);
    return n.start > 0 && In(s[n.start - 1], u"前近") && spans.contains(unit.base);
}

}  // namespace

// "2018年", "1 月", "第3季度", "Q1", "5G", "2023-01": numbers that name an item.
// "买车1200组，": a count of groups, no group's number, when no figure follows it.
bool CountOfGroups(const QString& s, const Number& n, bool numberFollows) {
    return n.end < s.size() && !numberFollows && n.value >= 100 && !n.fractional &&
           In(s[n.end], u"组班队批");
}

bool IsLabelNumber(const QString& s, const Number& n, bool numberFollows) {
    // The unit after the number, read once: most rules below look at it.
    std::optional<Unit> read;
    const auto unit = [&]() -> const Unit& {
        if (!read) read = ReadUnit(s, n.end);
        return *read;
    };
    const QChar before = n.start > 0 ? s[n.start - 1] : QChar(u' ');
    // ("车龄4.5年": a fraction of years is a length of time, a value.)
    if (n.fractional && n.end < s.size() && In(s[n.end], u"年月日周号")) return false;
    // "Q1 120", but "OPPO15%", "SUV62台" are values.
    if (IsLatin(before) && numberFollows && unit().end == n.end) return true;
    // "极氪001", "007号": a number written with a leading zero is a code.
    if (n.end - n.start >= 2 && s[n.start] == u'0' && IsDigit(s[n.start + 1])) return true;
    if (In(before, u"-/.~～到至") && DigitAt(s, n.start - 2)) return true;
    qsizetype b = n.start - 1;
    while (b >= 0 && IsBlank(s[b])) --b;
    if (b >= 0 && In(s[b], u"第每")) return true;
    if (EventOrSpan(s, n, unit())) return true;
    qsizetype a = n.end;
    while (a < s.size() && IsBlank(s[a])) ++a;
    if (a < s.size()) {
        if (MatchAny(s, a, kLabelSuffixes) && !WeekdayAt(s, a) && !NoPeriodAt(s, a) &&
            !CountOfGroups(s, n, numberFollows))
            return true;
        if (a == n.end && In(s[a], u"-/~～到至") && DigitAt(s, a + 1)) return true;
        if (a == n.end && IsLatin(s[a]) && !MatchBaseUnit(s, a, true) && !IsWanLetter(s, a))
            return true;
    }
    if (TimeOrModelNumber(s, n, numberFollows, a, unit)) return true;
    const qsizetype near = std::max<qsizetype>(0, n.start - 16);
    // "39元档", "99元套餐": a price that names a tier.
    if (const qsizetype u = unit().end; u > n.end && MatchAny(s, u, kTierWords)) return true;
    // "剩下的是50岁以上": a band names the rest.
    static const QStringList bounds =
        Words(u"及以上 及以下 以上 以下 以内 之内 以外 之间 之后 以后 之前 以前 后 前"_s);
    // ("30级以上": one word of what is counted may stand before the bound.)
    const qsizetype afterUnit = unit().end;
    const bool band =
        MatchAny(s, afterUnit, bounds) > 0 || (afterUnit == n.end && WordThenBound(s, afterUnit));
    if (band &&
        !engine::Lexicon::Builtin().FindIn(u"remainder"_s, s.mid(near, n.start - near)).isEmpty())
        return true;
    if (!numberFollows) return false;
    // "，5岁 男孩112 女孩110", "89平 178元/月", "100米 男子组12.3秒": a measure that starts
    // its clause, a blank, then the figures of the item it names.
    // (Only blanks may stand between the mark and the number: no walk over a long text.)
    qsizetype lead = n.start;
    while (lead > 0 && IsBlank(s[lead - 1])) --lead;
    if (lead == 0 || In(s[lead - 1], u"：:，,；;。\n")) {
        const Unit u = unit();
        qsizetype e = u.end;
        while (e == n.end && e < s.size() && e - n.end < 2 && IsIdeograph(s[e])) ++e;
        if (e < s.size() && s[e] == u'半' && u.base == u"岁") ++e;  // "5岁半"
        if (e > n.end && e < s.size() && IsBlank(s[e]) && !IsRate(u.base) && u.base != u"%")
            return true;
    }
    // "100M占12%": what takes a share is the item.
    if (const Unit u = unit(); u.end < s.size() && s[u.end] == u'占') return true;
    // "2个月5.6kg", "3岁15kg": a figure glued to the value describes the item.
    // ("56人2路43人": not when the next number names an item itself.)
    if (const Unit u = unit();
        u.end > n.end && u.end < s.size() && !IsRate(u.base) && DigitAt(s, u.end)) {
        qsizetype k = u.end;
        while (k < s.size() && IsDigit(s[k])) ++k;
        if (!MatchAny(s, k, kLabelSuffixes) || WeekdayAt(s, k) || In(s[k], u"年月日号周"))
            return true;
    }
    // "（1）班42人": a number in brackets numbers the item.
    if (n.start > 0 && In(before, u"(（") && n.end < s.size() && In(s[n.end], u")）")) return true;
    // "一组（8人）平均分86": a figure in brackets describes the item.
    if (const qsizetype u = unit().end;
        n.start > 0 && In(before, u"(（") && u > n.end && u < s.size() && In(s[u], u")）"))
        return true;
    // "不足30分钟的有8人", "身高150厘米的有5人": a figure that describes the item.
    if (const qsizetype u = unit().end; u < s.size() && s[u] == u'的') return true;
    // "18岁以下120人", "90分以上 8人": a band of ages or scores names the item.
    if (band) return true;
    const bool year = !n.fractional && n.value >= 1900 && n.value <= 2100 && s[n.start] != u'-';
    return year && unit().end == n.end;
}

// ---------------------------------------------------------------- labels

// "(1)一班", "冠军是小李", "第一名张三": list numbers and ranks are the order, the name
// is the label.
QString WithoutRank(QString s) {
    // "(1)一班": a list number before the name; "（1）班" is the name.
    if (s.size() > 3 && In(s[0], u"(（") && IsDigit(s[1])) {
        qsizetype close = 1;
        while (close < s.size() && IsDigit(s[close])) ++close;
        if (close < s.size() && In(s[close], u")）") && !MatchAny(s, close + 1, kLabelSuffixes)) {
            const QString rest = StripConnectors(s.mid(close + 1));
            if (rest.size() >= 2) s = rest;
        }
    }
    // "冠军是小李": the rank is the order, the name the label.
    static const QStringList champions = Words(u"冠军是 冠军为 冠军 第一名是 第一名为"_s);
    for (qsizetype at = 0; at < s.size(); ++at)
        if (const qsizetype n = MatchAny(s, at, champions); n && s.size() - at - n >= 2) {
            s = StripConnectors(s.mid(at + n));
            break;
        }
    // "第一名张三", "第2名 华为": the rank is the order, the name the label.
    if (s.startsWith(u'第')) {
        qsizetype p = 1;
        while (p < s.size() && (IsDigit(s[p]) || In(s[p], kCjkNumerals))) ++p;
        if (p > 1 && p < s.size() && s[p] == u'名') {
            const QString rest = StripConnectors(s.mid(p + 1));
            if (!rest.isEmpty()) s = rest;
        }
    }
    return s;
}

// A label holding a time ("2021年招生", "星期一跑了"): what is around the time.
Label TimeLabel(Label l, const QString& s, const Span& t) {
    QString prefix = s.left(t.start);
    QString suffix = s.mid(t.end);
    const QString time = WithoutBlanks(s.mid(t.start, t.end - t.start));
    const QString strippedSuffix = StripConnectors(suffix);
    // "2021年招生", "2018年销量": words after a leading time say what is measured;
    // one glued character stays ("1号楼").
    // "星期一跑了3公里": a verb after the time, not part of it.
    const qsizetype w = l.words.indexOf(s.mid(t.start, t.end - t.start)) + (t.end - t.start);
    const bool verb =
        w > 0 && w + 1 < l.words.size() && suffix.size() == 1 && In(l.words[w + 1], u"了过着");
    if (strippedSuffix.isEmpty() || suffix.startsWith(u' ') || suffix.startsWith(u'的') || verb ||
        MatchSuffixAny(u" "_s + strippedSuffix, kMetricWords) ||
        kMetricWords.contains(strippedSuffix) ||
        (prefix.isEmpty() && strippedSuffix.size() >= 2 && !s.startsWith(u'第'))) {
        l.metric = strippedSuffix;
        suffix.clear();
    }
    if (!prefix.isEmpty() && (In(prefix.back(), u"在于从自的是为 ,，") ||
                              prefix.trimmed().isEmpty() || MatchSuffixAny(prefix, kConnectors))) {
        l.heading = l.heading.isEmpty() ? prefix : l.heading;
        prefix.clear();
    }
    l.keptPrefix = StripConnectors(prefix);
    l.text = StripEdges(l.keptPrefix + time + suffix);
    return l;
}

Label CleanLabel(const QString& raw) {
    Label l;
    QString s = StripEdges(raw);
    l.words = s;
    const qsizetype colon = ColonIn(s, true);
    if (colon >= 0) {
        const QString after = StripConnectors(s.mid(colon + 1));
        if (!after.isEmpty()) {
            l.heading = s.left(colon);
            s = after;
        } else {
            s = s.left(colon);
        }
    }
    s = StripConnectors(s);
    // "东部地区占全国GDP的52%": the share of a whole.
    if (const qsizetype share = s.indexOf(u'占');
        share > 0 && share + 1 < s.size() && In(s[share + 1], u"全总整所")) {
        l.metric = s.mid(share);
        s = StripConnectors(s.left(share));
    }
    s = WithoutRank(s);
    // "小王今年28岁": the present is when, not what.
    static const QStringList present = Words(u"今年 今天 目前 现在 当前 如今"_s);
    if (const qsizetype n = MatchSuffixAny(s, present); n && s.size() - n >= 2)
        s = StripConnectors(s.chopped(n));
    if (const Span t = FindTimeExpression(s); t.Found()) return TimeLabel(l, s, t);
    const qsizetype de = s.indexOf(u'的');
    if (de > 0 && de < s.size() - 1) {
        // "报名参加活动的一年级": a numbered group after 的 is the item.
        const QString after = StripConnectors(s.mid(de + 1));
        static const QStringList groups = Words(u"年级 班 组 队 车间 小组"_s);
        // "新来的远航号", "新开的万达店": what is new is the item.
        static const QRegularExpression fresh(u"^(?:新|刚|才|最近)\\p{Han}{0,4}$"_s);
        // "我们店的订单里美国": whose the figures are heads them.
        const engine::Lexicon& lex = engine::Lexicon::Builtin();
        const bool whose = lex.Is(u"owner"_s, s.left(de)) || lex.Is(u"scope"_s, s.left(de));
        if ((MatchSuffixAny(after, groups) && after.size() <= 4) ||
            ((s.left(de).contains(fresh) || whose) && after.size() >= 2)) {
            l.heading = s.left(de);
            s = after;
        } else {
            l.metric = after;
            s = s.left(de);
            // ("化学学院发表的论文": what was done goes with what it made.)
            if (const QString done = lex.FindIn(u"measure-verb"_s, s);
                !done.isEmpty() && s.endsWith(done) && s.size() - done.size() >= 2)
                s.chop(done.size());
        }
    }
    l.text = StripConnectors(s);
    return l;
}

// "销售额（万元）": the unit a closing bracket names, taken off the text.
QString TakeBracketUnit(QString& s) {
    QString unit;
    for (const auto& [open, close] : {std::pair{u'（', u'）'}, std::pair{u'(', u')'}}) {
        if (!s.endsWith(close)) continue;
        const qsizetype o = s.lastIndexOf(open);
        if (o < 0) continue;
        QString inner = s.mid(o + 1, s.size() - o - 2).trimmed();
        if (inner.startsWith(u"单位")) inner = StripEdges(inner.mid(2));
        const Unit u = ReadUnit(inner, 0);
        if (!inner.isEmpty() &&
            (u.end == inner.size() || MatchAny(inner, 0, kMultipliers) == inner.size())) {
            unit = inner;
            s = StripEdges(s.left(o));
        }
    }
    return unit;
}

// A heading cleaned into a title: no trailing "如下", no requests to draw.
QString CleanTitle(QString s, QString* unitInBrackets) {
    static const QStringList requests =
        u"请 帮我 帮忙 画 绘制 生成 做个 做一个 制作 统计图"_s.split(u' ');
    static const QStringList tails =
        u"如下 分别是 分别为 分别 依次是 依次为 依次 数据如下 如下所示"_s.split(u' ');
    // "根据下面的数据制作条形统计图：某小学各年级近视人数": the request goes, the name stays.
    const auto isRequest = [](const QString& piece) {
        return std::any_of(requests.begin(), requests.end(),
                           [&](const QString& r) { return piece.contains(r); });
    };
    if (isRequest(s)) {
        const QStringList pieces = SplitAny(s, u"：:，,", Qt::SkipEmptyParts);
        s.clear();
        for (const QString& piece : pieces)
            if (!isRequest(piece)) s = piece;
    }
    s = StripEdges(s);
    static const QStringList leads =
        (u"比较一下 对比一下 比较 对比 统计一下 展示一下 看一下 显示 下表是 下面是 以下是 下图是 "
         u"根据 据统计 经统计 调查显示 调查结果显示 统计显示 数据显示 结果显示"_s)
            .split(u' ');
    if (const qsizetype n = MatchAny(s, 0, leads)) s.remove(0, n);
    // "在公司的收入中": the place words around a heading.
    if (s.startsWith(u'在') && s.size() > 3) s.remove(0, 1);
    if (s.size() > 3 && In(s.back(), u"中里") && !In(s[s.size() - 2], u"初高集期其")) s.chop(1);
    for (bool changed = true; changed;) {
        changed = false;
        if (const qsizetype n = MatchSuffixAny(s, tails)) {
            s.chop(n);
            changed = true;
        }
        const QString stripped = StripEdges(s);
        if (stripped != s) {
            s = stripped;
            changed = true;
        }
        while (!s.isEmpty() && In(s.back(), u"在于从自的是为")) {
            s.chop(1);
            changed = true;
        }
    }
    QString unit = TakeBracketUnit(s);
    // "本周出勤率%": a heading ending in a per cent sign says the unit.
    if (unit.isEmpty() && s.size() > 2 && s.back() == u'%' && !DigitAt(s, s.size() - 2)) {
        s = StripEdges(s.chopped(1));
        unit = u"%"_s;
    }
    if (unitInBrackets && !unit.isEmpty()) *unitInBrackets = unit;
    return s;
}

// ---------------------------------------------------------------- collecting pairs

// Takes "标题：…" and "单位：…" out of the text.
QString TakeExplicitSettings(QString text, Found& found) {
    const auto take = [&](const QStringList& keys, bool wholeLine) -> QString {
        for (const QString& key : keys) {
            qsizetype at = text.indexOf(key);
            while (at >= 0) {
                qsizetype p = at + key.size();
                while (p < text.size() && IsBlank(text[p])) ++p;
                if (p < text.size() && In(text[p], u"：:为是叫=")) {
                    ++p;
                    qsizetype end = p;
                    const QStringView stops = wholeLine ? u"\n" : u"\n，,；;。)）、 ";
                    while (end < text.size() && !In(text[end], stops)) ++end;
                    QString value = text.mid(p, end - p);
                    qsizetype from = at;
                    if (from > 0 && In(text[from - 1], u"(（")) --from;
                    if (end < text.size() && In(text[end], u")）")) ++end;
                    text.remove(from, end - from);
                    return StripEdges(value);
                }
                at = text.indexOf(key, at + 1);
            }
        }
        return {};
    };
    found.title = take({u"图表标题"_s, u"标题"_s, u"题目"_s}, true);
    found.unit = take({u"计量单位"_s, u"单位"_s}, false);
    return text;
}

// Where "比"/"较" starts a difference ("小王比小李多", "比去年增长了", "较上月下降"), or -1.
qsizetype ComparisonAt(const QString& raw) {
    static const QStringList notComparisons =
        Words(u"比例 比重 比率 占比 同比 环比 对比 相比 比赛 比较 比分 计较 较为 比值 比如"_s);
    static const QStringList changes = Words(
        u"多 少 高 低 增加 减少 增长 下降 上升 提高 降低 提升 增多 减 涨 跌 上涨 下跌 快 慢 贵 "
        u"便宜 大 小 长 短 重 轻 强 弱 领先 落后 超出 高出 多出 少出 低出"_s);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (!In(raw[i], u"比较")) continue;
        const bool partOfWord =
            std::any_of(notComparisons.begin(), notComparisons.end(), [&](const QString& w) {
                const qsizetype at = raw.indexOf(w, std::max<qsizetype>(0, i - 1));
                return at >= 0 && at <= i && at + w.size() > i;
            });
        if (partOfWord) continue;
        QString tail = raw.mid(i + 1);
        while (!tail.isEmpty() && In(tail.back(), u"了出约近超 ")) tail.chop(1);
        if (!tail.isEmpty() && MatchSuffixAny(u" "_s + tail, changes)) return i;
    }
    return -1;
}

void AddPair(Found& found, const QString& rawLabel, const Number& n, const Unit& unit) {
    Pair p;
    p.value = n.value;
    p.sentence = found.sentence;
    QString raw = StripEdges(rawLabel);
    // "香蕉每斤4元": the price per unit of the item.
    if (const qsizetype per = raw.lastIndexOf(u'每');
        per > 0 && MatchBaseUnit(raw, per + 1, true) == raw.size() - per - 1)
        raw = StripEdges(raw.left(per));
    if (const qsizetype loss = MatchSuffixAny(raw, kLossWords)) {
        raw.chop(loss);
        p.value = -std::abs(p.value);
    }
    const bool rate = IsRate(unit.base);
    if (const qsizetype at = ComparisonAt(raw); at >= 0) {
        // "北京比上年增长5.2%" is Beijing's growth; "小王比小李多500元" only a difference.
        const QString against = raw.mid(at + 1);
        if (rate && at > 0 && FindTimeExpression(against).Found() &&
            !FindTimeExpression(raw.left(at)).Found())
            raw = raw.left(at);
        else
            p.remark = true;
    }
    // "同比下降2.1%": a fall in a rate is below zero; "下降到90台" is no fall of 90.
    static const QStringList falls = Words(u"下降 下滑 下跌 减少 降低 回落 减 降"_s);
    if (rate) {
        QString tail = raw;
        while (tail.endsWith(u'了')) tail.chop(1);
        if (MatchSuffixAny(u" "_s + tail, falls)) p.value = -std::abs(p.value);
    }
    // "营收120亿元，同比增长8%": a rate after a figure in another unit speaks of it.
    const Pair* previous = found.pairs.isEmpty() ? nullptr : &found.pairs.last();
    if (rate && !raw.isEmpty() && OnlyConnectors(raw) && previous &&
        previous->sentence == p.sentence && previous->unit.base != unit.base)
        p.remark = true;
    // "小明一共花了210元": a total of the items.
    static const QStringList totals = Words(u"一共 总共 共计 合计 总计 总和 小计 累计 总数"_s);
    // (A heading before a colon, "App累计下载量：A产品1.2亿", names the chart, not the pair.)
    const QString own = raw.mid(ColonIn(raw, true) + 1);
    p.total = std::any_of(totals.begin(), totals.end(),
                          [&](const QString& w) { return own.contains(w); });
    p.label = CleanLabel(raw);
    const QString pending = found.pendingLabel;
    found.pendingLabel.clear();
    if (!pending.isEmpty()) {
        if (p.label.text.isEmpty() || OnlyConnectors(raw)) {
            p.label = CleanLabel(pending);
        } else if (IsTimeOnly(WithoutBlanks(StripEdges(pending))) && !IsTimeOnly(p.label.text)) {
            // "2019年，全国汽车销量为2576.9万辆": the year names the item.
            p.label.metric = p.label.text;
            p.label.text = WithoutBlanks(StripEdges(pending));
        } else if (found.pairs.isEmpty() && found.headingTitle.isEmpty()) {
            found.headingTitle = pending;
        }
    }
    p.unit = unit;
    p.gluedDash = n.gluedDash;
    found.pairs.append(p);
}

}  // namespace shb::host::prose

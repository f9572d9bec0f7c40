/*
 * Reads lists of figures out of Chinese prose and adds them to a Found record as labelled pairs.
 * TakeRespectively finds "分别" or "依次", and ReadListedValues reads the figures after it.
 * TakeRangeList then tries to name those figures from a range (ExpandRange, DayOrQuarterRange) or
 * from a count (ImpliedLabels); failing that, ChooseItems, DropCounts and AddListed name them from
 * the words before. TakeFromTo handles two times followed by two figures, SplitSegments cuts a
 * line at its separators, and TakeSegment pairs each figure of a segment with the words before it.
 * All of them share Found's pairs, headingTitle, listed and pendingLabel, and ListTaken keeps the
 * last names for a later clause that names none.
 */
#include "ProseParts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host::prose {

// Reads a count at i, as up to four digits or as a Chinese numeral below one hundred, and returns
// its value, the characters it took and whether it was Chinese; a zero length means none. For
// example, "三十五" gives tens 3 and ones 5, so {35, 3, true}.
Count ReadCount(const QString& s, qsizetype i, bool weekday) {
    if (DigitAt(s, i)) {
        qsizetype p = i;
        while (DigitAt(s, p)) ++p;
        // Longer digit runs are refused, so only years or small counts can end a range.
        if (p - i > 4) return {};
        return {s.mid(i, p - i).toInt(), p - i, false};
    }
    const auto digit = [&](qsizetype k) {
        return k < s.size() ? numerals::ChineseDigit(s[k]) : -1;
    };
    // In weekday mode 日 or 天 counts as seven, so "周一到周日" runs from 1 to 7.
    if (weekday && i < s.size() && In(s[i], u"日天")) return {7, 1, true};
    const int a = digit(i);
    const bool tenNext = i + 1 < s.size() && s[i + 1] == u'十';
    // A single digit not followed by 十 is the whole count: "五" gives 5. 零 gives 0 and falls
    // through, so it is no count.
    if (a >= 1 && !tenNext) return {a, 1, true};
    if (i >= s.size() || (s[i] != u'十' && !(a >= 1 && tenNext))) return {};
    // "十五" has its ones at i+1 with tens 1; "三十五" has them at i+2 with tens 3.
    qsizetype p = s[i] == u'十' ? i + 1 : i + 2;
    const int tens = s[i] == u'十' ? 1 : a;
    const int ones = digit(p);
    if (ones >= 1) ++p;
    // A missing ones digit reads as -1 and is clamped to 0: "三十" gives {30, 2, true}.
    return {tens * 10 + std::max(ones, 0), p - i, true};
}

// Writes v back in the form ReadCount reads: 7 gives "七", 10 gives "十", 15 gives "十五", 23 gives
// "二十三", and a weekday 7 gives "日". Values 0 to 99 are covered.
QString WriteCount(int v, bool chinese, bool weekday) {
    constexpr QStringView kDigits = u"零一二三四五六七八九";
    if (!chinese) return QString::number(v);
    if (weekday && v == 7) return u"日"_s;
    if (v < 10) return kDigits.mid(v, 1).toString();
    return (v >= 20 ? kDigits.mid(v / 10, 1).toString() : QString()) + u"十"_s +
           (v % 10 ? kDigits.mid(v % 10, 1).toString() : QString());
}

// Tries a day range such as "3月1日到3月5日" and then a quarter range such as "Q1-Q3". It returns one
// label per step and reports the match's bounds through start and end; ExpandRange uses those
// bounds only when the list is non-empty.
QStringList DayOrQuarterRange(const QString& text, qsizetype* start, qsizetype* end) {
    static const QRegularExpression days(
        uR"((\d{1,2})月(\d{1,2})[日号]\s*(?:到|至|-|~|～)\s*(?:(\d{1,2})月)?(\d{1,2})[日号])"_s);
    static const QRegularExpression quarters(uR"(Q([1-4])\s*(?:到|至|-|~|～)\s*Q([1-4]))"_s);
    QStringList steps;
    QRegularExpressionMatch m = days.match(text);
    if (m.hasMatch()) {
        const int month = m.captured(1).toInt();
        // A range that spans two months yields no steps, so "3月30日到4月2日" is left to the general
        // reader in ExpandRange.
        const bool sameMonth = m.captured(3).isEmpty() || m.captured(3).toInt() == month;
        // "5月3日-5日" gives 5月3日, 5月4日 and 5月5日. An end day before the start day gives none.
        for (int day = m.captured(2).toInt(); sameMonth && day <= m.captured(4).toInt(); ++day)
            steps.append(u"%1月%2日"_s.arg(month).arg(day));
    } else if (m = quarters.match(text); m.hasMatch()) {
        for (int q = m.captured(1).toInt(); q <= m.captured(2).toInt(); ++q)
            steps.append(u"Q%1"_s.arg(q));
    }
    // m holds whichever pattern matched last, so the bounds belong to the range that produced the
    // steps.
    if (start) *start = m.capturedStart();
    if (end) *end = m.capturedEnd();
    return steps;
}

// "1-6月", "2019年至2023年", "一至六月", "周一到周五", "2016-2020": one label per step,
// when there are that many values.
QStringList ExpandRange(const QString& item, qsizetype count, QString* before, QString* after) {
    {
        qsizetype start = 0;
        qsizetype end = 0;
        const QStringList steps = DayOrQuarterRange(item, &start, &end);
        // A day or quarter range is used only when its step count equals the number of values;
        // otherwise the general reader below gets a chance.
        if (!steps.isEmpty() && steps.size() == count) {
            *before = item.left(start);
            *after = item.mid(end);
            return steps;
        }
    }
    static const QStringList joins = Words(u"- ~ ～ — 至 到"_s);
    static const QStringList suffixes =
        Words(u"年度 年 月份 月 日 号 季度 周 轮 场 期 届 批 模 年级 级 班 组"_s);
    static const QStringList prefixes = Words(u"第 周 星期 礼拜 初"_s);
    for (qsizetype i = 0; i < item.size(); ++i) {
        // A range may not start inside a number, so "12-15" is read from its 1 and never from its
        // 2.
        if (i > 0 && (IsDigit(item[i - 1]) || In(item[i - 1], kCjkNumerals))) continue;
        qsizetype p = i;
        const QString prefix = item.mid(p, MatchAny(item, p, prefixes));
        // Any prefix other than 第 or 初 (周, 星期, 礼拜) marks a weekday, which lets 日 and 天 read as
        // seven.
        const bool weekday = !prefix.isEmpty() && prefix != u"第" && prefix != u"初";
        p += prefix.size();
        const Count a = ReadCount(item, p, weekday);
        if (!a.length) continue;
        p += a.length;
        const QString firstSuffix = item.mid(p, MatchAny(item, p, suffixes));
        p += firstSuffix.size();
        const qsizetype join = MatchAny(item, p, joins);
        if (!join) continue;
        p += join;
        // The prefix may be repeated after the join, as in "周一到周五".
        if (!prefix.isEmpty() && QStringView(item).mid(p).startsWith(prefix)) p += prefix.size();
        const Count b = ReadCount(item, p, weekday);
        // Both ends must be written alike, so a mix of digits and Chinese numerals is no range.
        if (!b.length || b.chinese != a.chinese) continue;
        p += b.length;
        QString unit = item.mid(p, MatchAny(item, p, suffixes));
        const qsizetype end = p + unit.size();
        // A unit written only after the first end still applies, and "一至六月" takes its unit from
        // the end.
        if (unit.isEmpty()) unit = firstSuffix;
        // Bare digits read as years when the range lies within 1900 to 2100: "2016-2020" gets the
        // unit 年.
        const bool years = !a.chinese && a.value >= 1900 && b.value <= 2100;
        // A bare "3-5" with no unit, no prefix and no year span names nothing.
        if (unit.isEmpty() && prefix.isEmpty()) {
            if (!years) continue;
            unit = u"年"_s;
        }
        // The range must step exactly once per value: "2016-2020" needs five values.
        if (b.value - a.value + 1 != count) continue;
        QStringList labels;
        for (int k = a.value; k <= b.value; ++k)
            labels.append(prefix + WriteCount(k, a.chinese, weekday) + unit);
        *before = item.left(i);
        *after = item.mid(end);
        return labels;
    }
    return {};
}

// Labels a text implies by a count: four quarters, twelve months, seven days, or
// "一二三班" said at once.
QStringList ImpliedLabels(const QString& text, qsizetype count) {
    // Builds labels from a count and words in the text. It returns an empty list when no case
    // fits.
    QStringList labels;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype end = i;
        while (end < text.size() && In(text[end], u"一二三四五六七八九")) ++end;
        // A run of Chinese digits exactly count long and followed by an ideograph reads as items
        // said at once: "一二三班" with a count of 3 gives 一班, 二班 and 三班.
        if (end - i == count && count >= 2 && end < text.size() && IsIdeograph(text[end])) {
            const QString suffix = text.mid(end, MatchAny(text, end, kLabelSuffixes));
            // A run whose suffix is not a known label suffix stops the scan, leaving the cases
            // below to decide.
            if (suffix.isEmpty()) break;
            for (qsizetype k = i; k < end; ++k) labels.append(text[k] + suffix);
            return labels;
        }
        // Jumps past the run; the loop's ++i then moves on.
        i = end;
    }
    // "春夏秋冬四季": the seasons, one a character.
    if (count == 4 && text.contains(u"春夏秋冬")) return {u"春"_s, u"夏"_s, u"秋"_s, u"冬"_s};
    // "前四个月", "前三季度": the first months or quarters of the year.
    for (const QString& first : {u"前%1个月"_s, u"前%1月"_s, u"前%1个季度"_s, u"前%1季度"_s}) {
        // Months allow counts from 2 to 12; quarters allow at most 4.
        if (count < 2 || count > 12 || (first.contains(u'季') && count > 4)) continue;
        // Accepts the count written in Chinese or in digits: "前四个月" or "前4个月".
        if (!text.contains(first.arg(WriteCount(int(count), true, false))) &&
            !text.contains(first.arg(count)))
            continue;
        // "前三季度" gives 第一季度 to 第三季度; "前4个月" gives 1月 to 4月.
        for (qsizetype k = 1; k <= count; ++k)
            labels.append(first.contains(u'季')
                              ? u"第"_s + WriteCount(int(k), true, false) + u"季度"_s
                              : u"%1月"_s.arg(k));
        return labels;
    }
    if (count == 4 && text.contains(u"季度")) {
        // As the text writes them: "第一季度" or "一季度".
        const QString lead =
            text.contains(u"第一季度") || !text.contains(u"一季度") ? u"第"_s : QString();
        // The four quarters are written without 第 only when the text says "一季度" and never says
        // "第一季度".
        for (const QChar n : QStringView(u"一二三四")) labels.append(lead + n + u"季度"_s);
    } else if ((count == 12 && text.contains(u'月')) || (count == 6 && text.contains(u"上半年"))) {
        // Twelve months, or the six of the first half-year, are numbered from 1月.
        for (qsizetype m = 1; m <= count; ++m) labels.append(u"%1月"_s.arg(m));
    } else if (count == 6 && text.contains(u"下半年")) {
        // The second half-year runs from 7月 to 12月.
        for (qsizetype m = 7; m <= 12; ++m) labels.append(u"%1月"_s.arg(m));
    } else if ((count == 7 && (text.contains(u"一周") || text.contains(u"每天"))) ||
               (count == 5 && text.contains(u"工作日"))) {
        // Takes the first count weekdays, so a count of 5 for 工作日 gives 周一 to 周五.
        for (qsizetype d = 0; d < count; ++d)
            labels.append(u"周"_s + QStringView(u"一二三四五六日")[d]);
    }
    return labels;
}

// Records the names a "分别" list gave, for a clause after it that names none.
bool ListTaken(Found& found, qsizetype count) {
    // Replaces found.listed with the labels of the last count pairs. Every caller adds exactly
    // count pairs just before, and since it always returns true, callers can return its result.
    found.listed.clear();
    for (qsizetype i = found.pairs.size() - count; i < found.pairs.size(); ++i)
        found.listed.append(found.pairs[i].label.text);
    return true;
}

// "苹果、香蕉和橘子的销量分别是120、80和60吨"; what follows the values after a comma
// ("，占营收比例分别为5%、6.2%") is left in rest.
using Values = QList<std::pair<Number, Unit>>;

// The figures after "分别": the verb before them ("分别加工零件150个") and the text after
// them that starts a clause of its own; false when they are no list of figures.
bool ReadListedValues(QString right, Values& values, QString& verb, QString& rest) {
    // Words allowed around the values: "约120", "每平方米6.5万元", "¥80".
    static const QStringList around =
        Words(u"大约 约为 约 将近 接近 近 超过 不足 高达 达到 左右 以上 人民币"_s);
    // A currency sign sets the unit name for each value read after it, not only the next one.
    QString currency;
    // "分别加工零件150个、135个": what was done comes before the first value.
    qsizetype start = 0;
    // The words up to the first figure, separator or currency sign are the verb, as in
    // "分别加工零件150个".
    while (start < right.size() && !NumberStartsAt(right, start) &&
           !In(right[start], u"、，,;；¥$"))
        ++start;
    verb = right.left(start);
    // A per-unit phrase such as "每平方米" is cut from the verb, since it describes the unit and not
    // the action.
    if (const qsizetype per = verb.indexOf(u'每'); per >= 0 && MatchBaseUnit(verb, per + 1, true))
        verb.truncate(per);
    verb = OnlyConnectors(verb) ? QString() : StripConnectors(verb);
    // More than six characters before the figures means this is no list of figures.
    if (verb.size() > 6) return false;
    // Walks the text one token at a time, skipping fillers, currency signs, words around the
    // figures and per-unit phrases, and reading each figure together with its unit.
    for (qsizetype p = start; p < right.size();) {
        if (In(right[p], u" \t、，,和与及;；:：。.为是有达到约共计占")) {
            ++p;
        } else if (In(right[p], u"¥$")) {
            currency = right[p] == u'$' ? u"美元"_s : u"元"_s;
            ++p;
        } else if (const qsizetype w = MatchAny(right, p, around)) {
            p += w;
        } else if (const qsizetype per =
                       right[p] == u'每' ? MatchBaseUnit(right, p + 1, true) : 0) {
            // Skips 每 together with its base unit.
            p += per + 1;
        } else if (NumberStartsAt(right, p)) {
            const std::optional<Number> n = ReadNumberAt(right, p);
            if (!n) return false;
            const Unit u = ReadUnit(right, n->end, currency);
            values.append({*n, u});
            // Resumes after the unit so the unit's characters are never read as filler or as a
            // figure.
            p = u.end;
        } else {
            // Words after a comma start a clause of their own.
            qsizetype comma = p;
            while (comma > start && !In(right[comma - 1], u"，,;；")) --comma;
            // An unknown word can end the list only after two or more values and only at a comma
            // that comes after the last value's unit; otherwise the whole read fails.
            if (values.size() < 2 || comma == start || comma <= values.last().second.end)
                return false;
            // The clause from that comma is handed back in rest, and the values before it are
            // kept.
            rest = right.mid(comma);
            right.truncate(comma);
            break;
        }
    }
    return values.size() >= 2;
}

// "2016至2020年…分别为", "2023年各季度…分别为": items named by a range or a count.
bool TakeRangeList(const QString& left, const Values& values, const QString& verb, Found& found) {
    QString before;
    QString after;
    if (const QStringList labels = ExpandRange(left, values.size(), &before, &after);
        !labels.isEmpty()) {
        // "2016至2020年我国粮食产量": the range becomes the labels, the rest names the chart.
        const QString metric = after.isEmpty() && !verb.isEmpty() ? verb : StripConnectors(after);
        // The heading is set only by the first list of a text, and only if it has none yet.
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty())
            found.headingTitle = StripConnectors(before) + metric;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // A value without its own unit takes the last value's unit, so "120、80和60吨" puts every
            // value in 吨.
            const Unit u =
                values[i].second.Text().isEmpty() ? values.last().second : values[i].second;
            AddPair(found, labels[i], values[i].first, u);
            found.pairs.last().label.metric = metric;
        }
        return ListTaken(found, labels.size());
    }
    // With no range, a count such as "各季度" names the items, and the whole left text becomes the
    // heading.
    if (const QStringList labels = ImpliedLabels(left, values.size()); !labels.isEmpty()) {
        // "2023年各季度GDP增速分别为…": the items are named by the count alone.
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = left;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const Unit u =
                values[i].second.Text().isEmpty() ? values.last().second : values[i].second;
            AddPair(found, labels[i], values[i].first, u);
        }
        return ListTaken(found, labels.size());
    }
    return false;
}

// "香蕉和橘子" holds two items, "及格率" none: a joining word splits only while
// items are missing.
QStringList SplitItems(const QString& text, qsizetype count) {
    QStringList list;
    // Splits at list marks, drops empty and blank pieces, and keeps the unstripped text.
    for (const QString& item : SplitAny(text, u"、，,/", Qt::SkipEmptyParts))
        if (!StripEdges(item).isEmpty()) list.append(item);
    // Splits at a joining word only while items are missing, and rescans each new piece, so
    // "A和B和C" can give three items.
    for (qsizetype i = 0; i < list.size() && list.size() < count; ++i) {
        // The search starts at 1 so a leading joining word never splits, and the split needs text
        // after the word: "及格率" stays whole.
        qsizetype at = 1;
        while (at < list[i].size() && !In(list[i][at], u"和与及跟")) ++at;
        if (at + 1 < list[i].size()) {
            list.insert(i + 1, list[i].mid(at + 1));
            list[i].truncate(at);
        }
    }
    return list;
}

// Which words before "分别" are the items, and what they measure.
QStringList ChooseItems(const QString& left, qsizetype count, Found& found, QString& measured) {
    const auto split = [&](const QString& text) { return SplitItems(text, count); };
    QStringList items = split(left);
    // firstComma is left's size when there is no comma, and lastComma is -1 when there is none.
    const qsizetype firstComma =
        std::min(left.indexOf(u'，') < 0 ? left.size() : left.indexOf(u'，'),
                 left.indexOf(u',') < 0 ? left.size() : left.indexOf(u','));
    const qsizetype lastComma = std::max(left.lastIndexOf(u'，'), left.lastIndexOf(u','));
    const QString preamble = StripConnectors(left.left(firstComma));
    const QStringList times = split(left.left(firstComma));
    const QString subject = StripConnectors(left.mid(firstComma + 1));
    // In the first case the part before the comma splits into exactly count pieces, each a time
    // alone, and the part after it is a single subject.
    if (times.size() == count && firstComma < left.size() && !subject.isEmpty() &&
        split(subject).size() == 1 && std::all_of(times.begin(), times.end(), [](const QString& t) {
            return IsTimeOnly(WithoutBlanks(StripEdges(t)));
        })) {
        // "2022年和2023年，A产品销量分别为200件和260件": the times are the items, what
        // follows them is measured.
        items = times;
        measured = subject;
    } else if ((items.size() != count || IsTimeOnly(WithoutBlanks(preamble))) &&
               firstComma < left.size() && !preamble.contains(u'、') &&
               split(left.mid(firstComma + 1)).size() == count) {
        // "今年，北京、上海和广州的房价分别为…": before the first comma, when.
        items = split(left.mid(firstComma + 1));
        // In the second case the part before the first comma (with no 、 in it) says when, and it
        // becomes the heading if there is none yet.
        if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = preamble;
    } else if (items.size() != count && lastComma > 0 && !left.mid(lastComma).contains(u'、') &&
               split(left.left(lastComma)).size() == count) {
        // "种了白菜、萝卜、青菜、菠菜，面积分别为…": after the last comma, what is measured.
        items = split(left.left(lastComma));
        // In the third case the items come before the last comma and the measure after it. If no
        // case fits, the plain split stands and the caller checks its size.
        measured = StripConnectors(left.mid(lastComma + 1));
    }
    return items;
}

// "北京、上海、广州三地": the count after the last name is no part of it.
void DropCounts(QStringList& items) {
    static const QStringList groups =
        u"地 个城市 个地区 个省 家公司 个部门 个班 种 个 家 等 人 名 位 所 座"_s.split(u' ');
    static constexpr QStringView kCounted = u"个种家项款位名地所座类人省市国县城区校";
    for (QString& item : items) {
        // Only the part before 的 is searched for a count, and that part is attached again
        // afterwards.
        const qsizetype de = item.indexOf(u'的');
        QString head = de < 0 ? item : item.left(de);
        qsizetype end = head.size();
        // A trailing group word is removed and the numerals before it are stepped back over:
        // "广州三地" loses 地, then 三, and leaves "广州".
        if (const qsizetype g = MatchSuffixAny(head, groups)) end -= g;
        qsizetype start = end;
        while (start > 0 && In(head[start - 1], kCjkNumerals)) --start;
        // "C三个方案": a count and what is counted after the name.
        for (qsizetype i = 1; start == end && i + 1 < head.size(); ++i)
            if (In(head[i], kCjkNumerals) && !In(head[i - 1], kCjkNumerals) &&
                In(head[i + 1], kCounted))
                start = i;
        // An item that is nothing but a count is kept. A trailing 等 is dropped even with no
        // numeral: "广州等" gives "广州".
        if ((start < end || head.endsWith(u'等')) && start > 0)
            item = head.left(start) + (de < 0 ? QString() : item.mid(de));
    }
}

// The pairs of the list; the last item may carry the metric.
bool AddListed(QStringList items, const Values& values, QString metricWord, Found& found) {
    // The last item may carry the metric: "橘子的销量", "2020年销量", "橘子销量",
    // even with a year and a unit: "德国2023年GDP（万亿美元）".
    if (const QString unit = TakeBracketUnit(items.last()); !unit.isEmpty() && found.unit.isEmpty())
        found.unit = unit;
    // A metric word ending the last item is split off, unless the item has 的. The metric then
    // labels every pair.
    const qsizetype metric = MatchSuffixAny(StripConnectors(items.last()), kMetricWords);
    if (metric && !items.last().contains(u'的')) {
        QString last = StripConnectors(items.last());
        metricWord = last.right(metric);
        items.last() = last.left(last.size() - metric);
        const Span year = FindTimeExpression(items.last());
        // A time just before the metric moves into it, so "德国2023年GDP" leaves "德国". This is
        // skipped when the first item is a time alone, because then the times are the items.
        if (year.start > 0 && year.end == items.last().size() && !IsTimeOnly(items.first())) {
            metricWord.prepend(items.last().mid(year.start));
            items.last().truncate(year.start);
        }
    }
    // Values that have no unit take the unit of the last value.
    const Unit lastUnit = values.last().second;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Unit u = values[i].second.Text().isEmpty() ? lastUnit : values[i].second;
        AddPair(found, items[i], values[i].first, u);
        if (!metricWord.isEmpty()) found.pairs.last().label.metric = metricWord;
    }
    return ListTaken(found, items.size());
}

bool TakeRespectively(const QString& sentence, Found& found, QString& rest) {
    // 分别 is preferred to 依次; both are two characters long, which the +2 below relies on.
    qsizetype at = sentence.indexOf(u"分别");
    if (at < 0) at = sentence.indexOf(u"依次");
    if (at < 0) return false;
    Values values;
    QString verb;
    if (!ReadListedValues(sentence.mid(at + 2), values, verb, rest)) return false;
    const QString left = sentence.left(at);
    // Naming by a range or a count comes first, so "2016至2020年" is never split into items.
    if (TakeRangeList(left, values, verb, found)) return true;
    QString measured;
    QStringList items = ChooseItems(left, values.size(), found, measured);
    if (items.size() != values.size()) {
        // "…，占营收比例分别为5%、6.2%、7.5%": the names of the list before.
        if (items.size() > 1 || found.listed.size() != values.size()) return false;
        const QString metric = StripConnectors(left);
        for (qsizetype i = 0; i < values.size(); ++i) {
            AddPair(found, found.listed[i], values[i].first, values[i].second);
            found.pairs.last().label.metric = metric;
        }
        return ListTaken(found, values.size());
    }
    DropCounts(items);
    // What ChooseItems found to be measured takes precedence over the verb as the metric.
    return AddListed(items, values, measured.isEmpty() ? verb : measured, found);
}

// "从2015年到2020年，某县的贫困人口从12万人减少到0.5万人": two times, then two figures.
bool TakeFromTo(const QString& sentence, Found& found) {
    static const QStringList joins = Words(u"到 至 - ~ —"_s);
    // The later of 从 and 由 is used; the result is -1 when neither appears.
    const qsizetype from = std::max(sentence.indexOf(u'从'), sentence.indexOf(u'由'));
    if (from < 0) return false;
    const qsizetype start = from + 1;
    const qsizetype firstEnd = start < sentence.size() ? TimeTokenAt(sentence, start) : 0;
    if (!firstEnd) return false;
    const qsizetype join = MatchAny(sentence, start + firstEnd, joins);
    // Without a joining word, second equals the first token's end and secondEnd is forced to 0.
    const qsizetype second = start + firstEnd + join;
    const qsizetype secondEnd =
        join && second < sentence.size() ? TimeTokenAt(sentence, second) : 0;
    if (!secondEnd) return false;
    const QString rest = sentence.mid(second + secondEnd);
    QList<Number> values;
    const QList<Number> numbers = NumbersIn(rest);
    for (qsizetype i = 0; i < numbers.size(); ++i)
        if (!IsLabelNumber(rest, numbers[i], i + 1 < numbers.size())) values.append(numbers[i]);
    // Exactly two figures must follow, with no further time, or the sentence is no from-to pair.
    if (values.size() != 2 || FindTimeExpression(rest).Found()) return false;
    QString metric = StripConnectors(rest.left(values.first().start));
    // A 从 or 由 left just before the first figure is dropped: "贫困人口从" gives "贫困人口".
    if (metric.size() > 1 && In(metric.back(), u"从由"))
        metric = StripConnectors(metric.chopped(1));
    if (found.headingTitle.isEmpty() && found.pairs.isEmpty()) found.headingTitle = metric;
    // The two time tokens become the labels, in the order written.
    const QStringList labels{sentence.mid(start, firstEnd), sentence.mid(second, secondEnd)};
    for (qsizetype i = 0; i < 2; ++i) {
        AddPair(found, WithoutBlanks(labels[i]), values[i], ReadUnit(rest, values[i].end));
        found.pairs.last().label.metric = metric;
    }
    return true;
}

// One stretch between separators: "2018年销量为500万台", "苹果 120 香蕉 80".
void TakeSegment(const QString& segment, Found& found) {
    const QList<Number> numbers = NumbersIn(segment);
    // "小明1分钟跳绳成绩：第一次102": figures before the colon belong to the heading.
    const qsizetype colon = ColonIn(segment, false);
    // When the last figure follows the colon, figures before the colon belong to the heading and
    // are skipped.
    const bool valueAfterColon = colon >= 0 && !numbers.isEmpty() && numbers.last().start > colon;
    qsizetype cursor = 0;
    qsizetype added = 0;
    bool unnamed = false;
    bool headed = false;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const Number& n = numbers[i];
        // Figures that a previous unit already covered, that lie before the colon, or that act as
        // labels are skipped.
        if (n.start < cursor || (valueAfterColon && n.start < colon) ||
            IsLabelNumber(segment, n, i + 1 < numbers.size()))
            continue;
        // The label is the text between the previous figure's unit and this figure.
        QString raw = segment.mid(cursor, n.start - cursor);
        // "舞蹈社35人和合唱团42人": a joining word right after a figure starts the next item.
        if (cursor > 0 && !raw.isEmpty() && In(raw[0], u"和与及") && StripEdges(raw).size() > 2)
            raw.remove(0, 1);
        // Bracketed figures are removed from the label.
        if (raw.contains(u'(') || raw.contains(u'（')) raw.remove(BracketedFigure());
        // "受访者中约有60%支持": a group before the figure, the name after it.
        const QString stripped = StripConnectors(raw);
        // The label counts as unnamed when it is only connecting words, or when it ends with 中 and
        // is at least three characters long.
        unnamed = OnlyConnectors(raw) || (stripped.size() >= 3 && stripped.endsWith(u'中'));
        // ("投票结果：60人选拿铁": a heading before the colon names no item.)
        headed = colon >= 0 && n.start > colon &&
                 StripEdges(segment.mid(colon + 1, n.start - colon - 1)).isEmpty();
        // "¥120", "$5"
        QString currency;
        const QString trimmed = raw.trimmed();
        // A currency sign just before the figure moves out of the label and into the unit.
        if (!trimmed.isEmpty() && In(trimmed.back(), u"¥$")) {
            currency = trimmed.back() == u'$' ? u"美元"_s : u"元"_s;
            raw = trimmed.chopped(1);
        }
        const Unit unit = ReadUnit(segment, n.end, currency);
        AddPair(found, raw, n, unit);
        // "2023年提升1.4个百分点至21.5%": the change is a remark, the level the value.
        if (added && unnamed && (raw.contains(u'至') || raw.contains(u'到'))) {
            // Given a change in 百分点 followed by a rate, the rate takes over the change's label as
            // the value, and the change becomes a remark.
            Pair& change = found.pairs[found.pairs.size() - 2];
            if (change.unit.base.endsWith(u"百分点") && IsRate(unit.base)) {
                found.pairs.last().label = change.label;
                found.pairs.last().remark = false;
                change.remark = true;
            }
        }
        // The next label starts after this unit.
        cursor = unit.end;
        // "全班40人中，男生占六成": the whole the items are taken from.
        static const QStringList among = Words(u"中 之中 当中"_s);
        // 中 just after the unit, near the segment's end, marks this figure as the whole: "全班40人中".
        if (MatchAny(segment, cursor, among) && cursor + 3 >= segment.size())
            found.pairs.last().total = true;
        ++added;
    }
    if (!added) {
        // A segment with no figures is kept as a pending label for the figures that follow.
        const QString words = StripEdges(segment);
        if (!words.isEmpty()) found.pendingLabel = words;
    } else if (added == 1 && (unnamed || headed)) {
        // "有45%的人选择了A方案": the name comes after the figure.
        static const QStringList who =
            Words(u"的人 的学生 的同学 的用户 的受访者 的家庭 的员工 的居民 的顾客 的"_s);
        static const QStringList verbs =
            Words(u"选择了 选择 选了 选 喜欢 认为 支持 表示 来自 使用 偏好 是 为"_s);
        QString after = StripEdges(segment.mid(cursor));
        // A figure right after a colon keeps its label unless a choice verb follows it.
        if (!unnamed && !MatchAny(after, 0, verbs)) return;  // the heading's item after all
        // A word for people such as "的人" is removed, then a verb, as long as something follows it.
        after.remove(0, MatchAny(after, 0, who));
        // "支持" alone is what they chose; "支持A方案" names A方案.
        if (const qsizetype v = MatchAny(after, 0, verbs); v < after.size()) after.remove(0, v);
        after = StripConnectors(after);
        // The label is replaced only by words that hold no figure.
        if (!after.isEmpty() && !NumbersIn(after).size())
            found.pairs.last().label = CleanLabel(after);
    }
}

QStringList SplitSegments(const QString& line) {
    // Cuts a line at Chinese and ASCII separators and returns the stretches between them, empty
    // ones included, with a last stretch always appended.
    QStringList segments;
    QString current;
    qsizetype numberEnd = 0;  // commas before it separate thousands
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // At the first digit of a run, works out where a thousands-grouped number ends, so that
        // commas inside it do not split.
        if (IsDigit(c) && (i == 0 || (!IsDigit(line[i - 1]) && line[i - 1] != u','))) {
            qsizetype run = i;
            while (DigitAt(line, run)) ++run;
            numberEnd = numerals::ThousandsEnd(line, i, run);
        }
        bool split = In(c, u"，；;。、！!？?\n");
        // An ASCII comma splits only past that end, and a period splits unless it sits between
        // digits, so "3.5" stays whole.
        if (c == u',')
            split = i >= numberEnd;
        else if (c == u'.')
            split = !(DigitAt(line, i - 1) && DigitAt(line, i + 1));
        if (split) {
            segments.append(current);
            current.clear();
        } else {
            // A '|' becomes a blank, so "苹果|120" reads as "苹果 120".
            current += c == u'|' ? QChar(u' ') : c;
        }
    }
    segments.append(current);
    return segments;
}

// ---------------------------------------------------------------- tables

}  // namespace shb::host::prose

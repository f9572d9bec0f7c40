/*
 * Turns a chat follow-up about an existing chart into a changed copy of its data, or into fresh
 * data when the request brings its own figures. ApplyFollowUp drives it: it first looks for named
 * items and what the text does with them (new values, removals), then for a series removed by
 * name, then for items added, and last applies chart-type and style wishes on top. Named items are
 * found by Mentions, which claims stretches of the text in a shared taken mask so that whole
 * names, then the parts only one name has, then positions never claim the same characters twice.
 */
#include "FollowUp.h"

#include "Extract.h"
#include "codec/Numerals.h"
#include "engine/ProseParts.h"
#include "engine/Wishes.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

// Where the text names an item of the chart.
struct Mention {
    // Index into d.labels; at and end are the mention's start and one-past-end offsets in the
    // request text.
    qsizetype index = 0;  // of the label
    qsizetype at = 0;
    qsizetype end = 0;
};

// "3月" ↔ "三月": a number up to 99 in a name written the other way.
QString OtherNumerals(const QString& name) {
    // Matches a 1- or 2-digit number with no digit before it and no digit or dot after it, so "3月"
    // matches but "2024年" and "3.5" do not.
    static const QRegularExpression digits(u"(?<!\\d)([1-9]\\d?)(?![\\d.])"_s);
    static const QRegularExpression numerals(
        u"(?<![一二三四五六七八九十两])([一二三四五六七八九十]{1,3})"_s);
    constexpr QStringView kDigits = u"零一二三四五六七八九";
    QString out = name;
    if (const QRegularExpressionMatch m = digits.match(name); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // Builds the Chinese form: 25 gives "二十五", 12 gives "十二", 20 gives "二十", 10 gives "十", 3
        // gives "三".
        QString words = n >= 20 ? QString(kDigits[n / 10]) + u'十' : n >= 10 ? u"十"_s : QString();
        if (n % 10 || n < 10) words += kDigits[n % 10];
        out.replace(m.capturedStart(1), m.capturedLength(1), words);
    } else if (const QRegularExpressionMatch w = numerals.match(name); w.hasMatch()) {
        // The Chinese branch runs only when the name has no digits; values outside 1..99 leave the
        // name unchanged, and only the first match is replaced.
        const double n = numerals::ChineseValue(w.captured(1));
        if (n >= 1 && n < 100)
            out.replace(w.capturedStart(1), w.capturedLength(1), QString::number(n));
    }
    return out;
}

// The part of a name that only it has ("华东" of "华东区", "B" of "B组"); empty when none.
QStringList OwnParts(const QStringList& labels, qsizetype i) {
    const QString& name = labels[i];
    const auto unique = [&](const QString& part) {
        for (qsizetype k = 0; k < labels.size(); ++k)
            if (k != i && labels[k].contains(part)) return false;
        return true;
    };
    QStringList parts;
    // Prefixes of two or more characters, shortest whole name excluded, that no other label
    // contains: with "华东区" and "华南区", "华东" qualifies.
    for (qsizetype n = name.size() - 1; n >= 2; --n)
        if (unique(name.left(n))) parts.append(name.left(n));
    // (What is left once the start and end all names share are cut off.)
    qsizetype head = name.size(), tail = name.size();
    for (const QString& other : labels) {
        if (&other == &name) continue;
        qsizetype h = 0, t = 0;
        while (h < std::min(head, other.size()) && other[h] == name[h]) ++h;
        while (t < std::min(tail, other.size()) &&
               other[other.size() - 1 - t] == name[name.size() - 1 - t])
            ++t;
        head = std::min(head, h);
        tail = std::min(tail, t);
    }
    const QString core =
        head + tail < name.size() ? name.mid(head, name.size() - head - tail) : QString();
    // A one-character core counts only when it is ASCII: "B" of "A组"/"B组" is kept, while "东" left
    // from "华东区"/"华南区" is dropped.
    if (!core.isEmpty() && unique(core) && (core.size() >= 2 || core[0].unicode() < 0x80))
        parts.append(core);
    return parts;
}

// True when none of the size characters from at are already claimed by an earlier mention.
bool Free(const QList<bool>& taken, qsizetype at, qsizetype size) {
    return std::none_of(taken.begin() + at, taken.begin() + at + size, [](bool t) { return t; });
}

// A short Latin part ("B") counts only where no letter or digit runs on around it.
bool StandsAlone(const QString& text, qsizetype at, qsizetype size, const QString& part) {
    // Chinese parts need no boundary check; an ASCII part such as "B" is rejected inside "AB" or
    // "B2".
    if (part.front().unicode() >= 0x80) return true;
    const auto latin = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    return (at == 0 || !latin(text[at - 1])) &&
           (at + size >= text.size() || !latin(text[at + size]));
}

// "第二个", "倒数第一项", "最后一个": items named by where they stand.
void PositionMentions(const ChartData& d, const QString& text, QList<bool>& taken,
                      QList<Mention>& out) {
    static const QRegularExpression position(
        uR"((倒数)?第\s*([1-9]\d?|[一二两三四五六七八九十]{1,3})\s*(?:个月|个柱子|根柱子|个|项|条|根|名|位|家|列|组|月|周|天|年|季度|(?<=倒数第.|倒数第..))|最后面?[那这]?(?:一|1)?(?:个|项|条|根|名|位|家))"_s);
    // ("去掉最后两个", "前三个"): several at an end.
    static const QRegularExpression several(
        uR"((最后|后|前)\s*([两二三四五2-5])\s*(?:个|项|条|根|名|位|家))"_s);
    // Positions past either end of the label list are ignored rather than clamped.
    const auto add = [&](const QRegularExpressionMatch& m, qsizetype index) {
        if (index >= 0 && index < d.labels.size())
            out.append({index, m.capturedStart(), m.capturedEnd()});
    };
    // Runs before single positions so that "最后两个" is claimed whole and not also read by the
    // position pattern.
    for (auto it = several.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!Free(taken, m.capturedStart(), m.capturedLength())) continue;
        const QString n = m.captured(2);
        const qsizetype k = n[0].isDigit() ? n.toInt() : qsizetype(numerals::ChineseValue(n));
        // A count equal to or above the number of labels names nothing, so "前三个" on a three-item
        // chart adds no mentions.
        if (k >= d.labels.size()) continue;
        for (qsizetype i = 0; i < k; ++i)
            add(m, m.captured(1) == u"前" ? i : d.labels.size() - k + i);
        std::fill(taken.begin() + m.capturedStart(), taken.begin() + m.capturedEnd(), true);
    }
    for (auto it = position.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!Free(taken, m.capturedStart(), m.capturedLength())) continue;
        const QString n = m.captured(2);
        // "最后一个" has no number group, so it counts as 1 from the end.
        const qsizetype k = n.isEmpty()      ? 1
                            : n[0].isDigit() ? n.toInt()
                                             : qsizetype(numerals::ChineseValue(n));
        // "第二个" gives index 1; "倒数第二" on five labels gives 5-2=3; position matches do not mark the
        // taken mask.
        add(m, m.captured(1).isEmpty() && !n.isEmpty() ? k - 1 : d.labels.size() - k);
    }
}

// The items the text names: whole names first (longest first), then a part of one name
// only, then positions; in the order of the text.
QList<Mention> Mentions(const ChartData& d, const QString& text) {
    QList<std::pair<QString, qsizetype>> forms;
    for (qsizetype i = 0; i < d.labels.size(); ++i) {
        if (d.labels[i].isEmpty()) continue;
        forms.append({d.labels[i], i});
        if (const QString other = OtherNumerals(d.labels[i]); other != d.labels[i])
            forms.append({other, i});
    }
    // Longest forms first, stable among equals, so "华东区" claims its characters before a shorter
    // label like "华东" could match inside it.
    std::stable_sort(forms.begin(), forms.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    QList<bool> taken(text.size(), false);
    QList<Mention> out;
    const auto take = [&](const QString& form, qsizetype index, bool once) {
        // With once false every free occurrence is claimed, so the same item can be mentioned
        // several times.
        for (qsizetype at = text.indexOf(form); at >= 0; at = text.indexOf(form, at + 1)) {
            if (!Free(taken, at, form.size()) || !StandsAlone(text, at, form.size(), form))
                continue;
            std::fill(taken.begin() + at, taken.begin() + at + form.size(), true);
            out.append({index, at, at + form.size()});
            if (once) return true;
        }
        return false;
    };
    for (const auto& [form, index] : forms) take(form, index, false);
    // Own parts are tried only for labels not already named whole, and only the first part that
    // lands is used.
    for (qsizetype i = 0; i < d.labels.size(); ++i) {
        if (d.labels[i].isEmpty() ||
            std::any_of(out.begin(), out.end(), [&](const Mention& m) { return m.index == i; }))
            continue;
        for (const QString& part : OwnParts(d.labels, i))
            if (take(part, i, true)) break;
    }
    PositionMentions(d, text, taken, out);
    // Sorted by position in the text, since ChangeNamedItems reads the words between consecutive
    // mentions.
    std::sort(out.begin(), out.end(),
              [](const Mention& a, const Mention& b) { return a.at < b.at; });
    return out;
}

const QStringList& RemoveVerbs() {
    static const QStringList verbs =
        u"删除 删掉 删了 删去 去掉 去了 去除 拿掉 拿走 不要 不需要 不用 移除 移走 别要 别放"_s
            .split(u' ');
    return verbs;
}

bool StartsWithAny(QStringView text, const QStringList& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& w) { return text.startsWith(w); });
}

// Words between a name and what is done with it ("的", "那个", "的数据").
QStringView WithoutFillers(QStringView rest) {
    // Longer fillers come before their prefixes ("的数值" before "的") so the longer one is stripped
    // whole.
    static const QStringList fillers =
        u"的数值 的数据 的值 的销量 的数 那一项 这一项 那一个 这一个 那一块 这一块 那部分 这部分 "
        u"那块 这块 "
        u"那个 这个 那项 这项 那边 这边 数据 的 也 都 就 给"_s.split(u' ');
    // Loops until no filler strips, so stacked fillers like "的 那个 数据" all go.
    for (bool again = true; again;) {
        again = false;
        rest = rest.trimmed();
        for (const QString& f : fillers)
            if (rest.startsWith(f)) {
                rest = rest.mid(f.size());
                again = true;
            }
    }
    return rest;
}

// "应该是450", "改成两百一", "写错了，其实是49", "数字错了，9470": the figure a name is given in
// the words after it, up to the next name.
// ("改成1.2万": a multiplier the chart's unit does not hold scales the figure.)
std::optional<double> NewValue(QStringView rest, const QString& unit) {
    // Allows up to six leading non-digit words and a comma before the setter word, so "写错了，其实是49"
    // still reaches 49.
    static const QRegularExpression setter(
        uR"(^(?:[^\d，,。；;]{0,6}[，,]?\s*)?(?:改成|改为|改到|调整为|调整成|调成|调到|变成|变为|更新为|修改为|换成|设为|设成|应该是|应该为|应为|应是|其实是|实际是|实际上是|实际为|是|为|有|填|写|=|：|:|(?:错了|不对|有误)[，,]?)\s*(?:了\s*)?([-负]?\d[\d,]*(?:\.\d+)?)\s*(万|亿|千|[kKwW](?![A-Za-z]))?)"_s);
    const QString words = prose::DigitsForChineseFigures(rest.toString());
    const QRegularExpressionMatch m = setter.match(words);
    // Words starting with a removal verb are never a new value, even if they hold a figure.
    if (!m.hasMatch() || StartsWithAny(QStringView(words), RemoveVerbs())) return std::nullopt;
    std::optional<double> v = numerals::ParseNumber(m.captured(1));
    const QString times = m.captured(2).toLower();
    const QString word = times == u"w" ? u"万"_s : times == u"k" ? u"千"_s : times;
    // The multiplier scales only when the unit does not already begin with it: "改成1.2万" gives
    // 12000 with unit "元" but stays 1.2 with unit "万元".
    if (v && !word.isEmpty() && !unit.startsWith(word))
        *v *= word == u"万" ? 1e4 : word == u"亿" ? 1e8 : 1e3;
    return v;
}

// The series the words name, when the chart has several ("今年三月应该是450").
qsizetype SeriesNamed(const ChartData& d, QStringView words) {
    // Falls back to the first series when the clause names none or the series are unnamed.
    for (qsizetype s = 0; s < d.series.size(); ++s)
        if (!d.series[s].name.isEmpty() && words.contains(d.series[s].name)) return s;
    return 0;
}

// The clause a mention stands in, up to the punctuation around it.
std::pair<qsizetype, qsizetype> ClauseAround(const QString& text, const Mention& m) {
    static const QRegularExpression stop(u"[，,。；;！!？?\\n]"_s);
    // lastIndexOf returns -1 when no stop precedes, so the clause then starts at 0.
    const qsizetype start = text.lastIndexOf(stop, m.at) + 1;
    const qsizetype end = text.indexOf(stop, m.end);
    return {start, end < 0 ? text.size() : end};
}

// New values and removals for the items the text names: "把香蕉改成90", "第二个删掉",
// "华东的不要了", "不对 B组是38".
bool ChangeNamedItems(ChartData& d, const QString& text) {
    const QList<Mention> mentions = Mentions(d, text);
    QList<qsizetype> gone;
    bool changed = false;
    // What is done with each, from the last: names joined by 和 or 、 share what follows
    // the last of them ("一组和二组都删掉").
    std::optional<double> value;
    bool remove = false;
    // Walks backward so a mention joined to the next one by 和, 、 and the like inherits the value
    // or removal decided for the later one: in "一组和二组都删掉", 二组 reads "删掉" and 一组 reuses it.
    for (qsizetype k = mentions.size() - 1; k >= 0; --k) {
        const Mention& m = mentions[k];
        const qsizetype next = k + 1 < mentions.size() ? mentions[k + 1].at : text.size();
        const QStringView after = QStringView(text).mid(m.end, next - m.end);
        const auto [start, end] = ClauseAround(text, m);
        const QStringView before = QStringView(text).mid(start, m.at - start);
        static const QRegularExpression joined(u"^\\s*(?:和|与|跟|及|以及|还有|、|，|,)\\s*$"_s);
        if (k + 1 == mentions.size() || !joined.match(after).hasMatch()) {
            value = NewValue(WithoutFillers(after), d.unit);
            remove = !value && StartsWithAny(WithoutFillers(after), RemoveVerbs());
        }
        // A new value wins over removal; it is written into the series named in the mention's
        // clause, skipped if that series is too short.
        if (value && !d.series.isEmpty()) {
            QList<double>& values =
                d.series[SeriesNamed(d, QStringView(text).mid(start, end - start))].values;
            if (m.index < values.size()) {
                values[m.index] = *value;
                changed = true;
            }
        } else if (remove || std::any_of(RemoveVerbs().begin(), RemoveVerbs().end(),
                                         [&](const QString& v) { return before.contains(v); })) {
            if (!gone.contains(m.index)) gone.append(m.index);
        }
    }
    // Removes from the highest index down so earlier removals do not shift indices still waiting.
    std::sort(gone.rbegin(), gone.rend());
    for (const qsizetype i : gone) {
        d.labels.removeAt(i);
        for (Series& s : d.series)
            if (i < s.values.size()) s.values.removeAt(i);
    }
    return changed || !gone.isEmpty();
}

// "计划那条线去掉", "删掉计划": a series removed by its name, when no item is named.
bool RemoveSeries(ChartData& d, const QString& text) {
    // Only for charts of two or more series, and only when no item is named, so "删掉香蕉" is left to
    // ChangeNamedItems.
    if (d.series.size() < 2 || !Mentions(d, text).isEmpty()) return false;
    for (qsizetype s = 0; s < d.series.size(); ++s) {
        const QString& name = d.series[s].name;
        const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name);
        if (at < 0) continue;
        QStringView after = WithoutFillers(QStringView(text).mid(at + name.size()));
        for (const QString& line : {u"那条线"_s, u"这条线"_s, u"的线"_s, u"那条"_s, u"这条"_s,
                                    u"那组"_s, u"这组"_s, u"的柱子"_s})
            if (after.startsWith(line)) after = WithoutFillers(after.mid(line.size()));
        const QStringView before = QStringView(text).left(at);
        if (StartsWithAny(after, RemoveVerbs()) ||
            std::any_of(RemoveVerbs().begin(), RemoveVerbs().end(), [&](const QString& v) {
                // A removal verb just before the name counts, with or without a following 把; only
                // the first matching series is removed.
                return before.endsWith(v) || before.endsWith(v + u"把"_s);
            })) {
            d.series.removeAt(s);
            return true;
        }
    }
    return false;
}

// "加上5月 去年400 今年480": one new item with a figure for every series, named by them.
bool AddToEachSeries(ChartData& d, const QString& words) {
    // Each series name must be followed by a figure, else nothing is added: with series 去年 and 今年,
    // "5月 去年400 今年480" adds label "5月" with 400 and 480.
    if (d.series.size() < 2) return false;
    static const QRegularExpression figure(
        u"^\\s*(?:是|为|有|[：:])?\\s*(-?\\d[\\d,]*(?:\\.\\d+)?)"_s);
    QList<double> values;
    qsizetype first = words.size();
    for (const Series& s : d.series) {
        const qsizetype at = s.name.isEmpty() ? -1 : words.indexOf(s.name);
        const QRegularExpressionMatch m =
            at < 0 ? QRegularExpressionMatch() : figure.match(words.mid(at + s.name.size()));
        const std::optional<double> v =
            m.hasMatch() ? numerals::ParseNumber(m.captured(1)) : std::nullopt;
        if (!v) return false;
        values.append(*v);
        first = std::min(first, at);
    }
    static const QRegularExpression edges(u"^[\\s，,：:]+|[\\s，,：:的]+$"_s);
    // The item name is whatever precedes the earliest series name, with edge spaces, colons,
    // commas and a trailing 的 trimmed.
    const QString name = words.left(first).remove(edges);
    if (name.isEmpty()) return false;
    d.labels.append(name);
    for (qsizetype s = 0; s < d.series.size(); ++s) d.series[s].values.append(values[s]);
    return true;
}

// "再加上橘子 60", "再加一个西北区 260": items appended to the chart.
bool AddItems(ChartData& d, const QString& text) {
    static const QStringList verbs =
        u"增加 添加 加上 添上 补上 再加 多加 补充 新增 加入 追加 加进去 加一项 加一个 加个 补一个 补个 忘了加 没加"_s
            .split(u' ');
    static const QRegularExpression edges(
        u"^[\\s：:，,]*(?:一项|一个|一组|个|项)?[\\s：:，,]*|[\\s，,也都还]*$"_s);
    static const QRegularExpression lead(u"^\\s*(?:还有|再把|把|另外)"_s);
    static const QRegularExpression digit(u"\\d"_s);
    // Verbs are tried in list order, not text order, and the first one found decides; if that one
    // fails the function returns false without trying the rest.
    for (const QString& v : verbs) {
        const qsizetype at = text.indexOf(v);
        if (at < 0) continue;
        QString words = text.mid(at + v.size()).remove(edges);
        // ("六组7个也加上", "还有六组 7 忘了加": the item said before the verb; "把2024年的也加上
        // 是538": its figure after it.)
        static const QRegularExpression figureOnly(
            u"^(?:是|为|有|[：:])?\\s*(-?\\d[^，,。；;]*)$"_s);
        static const QRegularExpression own(u"的?[\\s也都还]*$"_s);
        // No digit after the verb means the whole item came before it, as in "六组7个也加上".
        if (!words.contains(digit))
            words = text.left(at).remove(lead).remove(edges);
        else if (const QRegularExpressionMatch m = figureOnly.match(words); m.hasMatch())
            words = text.left(at).remove(lead).remove(own).remove(edges) + u' ' + m.captured(1);
        // ("再加一个vivo X100，150台": a name, a comma, its figure.)
        static const QRegularExpression nameThenFigure(
            u"^([^，,\\d][^，,]*)[，,]\\s*(-?\\d[\\d.,]*\\s*[^\\d\\s，,]{0,3})$"_s);
        // "vivo X100，150台" becomes "vivo X100：150台" so extraction reads the name and figure as one
        // item.
        words.replace(nameThenFigure, u"\\1：\\2"_s);
        if (AddToEachSeries(d, words)) return true;
        const ChartData extra = ExtractChartData(words);
        if (extra.IsEmpty()) return false;
        // The new items must carry as many series as the chart; a missing value is filled in as 0
        // by value().
        if (d.series.size() != extra.series.size()) return false;
        for (qsizetype i = 0; i < extra.labels.size(); ++i) {
            d.labels.append(extra.labels[i]);
            for (qsizetype s = 0; s < d.series.size(); ++s)
                d.series[s].values.append(extra.series[s].values.value(i));
        }
        return true;
    }
    return false;
}

}  // namespace

QString MentionedType(const QString& text) {
    return engine::ChartTypeIn(text);
}

FollowUp ApplyFollowUp(const ChartData& current, const QString& request) {
    const QString text = request.trimmed();
    FollowUp result;
    ChartData d = current;
    bool understood = false;

    const QString type = MentionedType(text);
    const ChartData own = ExtractChartData(text);
    // Fewer than two mentions of current items guards against reading a list of edits to existing
    // items as a fresh data set.
    const bool ownData = own.labels.size() >= 2 && Mentions(current, text).size() < 2;
    // A chart type with new figures replaces the chart rather than editing it.
    if (!type.isEmpty() && ownData) {
        result.kind = FollowUp::Kind::NewData;
        result.data = own;
        result.data.type = type;
        return result;
    }
    if (ChangeNamedItems(d, text) || RemoveSeries(d, text)) understood = true;
    // Additions are tried only when no item change or series removal applied.
    if (!understood && AddItems(d, text)) understood = true;
    const engine::Wishes wishes = engine::WishesIn(text, true);
    if (!type.isEmpty()) {
        d.type = type;
        understood = true;
    }
    if (wishes.Any()) {
        engine::ApplyWishes(d, wishes);
        understood = true;
    }
    if (understood) {
        result.kind = FollowUp::Kind::Changed;
        result.data = d;
    } else if (!own.IsEmpty()) {
        result.kind = FollowUp::Kind::NewData;
        result.data = own;
        result.data.type = current.type;
    }
    return result;
}

}  // namespace shb::host

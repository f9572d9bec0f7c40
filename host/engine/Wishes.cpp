/*
 * Reads a chart request, whether a new ask or a follow-up, for wishes about sort order, title,
 * colours and showing percentages or values, and writes them into a ChartData. WishesIn runs one
 * finder per wish and keeps each result as an optional, so "not asked" differs from "asked for the
 * default". ApplyWishes sorts first and then overwrites only the fields that were set. Word lists
 * come from two places: the built-in Lexicon word classes and the fixed tables below. Finders
 * match words by position in the text, and where words overlap the longer one decides.
 */
#include "Wishes.h"

#include "Lexicon.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// Pairs a phrase found in the text with the value it stands for: a chart type, or a colour written
// as hex.
struct WordValue {
    const char16_t* text;
    const char16_t* value;
};

constexpr WordValue kTypeWords[] = {
    {u"柱形图", u"bar"},  {u"柱状图", u"bar"},  {u"条形图", u"bar"},  {u"柱图", u"bar"},
    {u"直方图", u"bar"},  {u"曲线图", u"line"}, {u"折线图", u"line"}, {u"线图", u"line"},
    {u"趋势图", u"line"}, {u"饼图", u"pie"},    {u"饼状图", u"pie"},  {u"扇形图", u"pie"},
};

// Each longer word comes before the shorter word it contains, such as "深红" before "红". NewColors
// blanks out every match, so "深红" is not found again as "红".
constexpr WordValue kColorWords[] = {
    {u"深红", u"#b71c1c"}, {u"浅红", u"#ef9a9a"}, {u"红", u"#e53935"}, {u"橙", u"#fb8c00"},
    {u"橘", u"#fb8c00"},   {u"金", u"#ffb300"},   {u"黄", u"#fdd835"}, {u"深绿", u"#1b5e20"},
    {u"浅绿", u"#81c784"}, {u"绿", u"#43a047"},   {u"青", u"#00acc1"}, {u"深蓝", u"#0d47a1"},
    {u"浅蓝", u"#64b5f6"}, {u"天蓝", u"#29b6f6"}, {u"蓝", u"#1e88e5"}, {u"紫", u"#8e24aa"},
    {u"粉", u"#ec407a"},   {u"灰", u"#757575"},   {u"黑", u"#212121"}, {u"棕", u"#6d4c41"},
    {u"咖啡", u"#6d4c41"},
};

// A second palette for "换个颜色".
const QStringList kOtherPalette{u"#2a9d8f"_s, u"#e9c46a"_s, u"#f4a261"_s, u"#e76f51"_s,
                                u"#264653"_s, u"#8ab17d"_s, u"#b56576"_s, u"#6d597a"_s,
                                u"#355070"_s, u"#eaac8b"_s};

bool ContainsAny(const QString& text, std::initializer_list<const char16_t*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t* w) { return text.contains(QString::fromUtf16(w)); });
}

// True when the built-in lexicon finds any word of the class in the text.
bool HasWordOf(const QString& wordClass, const QString& text) {
    return !Lexicon::Builtin().FindIn(wordClass, text).isEmpty();
}

// The title written after "标题改为", quoted or up to the next request.
std::optional<QString> TitleAfter(QString rest) {
    for (const auto& [open, close] :
         {std::pair{u'“', u'”'}, std::pair{u'"', u'"'}, std::pair{u'「', u'」'},
          std::pair{u'《', u'》'}, std::pair{u'‘', u'’'}}) {
        if (rest.startsWith(open)) {
            // The search starts at 1, so when the opening and closing quote are the same character
            // the opening one is skipped. Without a closing quote the title runs to the end. For
            // example, "“月度销量”并改成红色" has its close at 5, so mid(1, 4) gives "月度销量".
            const qsizetype end = rest.indexOf(close, 1);
            return rest.mid(1, end < 0 ? -1 : end - 1).trimmed();
        }
    }
    // An unquoted title ends at the earliest stop, so "销量对比，用红色" gives "销量对比". A title holding "并"
    // or "然后" is cut there.
    qsizetype end = rest.size();
    for (const QString& stop :
         {u"\n"_s, u"，"_s, u"。"_s, u"；"_s, u","_s, u";"_s, u"："_s, u"并"_s, u"然后"_s})
        if (const qsizetype s = rest.indexOf(stop); s >= 0) end = std::min(end, s);
    const QString title = rest.left(end).trimmed();
    // An empty title gives nullopt, so NewTitle goes on to its next key word.
    if (title.isEmpty()) return std::nullopt;
    return title;
}

// true / false when the text asks to show or hide one of the words, else nullopt.
std::optional<bool> ShowFlag(const QString& text, const QString& wordClass) {
    const Lexicon& lex = Lexicon::Builtin();
    const QStringList hide = lex.Words(u"hide-verb"_s);
    const QStringList show = lex.Words(u"show-verb"_s);
    const auto endsWithAny = [](QStringView s, const QStringList& words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& w) { return s.endsWith(w); });
    };
    const auto startsWithAny = [](QStringView s, const QStringList& words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& w) { return s.startsWith(w); });
    };
    static const QRegularExpression stop(u"[，,。；;！!？?\\n]"_s);
    for (const QString& word : lex.Words(wordClass)) {
        // Only the first place each word appears is judged.
        const qsizetype at = text.indexOf(word);
        if (at < 0) continue;
        const QString before = text.left(at);
        // Hide verbs are checked before show verbs right in front of the word, so "隐藏" wins when
        // both lists could match.
        for (const QString& h : hide)
            if (before.endsWith(h) || before.endsWith(h + u"所有"_s) ||
                before.endsWith(h + u"上面的"_s))
                return false;
        for (const QString& s : show)
            if (before.endsWith(s) || before.endsWith(s + u"出"_s) ||
                before.endsWith(s + u"具体"_s))
                return true;
        // "每根柱子上标一下占比", "显示各自的占比", "用百分比显示": a verb a few words before
        // the word in its clause, or "用"/"换成" before it.
        const QStringView clause = QStringView(before).mid(before.lastIndexOf(stop) + 1);
        // Only the last eight characters of the clause count as "a few words before". Show verbs
        // of one character are left out of this search.
        const QStringView near = clause.right(8);
        static const QRegularExpression shownAs(u"(?:用|以|按|换成|改成|变成|显示成|改为)$"_s);
        if (!endsWithAny(clause, hide) && !clause.contains(u'不') &&
            (shownAs.match(clause).hasMatch() ||
             std::any_of(show.begin(), show.end(),
                         [&](const QString& s) { return s.size() >= 2 && near.contains(s); }) ||
             near.contains(u"标一下"_s) || near.contains(u"标下"_s)))
            return true;
        // "把数字标出来", "把百分比也显示出来", "把百分比去掉": the verb after the word.
        QStringView after = QStringView(text).mid(at + word.size()).trimmed();
        // Fillers such as "也" in "百分比也显示" are dropped, so the verb right after them is seen.
        while (!after.isEmpty() && QStringView(u"也都给就").contains(after.front()))
            after = after.mid(1);
        // "把" or a shown-as verb makes the word the object, and only then can a hide verb after it
        // hide it.
        const bool named = clause.contains(u'把') || shownAs.match(clause).hasMatch();
        if (named && startsWithAny(after, hide)) return false;
        // ("各组占比也标一下": a verb right after the word shows it.)
        if ((named || !startsWithAny(after, {u"加"_s, u"带"_s})) &&
            (startsWithAny(after, show) || after.startsWith(u"标"_s)))
            return true;
    }
    // Reached when no word of the class appears, or when no verb around any of them decides.
    return std::nullopt;
}

}  // namespace

// The type named last wins. In "先画柱形图，再改成折线图", "柱形图" is at 2 and "折线图" at 9, so the result is
// "line".
QString ChartTypeIn(const QString& text) {
    qsizetype best = -1;
    QString type;
    for (const WordValue& w : kTypeWords) {
        const qsizetype at = text.lastIndexOf(QString::fromUtf16(w.text));
        // "曲线图" also holds "线图": the longer word at the same place wins.
        if (at > best || (at >= 0 && at == best - 1)) {
            best = at;
            type = QString::fromUtf16(w.value);
        }
    }
    return type;
}

Order SortOrder(const QString& text, bool bareSorts) {
    // Ascending is checked first, so a text naming both orders sorts ascending. A plain "排序"
    // counts only when bareSorts is set.
    if (HasWordOf(u"sort-ascending"_s, text)) return Order::Ascending;
    if (HasWordOf(u"sort-descending"_s, text)) return Order::Descending;
    if (bareSorts && HasWordOf(u"sort-plain"_s, text)) return Order::Descending;
    // "按次数排个序" in a first ask: by the figures, largest first (not "按年份排序").
    static const QRegularExpression byFigure(u"按(\\S{0,6}?)排(?:个|一下)?序"_s);
    static const QRegularExpression byOrder(u"年|月|日|时间|季度|顺序|名|拼音|字母|编号"_s);
    // "按次数排个序" captures "次数" and sorts descending. "按年份排序" captures "年份", which holds "年", so the
    // order stays None.
    if (const QRegularExpressionMatch m = byFigure.match(text);
        m.hasMatch() && !m.captured(1).contains(byOrder))
        return Order::Descending;
    return Order::None;
}

void SortBy(ChartData& d, Order order) {
    if (d.series.isEmpty() || order == Order::None) return;
    // The permutation is sized by the labels. Values missing from a short series sort and fill as
    // 0.
    QList<qsizetype> index(d.labels.size());
    std::iota(index.begin(), index.end(), 0);
    const QList<double>& key = d.series.first().values;
    // A stable sort keeps tied items in their old order. Labels A, B, C with values 3, 5, 3 sorted
    // descending give B, A, C.
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        const double x = a < key.size() ? key[a] : 0;
        const double y = b < key.size() ? key[b] : 0;
        return order == Order::Ascending ? x < y : x > y;
    });
    QStringList labels;
    for (const qsizetype i : index) labels.append(d.labels[i]);
    d.labels = labels;
    for (Series& s : d.series) {
        QList<double> values;
        // Every series is reordered by the same permutation and padded with 0 to the label count.
        for (const qsizetype i : index) values.append(i < s.values.size() ? s.values[i] : 0);
        s.values = values;
    }
}

std::optional<QString> NewTitle(const QString& text) {
    // The first verb that prefixes the text is taken, so the longer forms come before "为", "叫" and
    // "写".
    static const QStringList verbs =
        u"改为 改成 换成 变成 设为 设置为 修改为 更改为 改叫 叫做 叫 写成 写 为 是 ： :"_s.split(
            u' ');
    // Only the first "标题" and the first "题目" are tried, in that order.
    for (const QString& key : {u"标题"_s, u"题目"_s}) {
        const qsizetype at = text.indexOf(key);
        if (at < 0) continue;
        QString rest = text.mid(at + key.size()).trimmed();
        // "标题就叫…", "标题还是用…"
        static const QRegularExpression filler(u"^(?:就|也|还是|可以|要)"_s);
        // Only one filler word at the start is removed.
        rest.remove(filler);
        const auto verb = std::find_if(verbs.begin(), verbs.end(),
                                       [&](const QString& v) { return rest.startsWith(v); });
        // "标题“…”": a quoted title needs no verb.
        const bool quoted = !rest.isEmpty() && QStringView(u"“\"「《‘").contains(rest.front());
        if (verb == verbs.end() && !quoted) continue;
        const qsizetype skip = verb == verbs.end() ? 0 : verb->size();
        // "标题改为“月度销量”" leaves "改为“月度销量”". The verb "改为" is skipped, and TitleAfter returns "月度销量".
        if (std::optional<QString> title = TitleAfter(rest.mid(skip).trimmed())) return title;
    }
    return std::nullopt;
}

std::optional<QStringList> NewColors(const QString& text) {
    // Without "色" no colour wish is looked for at all.
    if (!text.contains(u'色')) return std::nullopt;
    if (ContainsAny(text,
                    {u"不同颜色", u"不同的颜色", u"各种颜色", u"多种颜色", u"彩色", u"默认颜色"}))
        return QStringList{};
    QList<std::pair<qsizetype, QString>> found;
    // Only clauses that speak of colour: "红玫瑰260枝，…，柱子用红色" wants red alone.
    static const QRegularExpression clause(u"[^，,。；;：:\\n]*色[^，,。；;：:\\n]*"_s);
    // The mask keeps the same length as the text, so match positions still order the colours as
    // written. Only clauses containing "色" are copied in.
    QString rest(text.size(), u'\x01');
    for (auto it = clause.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        rest.replace(m.capturedStart(), m.capturedLength(), m.captured());
    }
    for (const WordValue& w : kColorWords) {
        const QString word = QString::fromUtf16(w.text);
        for (qsizetype at = rest.indexOf(word); at >= 0; at = rest.indexOf(word, at + 1)) {
            found.append({at, QString::fromUtf16(w.value)});
            rest.replace(at, word.size(), QString(word.size(), u'\x01'));
        }
    }
    // When colour is spoken of but no colour word is found, as in "换个颜色", the other palette is
    // returned.
    if (found.isEmpty())
        return ContainsAny(text, {u"颜色", u"配色", u"色彩"}) ? std::optional(kOtherPalette)
                                                              : std::nullopt;
    // Sorting by position gives the colours in the order written. A colour named twice stays
    // twice.
    std::sort(found.begin(), found.end());
    QStringList colors;
    for (const auto& f : found) colors.append(f.second);
    return colors;
}

std::optional<bool> ShowPercent(const QString& text) {
    return ShowFlag(text, u"percent-word"_s);
}

std::optional<bool> ShowValues(const QString& text) {
    return ShowFlag(text, u"value-word"_s);
}

Wishes WishesIn(const QString& text, bool followUp) {
    Wishes w;
    // In a follow-up, a bare "排序" counts as a wish.
    w.order = SortOrder(text, followUp);
    w.title = NewTitle(text);
    w.colors = NewColors(text);
    w.showPercent = ShowPercent(text);
    w.showValues = ShowValues(text);
    return w;
}

void ApplyWishes(ChartData& d, const Wishes& w) {
    // Sorting runs before the other fields are set and does nothing for Order::None.
    SortBy(d, w.order);
    if (w.title) d.title = *w.title;
    if (w.colors) d.colors = *w.colors;
    // A nullopt wish leaves the chart's own setting as it was.
    if (w.showPercent) d.showPercent = w.showPercent;
    if (w.showValues) d.showValues = w.showValues;
}

}  // namespace shb::host::engine

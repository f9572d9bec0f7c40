#include "FollowUp.h"

#include "Extract.h"

#include <algorithm>
#include <numeric>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

struct Word {
    const char16_t* text;
    const char16_t* value;
};

constexpr Word kTypeWords[] = {
    {u"柱形图", u"bar"},  {u"柱状图", u"bar"},  {u"条形图", u"bar"},  {u"柱图", u"bar"},
    {u"直方图", u"bar"},  {u"曲线图", u"line"}, {u"折线图", u"line"}, {u"线图", u"line"},
    {u"趋势图", u"line"}, {u"饼图", u"pie"},    {u"饼状图", u"pie"},  {u"扇形图", u"pie"},
};

constexpr Word kColorWords[] = {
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

// The text after "标题改为" and the like, without quotes; nullopt when no title is given.
std::optional<QString> NewTitle(const QString& text) {
    static const QStringList verbs =
        u"改为 改成 换成 变成 设为 设置为 修改为 更改为 改叫 叫做 叫 为 是 ： :"_s.split(u' ');
    for (const QString& key : {u"标题"_s, u"题目"_s}) {
        const qsizetype at = text.indexOf(key);
        if (at < 0) continue;
        QString rest = text.mid(at + key.size()).trimmed();
        const auto verb = std::find_if(verbs.begin(), verbs.end(),
                                       [&](const QString& v) { return rest.startsWith(v); });
        if (verb == verbs.end()) continue;
        rest = rest.mid(verb->size()).trimmed();
        for (const auto& [open, close] :
             {std::pair{u'“', u'”'}, std::pair{u'"', u'"'}, std::pair{u'「', u'」'},
              std::pair{u'《', u'》'}, std::pair{u'‘', u'’'}}) {
            if (rest.startsWith(open)) {
                const qsizetype end = rest.indexOf(close, 1);
                return rest.mid(1, end < 0 ? -1 : end - 1).trimmed();
            }
        }
        // Up to the next request.
        qsizetype end = rest.size();
        for (const QString& stop :
             {u"\n"_s, u"，"_s, u"。"_s, u"；"_s, u","_s, u";"_s, u"并"_s, u"然后"_s})
            if (const qsizetype s = rest.indexOf(stop); s >= 0) end = std::min(end, s);
        const QString title = rest.left(end).trimmed();
        if (!title.isEmpty()) return title;
    }
    return std::nullopt;
}

std::optional<QStringList> NewColors(const QString& text) {
    if (!text.contains(u'色')) return std::nullopt;
    if (ContainsAny(text,
                    {u"不同颜色", u"不同的颜色", u"各种颜色", u"多种颜色", u"彩色", u"默认颜色"}))
        return QStringList{};
    QList<std::pair<qsizetype, QString>> found;
    QString rest = text;
    for (const Word& w : kColorWords) {
        const QString word = QString::fromUtf16(w.text);
        for (qsizetype at = rest.indexOf(word); at >= 0; at = rest.indexOf(word, at + 1)) {
            found.append({at, QString::fromUtf16(w.value)});
            rest.replace(at, word.size(), QString(word.size(), u'\x01'));
        }
    }
    if (found.isEmpty())
        return ContainsAny(text, {u"颜色", u"配色", u"色彩"}) ? std::optional(kOtherPalette)
                                                              : std::nullopt;
    std::sort(found.begin(), found.end());
    QStringList colors;
    for (const auto& f : found) colors.append(f.second);
    return colors;
}

// true / false when the text asks to show or hide one of the words, else nullopt.
std::optional<bool> ShowFlag(const QString& text, std::initializer_list<const char16_t*> words) {
    static const QStringList hide =
        u"不显示 不要显示 隐藏 去掉 删除 删掉 不要 取消 关闭 不用"_s.split(u' ');
    static const QStringList show =
        u"显示 标出 标上 标注 加上 加 带上 写上 显示出 标明 注明 要有"_s.split(u' ');
    for (const char16_t* w : words) {
        const QString word = QString::fromUtf16(w);
        const qsizetype at = text.indexOf(word);
        if (at < 0) continue;
        const QString before = text.left(at);
        for (const QString& h : hide)
            if (before.endsWith(h) || before.endsWith(h + u"所有"_s) ||
                before.endsWith(h + u"上面的"_s))
                return false;
        for (const QString& s : show)
            if (before.endsWith(s) || before.endsWith(s + u"出"_s) ||
                before.endsWith(s + u"具体"_s))
                return true;
    }
    return std::nullopt;
}

enum class Order { None, Descending, Ascending };

Order SortOrder(const QString& text) {
    if (ContainsAny(text, {u"从小到大", u"由小到大", u"升序", u"从低到高", u"由低到高", u"从少到多",
                           u"由少到多"}))
        return Order::Ascending;
    if (ContainsAny(text, {u"从大到小", u"由大到小", u"降序", u"从高到低", u"由高到低", u"从多到少",
                           u"由多到少", u"排序", u"排列"}))
        return Order::Descending;
    return Order::None;
}

void SortBy(ChartData& d, Order order) {
    if (d.series.isEmpty()) return;
    QList<qsizetype> index(d.labels.size());
    std::iota(index.begin(), index.end(), 0);
    const QList<double>& key = d.series.first().values;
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
        for (const qsizetype i : index) values.append(i < s.values.size() ? s.values[i] : 0);
        s.values = values;
    }
}

// The existing labels named in the text, longest first.
QList<qsizetype> NamedLabels(const ChartData& d, const QString& text) {
    QList<qsizetype> index;
    for (qsizetype i = 0; i < d.labels.size(); ++i)
        if (!d.labels[i].isEmpty() && text.contains(d.labels[i])) index.append(i);
    std::sort(index.begin(), index.end(),
              [&](qsizetype a, qsizetype b) { return d.labels[a].size() > d.labels[b].size(); });
    return index;
}

// "把苹果改成150": new values for labels the chart already has.
bool SetValues(ChartData& d, const QString& text) {
    static const QStringList verbs =
        u"改成 改为 调整为 调整成 变成 变为 更新为 修改为 换成 设为 应该是 应为 是"_s.split(u' ');
    bool changed = false;
    for (const qsizetype i : NamedLabels(d, text)) {
        const qsizetype at = text.indexOf(d.labels[i]) + d.labels[i].size();
        QString rest = text.mid(at);
        for (const QString& prefix :
             {u"的数值"_s, u"的数据"_s, u"的值"_s, u"的销量"_s, u"的"_s, u"数据"_s})
            if (rest.startsWith(prefix)) {
                rest = rest.mid(prefix.size());
                break;
            }
        const auto verb = std::find_if(verbs.begin(), verbs.end(),
                                       [&](const QString& v) { return rest.startsWith(v); });
        if (verb == verbs.end()) continue;
        rest = rest.mid(verb->size()).trimmed();
        qsizetype end = 0;
        while (end < rest.size() &&
               (rest[end].isDigit() || QStringView(u".,-负").contains(rest[end])))
            ++end;
        if (const std::optional<double> v = ParseNumberText(rest.left(end));
            v && !d.series.isEmpty()) {
            QList<double>& values = d.series.first().values;
            if (i < values.size()) {
                values[i] = *v;
                changed = true;
            }
        }
    }
    return changed;
}

bool RemoveItems(ChartData& d, const QString& text) {
    static const QStringList verbs = u"删除 删掉 去掉 去除 拿掉 不要 移除"_s.split(u' ');
    QList<qsizetype> gone;
    for (const qsizetype i : NamedLabels(d, text)) {
        const QString before = text.left(text.indexOf(d.labels[i]));
        if (std::any_of(verbs.begin(), verbs.end(),
                        [&](const QString& v) { return before.contains(v); }))
            gone.append(i);
    }
    std::sort(gone.rbegin(), gone.rend());
    for (const qsizetype i : gone) {
        d.labels.removeAt(i);
        for (Series& s : d.series)
            if (i < s.values.size()) s.values.removeAt(i);
    }
    return !gone.isEmpty();
}

// "再加上橘子 60": items appended to a one-series chart.
bool AddItems(ChartData& d, const QString& text) {
    static const QStringList verbs = u"增加 添加 加上 再加 补充 新增 加入 追加"_s.split(u' ');
    for (const QString& v : verbs) {
        const qsizetype at = text.indexOf(v);
        if (at < 0) continue;
        const ChartData extra = ExtractChartData(text.mid(at + v.size()));
        if (extra.IsEmpty() || d.series.size() != 1) return false;
        for (qsizetype i = 0; i < extra.labels.size(); ++i) {
            QString label = extra.labels[i];
            for (const QString& filler : {u"一项"_s, u"一个"_s, u"一组"_s})
                if (label.startsWith(filler) && label.size() > filler.size())
                    label = label.mid(filler.size());
            d.labels.append(label);
            d.series.first().values.append(extra.series.first().values.value(i));
        }
        return true;
    }
    return false;
}

}  // namespace

QString MentionedType(const QString& text) {
    qsizetype best = -1;
    QString type;
    for (const Word& w : kTypeWords) {
        const qsizetype at = text.lastIndexOf(QString::fromUtf16(w.text));
        // "曲线图" also holds "线图": the longer word at the same place wins.
        if (at > best || (at >= 0 && at == best - 1)) {
            best = at;
            type = QString::fromUtf16(w.value);
        }
    }
    return type;
}

FollowUp ApplyFollowUp(const ChartData& current, const QString& request) {
    const QString text = request.trimmed();
    FollowUp result;
    ChartData d = current;
    bool understood = false;

    const QString type = MentionedType(text);
    const ChartData own = ExtractChartData(text);
    const bool ownData = own.labels.size() >= 2 && NamedLabels(current, text).size() < 2;
    if (!type.isEmpty() && ownData) {
        result.kind = FollowUp::Kind::NewData;
        result.data = own;
        result.data.type = type;
        return result;
    }
    if (SetValues(d, text)) understood = true;
    if (RemoveItems(d, text)) understood = true;
    if (!understood && AddItems(d, text)) understood = true;
    if (const Order order = SortOrder(text); order != Order::None) {
        SortBy(d, order);
        understood = true;
    }
    if (!type.isEmpty()) {
        d.type = type;
        understood = true;
    }
    if (const std::optional<QString> title = NewTitle(text)) {
        d.title = *title;
        understood = true;
    }
    if (const std::optional<QStringList> colors = NewColors(text)) {
        d.colors = *colors;
        understood = true;
    }
    if (const std::optional<bool> show = ShowFlag(text, {u"百分比", u"占比", u"百分数", u"比例"})) {
        d.showPercent = show;
        understood = true;
    }
    if (const std::optional<bool> show =
            ShowFlag(text, {u"数值", u"数据", u"数字", u"数量", u"标签", u"值"})) {
        d.showValues = show;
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

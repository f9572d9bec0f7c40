#include "FollowUp.h"

#include "Extract.h"
#include "engine/Wishes.h"

#include <algorithm>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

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
    return engine::ChartTypeIn(text);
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

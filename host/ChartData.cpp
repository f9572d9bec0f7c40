/*
 * Writes ChartData as compact JSON by hand, so the member order stays fixed, and reads it back
 * through QJsonDocument. FindChartDataBlock finds the content of the <script> tag carrying
 * "chart-data" in a page. ChartDataFromPage and ReplaceChartData then read or swap only that
 * content and leave the rest of the page as it was.
 */
#include "ChartData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

void AppendString(QString& out, const QString& text) {
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += u"\\\""_s;
                break;
            case '\\':
                out += u"\\\\"_s;
                break;
            case '\n':
                out += u"\\n"_s;
                break;
            case '\r':
                out += u"\\r"_s;
                break;
            case '\t':
                out += u"\\t"_s;
                break;
            default:
                if (c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'&' ||
                    c.unicode() == 0x2028 || c.unicode() == 0x2029)
                    out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
                else
                    out += c;
        }
    }
    out += u'"';
}

void AppendNumber(QString& out, double v) {
    // JSON has no NaN or infinity, so those values are written as 0. With 15 significant digits
    // 0.1 stays "0.1" and 1e20 becomes "1e+20".
    if (!std::isfinite(v)) v = 0;
    out += QString::number(v, 'g', 15);
}

void AppendStringArray(QString& out, const QStringList& items) {
    out += u'[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i) out += u',';
        AppendString(out, items[i]);
    }
    out += u']';
}

void AppendMember(QString& out, const char16_t* name) {
    // Starts with the separating comma, so it can only follow a member that is already written;
    // "type" always comes first for this reason.
    out += u",\""_s + QString::fromUtf16(name) + u"\":"_s;
}

QStringList StringList(const QJsonValue& v) {
    QStringList list;
    for (const QJsonValue& item : v.toArray())
        list.append(item.isDouble() ? QString::number(item.toDouble(), 'g', 15) : item.toString());
    return list;
}

std::optional<bool> OptionalBool(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    // A missing member and a non-boolean one (such as 1) both read as unset.
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

qsizetype IndexOfCaseless(const QString& text, const QString& what, qsizetype from) {
    return text.indexOf(what, from, Qt::CaseInsensitive);
}

}  // namespace

QString ChartDataToJson(const ChartData& data) {
    QString out;
    // Only a capacity guess sized by the label count; the output is not limited by it.
    out.reserve(256 + data.labels.size() * 24);
    out += u"{\"type\":"_s;
    AppendString(out, data.type);
    AppendMember(out, u"title");
    AppendString(out, data.title);
    // An empty subtitle, empty colours and unset flags are left out. Reading back restores them as
    // empty or unset, so a round trip keeps the data equal.
    if (!data.subtitle.isEmpty()) {
        AppendMember(out, u"subtitle");
        AppendString(out, data.subtitle);
    }
    AppendMember(out, u"unit");
    AppendString(out, data.unit);
    AppendMember(out, u"labels");
    AppendStringArray(out, data.labels);
    AppendMember(out, u"series");
    out += u'[';
    for (qsizetype i = 0; i < data.series.size(); ++i) {
        if (i) out += u',';
        out += u"{\"name\":"_s;
        AppendString(out, data.series[i].name);
        out += u",\"values\":["_s;
        for (qsizetype j = 0; j < data.series[i].values.size(); ++j) {
            if (j) out += u',';
            AppendNumber(out, data.series[i].values[j]);
        }
        out += u"]}"_s;
    }
    out += u']';
    if (!data.colors.isEmpty()) {
        AppendMember(out, u"colors");
        AppendStringArray(out, data.colors);
    }
    if (data.showValues) {
        AppendMember(out, u"showValues");
        out += *data.showValues ? u"true"_s : u"false"_s;
    }
    if (data.showPercent) {
        AppendMember(out, u"showPercent");
        out += *data.showPercent ? u"true"_s : u"false"_s;
    }
    out += u'}';
    return out;
}

std::optional<ChartData> ChartDataFromJson(const QString& json) {
    // The program's file view puts ideographic spaces after line breaks.
    QString text = json;
    text.replace(QChar(0x3000), u' ');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    // Only "labels" and "series" are required. The other members fall back to defaults: "bar" for
    // a missing or non-string type, empty strings, empty lists and unset flags.
    if (!o.value(u"labels"_s).isArray() || !o.value(u"series"_s).isArray()) return std::nullopt;
    ChartData data;
    data.type = o.value(u"type"_s).toString(u"bar"_s);
    data.title = o.value(u"title"_s).toString();
    data.subtitle = o.value(u"subtitle"_s).toString();
    data.unit = o.value(u"unit"_s).toString();
    data.labels = StringList(o.value(u"labels"_s));
    for (const QJsonValue& s : o.value(u"series"_s).toArray()) {
        Series series;
        series.name = s.toObject().value(u"name"_s).toString();
        // A series entry that is not an object gives an empty name and no values. A value that is
        // not a number counts as 0.
        for (const QJsonValue& v : s.toObject().value(u"values"_s).toArray())
            series.values.append(v.toDouble());
        data.series.append(series);
    }
    data.colors = StringList(o.value(u"colors"_s));
    data.showValues = OptionalBool(o, u"showValues"_s);
    data.showPercent = OptionalBool(o, u"showPercent"_s);
    return data;
}

std::optional<BlockRange> FindChartDataBlock(const QString& html) {
    qsizetype from = 0;
    while (true) {
        const qsizetype id = html.indexOf(u"chart-data"_s, from);
        if (id < 0) return std::nullopt;
        // 10 is the length of "chart-data", so the next search starts after this match.
        from = id + 10;
        const qsizetype open = html.lastIndexOf(u'<', id);
        const qsizetype close = html.indexOf(u'>', id);
        // The match lies inside a tag only when the nearest '<' before it has no '>' between them
        // and a '>' follows it.
        if (open < 0 || close < 0 || html.indexOf(u'>', open) < id)
            continue;  // the words outside a tag
        if (html.mid(open, 7).compare(u"<script"_s, Qt::CaseInsensitive) != 0) continue;
        // The content ends at the first "</script", in any case, after the tag. Without one the
        // search stops with nullopt instead of trying later matches.
        const qsizetype end = IndexOfCaseless(html, u"</script"_s, close + 1);
        if (end < 0) return std::nullopt;
        return BlockRange{close + 1, end};
    }
}

std::optional<ChartData> ChartDataFromPage(const QString& html) {
    const std::optional<BlockRange> block = FindChartDataBlock(html);
    if (!block) return std::nullopt;
    return ChartDataFromJson(html.mid(block->start, block->end - block->start));
}

std::optional<QString> ReplaceChartData(const QString& html, const ChartData& data) {
    const std::optional<BlockRange> block = FindChartDataBlock(html);
    if (!block) return std::nullopt;
    QString page = html;
    page.replace(block->start, block->end - block->start, ChartDataToJson(data));
    return page;
}

}  // namespace shb::host

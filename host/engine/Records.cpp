/*
 * Turns a parsed literal (Value) into Records, a table of named columns whose rows each hold one
 * Cell per field. RecordsOf sends lists to FromList and objects to FromObject. FromObject tries
 * these shapes in order: a chart-style series list, equal-length lists beside scalars, one nested
 * structure (read again through RecordsOf and named by NamedBy), lists as columns, and finally one
 * row per key. Every value passes through CellOf, which also reads figures written as text along
 * with their unit. FieldIndex grows every existing row whenever a field is added, so rows stay
 * aligned with fields.
 */
#include "Records.h"

#include "Lexicon.h"
#include "ProseParts.h"

#include <QRegularExpression>
#include <QSet>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

Cell CellOf(const Value& v) {
    Cell c;
    // Only text is trimmed; a number value keeps its text as it came.
    c.text = v.kind == Value::Kind::Text ? v.text.trimmed() : v.text;
    if (v.kind == Value::Kind::Number) c.number = v.number;
    if (v.kind == Value::Kind::Text) {
        // "1,280", "42%", "-17.6℃", "3.5 万元": a figure written as text, with its unit.
        static const QRegularExpression figure(
            uR"(^([-+]?\d[\d,]*(?:\.\d+)?)\s*(%|[^\d\s.,:：/\-]{1,4})?$)"_s);
        // The pattern is a signed figure with comma groups and decimals, then "%" or up to four
        // characters that are not digits, spaces or the marks , . : ： / -.
        const QRegularExpressionMatch m = figure.match(c.text);
        bool ok = false;
        // With no match, or a figure that fails to parse, ok stays false and the cell stays text
        // only.
        const double n = m.hasMatch() ? m.captured(1).remove(u',').toDouble(&ok) : 0;
        // A year stays a figure too: the field as a whole says which it is. "1号线",
        // "3班", "A档" name things.
        const bool name = !m.captured(2).isEmpty() &&
                          prose::MatchAny(m.captured(2), 0, prose::kLabelSuffixes) > 0;
        // A unit that is a label suffix, or a period text with a unit, keeps the cell as words.
        // For example, "2021年" matches with unit "年" and IsPeriodText is true, so it stays text,
        // while "2021" becomes the figure 2021.
        if (ok && !name && (!IsPeriodText(c.text) || m.captured(2).isEmpty())) {
            c.number = n;
            c.unit = m.captured(2);
        }
    }
    return c;
}

// Goes through CellOf so the text is trimmed and read for a figure the same way.
Cell TextCell(const QString& text) {
    Value v;
    v.kind = Value::Kind::Text;
    v.text = text;
    return CellOf(v);
}

// A zero figure counts as filled because only the optional's presence is tested.
bool Filled(const Cell& c) {
    return !c.text.isEmpty() || c.number.has_value();
}

// A repeated name reuses the first column with that name. A new name appends one empty cell to
// every row so far.
qsizetype FieldIndex(Records& r, const QString& name) {
    qsizetype i = r.fields.indexOf(name);
    if (i >= 0) return i;
    r.fields.append(name);
    for (QList<Cell>& row : r.rows) row.append(Cell{});
    return r.fields.size() - 1;
}

namespace {

// FieldIndex may add a field while the loop runs, so the row is resized after each call. A later
// cell with the same name overwrites an earlier one.
void AddRow(Records& r, const QList<std::pair<QString, Cell>>& cells) {
    QList<Cell> row(r.fields.size());
    for (const auto& [name, cell] : cells) {
        const qsizetype i = FieldIndex(r, name);
        row.resize(r.fields.size());
        row[i] = cell;
    }
    r.rows.append(row);
}

// This is true for an empty list, so an empty literal list takes FromList's object branch and
// yields empty Records.
bool AllOf(const QList<Value>& items, Value::Kind kind) {
    return std::all_of(items.begin(), items.end(), [&](const Value& v) { return v.kind == kind; });
}

// [{"region":"北美","sales":5000}, …] or [["地区","销量"],["北美",5000], …]
std::optional<Records> FromList(const Value& list) {
    Records r;
    // Each object is one row. Its non-scalar values are dropped, and keys first seen in later
    // objects become new columns.
    if (AllOf(list.items, Value::Kind::Object)) {
        for (const Value& item : list.items) {
            QList<std::pair<QString, Cell>> cells;
            for (const auto& [key, v] : item.fields)
                if (v.IsScalar()) cells.append({key, CellOf(v)});
            AddRow(r, cells);
        }
        return r;
    }
    // A list of lists needs at least two inner lists; any other mix is no known shape.
    if (!AllOf(list.items, Value::Kind::List) || list.items.size() < 2) return std::nullopt;
    const QList<Value>& first = list.items.first().items;
    // The first inner list is a header only if none of its items is a Number. ["地区","销量"] names
    // the columns, while ["北美",5000] is data and leaves all fields "".
    const bool header = std::none_of(first.begin(), first.end(),
                                     [](const Value& v) { return v.kind == Value::Kind::Number; });
    for (qsizetype i = 0; i < first.size(); ++i)
        r.fields.append(header ? first[i].text : QString());
    for (qsizetype k = header ? 1 : 0; k < list.items.size(); ++k) {
        QList<Cell> row;
        for (const Value& v : list.items[k].items) row.append(CellOf(v));
        // The first inner list fixes the column count: longer rows are cut and shorter ones are
        // padded with empty cells.
        row.resize(r.fields.size());
        r.rows.append(row);
    }
    return r;
}

// {"name": "预算", "data": [50, 60]}: a series told as a name and its figures.
std::optional<std::pair<QString, QList<Value>>> NamedFigures(const Value& v) {
    if (v.kind != Value::Kind::Object) return std::nullopt;
    QString name;
    const QList<Value>* figures = nullptr;
    for (const auto& [key, x] : v.fields) {
        static const QStringList nameKeys{u"label"_s, u"name"_s, u"名称"_s, u"系列"_s};
        // The first text becomes the name, but a text under a name key replaces it. For figures,
        // the last non-empty all-number list wins.
        if (x.kind == Value::Kind::Text && (name.isEmpty() || nameKeys.contains(key.toLower())))
            name = x.text;
        if (x.kind == Value::Kind::List && !x.items.isEmpty() &&
            AllOf(x.items, Value::Kind::Number))
            figures = &x.items;
    }
    if (!figures) return std::nullopt;
    return std::pair{name, *figures};
}

// The scalars of a list as long as n, at the top or one level down ({"xAxis": {"data": […]}}).
const QList<Value>* ScalarList(const Value& object, qsizetype n) {
    for (const auto& [key, x] : object.fields) {
        // The search is depth-first in field order and returns the first list of exactly n
        // scalars. It only recurses into objects, never into lists.
        if (x.kind == Value::Kind::List && x.items.size() == n &&
            std::all_of(x.items.begin(), x.items.end(),
                        [](const Value& i) { return i.IsScalar(); }))
            return &x.items;
        if (x.kind == Value::Kind::Object)
            if (const QList<Value>* inner = ScalarList(x, n)) return inner;
    }
    return nullptr;
}

// {"labels": ["1月", …], "datasets": [{"label": "预算", "data": [50, …]}, …]} as chart
// libraries take it: names of the items beside a list of named series.
std::optional<Records> FromSeriesList(const Value& object) {
    for (const auto& [key, x] : object.fields) {
        if (x.kind != Value::Kind::List || x.items.isEmpty()) continue;
        QList<std::pair<QString, QList<Value>>> series;
        for (const Value& item : x.items)
            if (auto s = NamedFigures(item)) series.append(*s);
        // Every item of this list must be a named series, otherwise the next field is tried.
        if (series.size() != x.items.size()) continue;
        // The first series sets the row count: longer series are cut and shorter ones leave empty
        // cells.
        const qsizetype n = series.first().second.size();
        const QList<Value>* labels = ScalarList(object, n);
        if (!labels) continue;
        Records r;
        r.fields.append(QString());
        for (const auto& s : series) r.fields.append(s.first);
        for (qsizetype i = 0; i < n; ++i) {
            // The label cell is kept as plain text, so "2021" stays a label and is not read as a
            // figure.
            QList<Cell> row{Cell{std::nullopt, (*labels)[i].text, {}}};
            for (const auto& s : series)
                row.append(i < s.second.size() ? CellOf(s.second[i]) : Cell{});
            r.rows.append(row);
        }
        return r;
    }
    return std::nullopt;
}

// {"occupancy": {"1月": 62, …}}: one unnamed column of figures takes the key that holds
// it, unless the key only says "data".
Records NamedBy(Records r, const QString& key) {
    static const QStringList containers = {u"data"_s,   u"数据"_s,    u"values"_s,  u"value"_s,
                                           u"items"_s,  u"list"_s,    u"records"_s, u"rows"_s,
                                           u"result"_s, u"results"_s, u"series"_s,  u"stats"_s};
    // This applies only to exactly one label column plus one unnamed column. For example,
    // {"occupancy": {"1月": 62}} gets the fields ["", "occupancy"].
    if (r.fields.size() == 2 && r.fields[1].isEmpty() && !containers.contains(key.toLower()))
        r.fields[1] = key;
    return r;
}

// {"北美":5000, …}, {"产品A":{"Q1":5000, …}, …} or {"月份":["1月", …], "销量":[…]}
std::optional<Records> FromObject(const Value& object) {
    // The chart-library shape is checked before any other.
    if (std::optional<Records> r = FromSeriesList(object)) return r;
    Records r;
    const auto& fields = object.fields;
    const auto holds = [&](Value::Kind kind) {
        return std::all_of(fields.begin(), fields.end(),
                           [&](const auto& f) { return f.second.kind == kind; });
    };
    // {"班级":"三年二班","科目":["语文",…],"平均分":[86.5,…]}: lists side by side beside a
    // name; the lists are the columns.
    QList<std::pair<QString, Value>> lists;
    for (const auto& f : fields)
        if (f.second.kind == Value::Kind::List) lists.append(f);
    // This needs two or more lists of equal length and at least one scalar, with nothing else. The
    // call recurses on the lists alone, so the scalars are dropped and the lists become the
    // columns.
    if (lists.size() >= 2 && lists.size() < fields.size() &&
        std::all_of(lists.begin(), lists.end(),
                    [&](const auto& f) {
                        return f.second.items.size() == lists.front().second.items.size();
                    }) &&
        std::all_of(fields.begin(), fields.end(), [](const auto& f) {
            return f.second.kind == Value::Kind::List || f.second.IsScalar();
        })) {
        Value only = object;
        only.fields = lists;
        return FromObject(only);
    }
    // {"data": […]} or {"title": "门店客流", "data": […]}: the one structure inside.
    const auto nested = [](const auto& f) { return !f.second.IsScalar(); };
    // One structure among scalars, or a single field holding one. If it reads as no records, the
    // later branches are tried.
    if (std::count_if(fields.begin(), fields.end(), nested) == 1 &&
        !std::all_of(fields.begin(), fields.end(), nested)) {
        const auto inner = std::find_if(fields.begin(), fields.end(), nested);
        if (std::optional<Records> r = RecordsOf(inner->second)) return NamedBy(*r, inner->first);
    } else if (fields.size() == 1 && nested(fields.first())) {
        if (std::optional<Records> r = RecordsOf(fields.first().second))
            return NamedBy(*r, fields.first().first);
    }
    // This branch also takes an empty object and returns empty Records. Item i of each list fills
    // row i, and rows are added as a longer list needs them.
    if (holds(Value::Kind::List)) {
        for (const auto& [key, v] : fields) {
            const qsizetype col = FieldIndex(r, key);
            for (qsizetype i = 0; i < v.items.size(); ++i) {
                while (r.rows.size() <= i) r.rows.append(QList<Cell>(r.fields.size()));
                r.rows[i][col] = CellOf(v.items[i]);
            }
        }
        return r;
    }
    for (const auto& [key, v] : fields) {
        // Flags and blanks beside the figures ("active": True) are no items.
        if (v.kind == Value::Kind::Bool || v.kind == Value::Kind::Null) continue;
        // Each key becomes a row, with the key as text in the unnamed label column.
        QList<std::pair<QString, Cell>> cells{{QString(), Cell{std::nullopt, key, {}}}};
        if (v.kind == Value::Kind::Object) {
            for (const auto& [inner, x] : v.fields)
                if (x.IsScalar()) cells.append({inner, CellOf(x)});
        } else if (v.IsScalar()) {
            // The placeholder name "\x01" keeps a scalar's column apart from the "" label column
            // and from any real key.
            cells.append({u"\x01"_s, CellOf(v)});
        }
        AddRow(r, cells);
    }
    // The placeholder is cleared only after all rows are added. {"北美":5000,"欧洲":3000} ends with
    // the fields ["", ""].
    if (const qsizetype i = r.fields.indexOf(u"\x01"_s); i >= 0) r.fields[i].clear();
    return r;
}

}  // namespace

std::optional<Records> RecordsOf(const Value& literal) {
    if (literal.kind == Value::Kind::List) return FromList(literal);
    if (literal.kind == Value::Kind::Object) return FromObject(literal);
    // Scalars hold no records.
    return std::nullopt;
}

bool IsPeriodText(const QString& text) {
    // The whole trimmed text must match, case-insensitively: a year with optional month, day or
    // quarter; a quarter or half-year; a month; a weekday, ordinal week or day, clock time or day
    // of month; or an English month or weekday.
    static const QRegularExpression period(
        uR"(^(?:(?:19|20)\d\d(?:年度?|财年|赛季|学年)?(?:[-/.年]\d{1,2}月?(?:[-/.月]\d{1,2}日?)?)?(?:[QH][1-4])?)"
        uR"(|(?:(?:19|20)\d\d年?)?(?:第?[一二三四1-4１-４]季度|[QqHh][1-4]|[上下]半年))"
        uR"(|(?:(?:19|20)\d\d年)?(?:\d{1,2}|[一二三四五六七八九十]|十[一二])月份?)"
        uR"(|(?:周|星期|礼拜)[一二三四五六日天1-7]|第(?:\d{1,2}|[一二三四五六七八九十]{1,2})[周天]|\d{1,2}[:：]\d\d|\d{1,2}(?:日|号|点|时))"
        uR"(|(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*|mon|tue|wed|thu|fri|sat|sun)$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return period.match(text.trimmed()).hasMatch();
}

QString NameWithoutUnit(const QString& name, QString* unit) {
    static const QRegularExpression bracket(
        uR"(^(.*?)\s*[（(\[【]\s*(?:单位[:：]?)?\s*([^()（）\[\]【】]{1,6})\s*[)）\]】]\s*$)"_s);
    const QRegularExpressionMatch m = bracket.match(name);
    // With no bracket, or nothing before it (as in "（万元）"), the trimmed name is returned and *unit
    // is left untouched.
    if (!m.hasMatch() || m.captured(1).isEmpty()) return name.trimmed();
    // ("使用次数(本周)": when, not in what.)
    if (unit && !prose::IsWhen(m.captured(2).trimmed())) *unit = m.captured(2).trimmed();
    return m.captured(1).trimmed();
}

}  // namespace shb::host::engine

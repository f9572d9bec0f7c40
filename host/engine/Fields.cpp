// Roles of the fields of records, from weighted evidence about each field as a whole
// (its name and all its cells), never from where a row stands.
#include "Lexicon.h"
#include "Records.h"

#include <QRegularExpression>
#include <QSet>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

struct FieldEvidence {
    qsizetype index = 0;
    int filled = 0;
    int numbers = 0;
    int periods = 0;
    bool distinct = true;
    bool namedPeriod = false;
    bool namedGroup = false;
    bool namedLabel = false;

    bool IsValue() const { return filled > 0 && numbers == filled && !IsPeriod(); }
    bool IsPeriod() const { return filled > 0 && (namedPeriod || periods * 5 >= filled * 4); }
    // Weighted features for labelling the items.
    double LabelScore() const {
        return 3.0 * IsPeriod() + 2.0 * namedLabel + 1.0 * distinct - 2.5 * namedGroup -
               0.01 * double(index);
    }
};

bool NameIs(const QString& wordClass, const QString& name) {
    const Lexicon& lex = Lexicon::Builtin();
    if (lex.Is(wordClass, name)) return true;
    static const QRegularExpression joiners(u"[_\\-\\s]"_s);
    for (const QString& part : name.split(joiners, Qt::SkipEmptyParts))
        if (lex.Is(wordClass, part)) return true;
    const QString cjk = lex.FindIn(wordClass, name);
    return cjk.size() >= 2 && cjk.front().unicode() >= 0x3000;
}

FieldEvidence Evidence(const Records& r, qsizetype col) {
    FieldEvidence e;
    e.index = col;
    const QString name = NameWithoutUnit(r.fields[col], nullptr);
    e.namedPeriod = NameIs(u"period-field"_s, name);
    e.namedGroup = NameIs(u"group-field"_s, name);
    e.namedLabel = NameIs(u"label-field"_s, name);
    QSet<QString> seen;  // (until a text comes again: a long table has thousands of rows)
    seen.reserve(r.rows.size());
    for (const QList<Cell>& row : r.rows) {
        const Cell& c = row.value(col);
        if (!Filled(c)) continue;
        ++e.filled;
        if (c.number) ++e.numbers;
        if (IsPeriodText(c.text)) ++e.periods;
        if (e.distinct) {
            const qsizetype before = seen.size();
            seen.insert(c.text);
            e.distinct = seen.size() > before;
        }
    }
    return e;
}

QString CellText(const Cell& c) {
    return c.text.isEmpty() && c.number ? QString::number(*c.number, 'g', 15) : c.text;
}

// Labels from the label field (or 1, 2, …), one series per value field.
ChartData Plain(const Records& r, const FieldEvidence* label, const QList<FieldEvidence>& values) {
    ChartData d;
    for (qsizetype i = 0; i < r.rows.size(); ++i)
        d.labels.append(label ? CellText(r.rows[i][label->index]) : QString::number(i + 1));
    for (const FieldEvidence& v : values) {
        QString unit;
        Series s{NameWithoutUnit(r.fields[v.index], &unit), {}};
        if (d.unit.isEmpty()) d.unit = unit;
        // A unit every figure of the field carries ("-17.6℃", "42%") is the chart's.
        QString cellUnit = r.rows.isEmpty() ? QString() : r.rows.first()[v.index].unit;
        for (const QList<Cell>& row : r.rows) {
            s.values.append(row[v.index].number.value_or(0));
            if (row[v.index].unit != cellUnit) cellUnit.clear();
        }
        if (!cellUnit.isEmpty() && d.unit.isEmpty()) d.unit = cellUnit;
        d.series.append(s);
    }
    return d;
}

// One series per group: {"月份":"1月","门店":"A","销量":5} rows.
ChartData Pivot(const Records& r, const FieldEvidence& label, const FieldEvidence& group,
                const FieldEvidence& value) {
    ChartData d;
    QStringList groups;
    for (const QList<Cell>& row : r.rows) {
        const QString l = CellText(row[label.index]);
        const QString g = CellText(row[group.index]);
        if (!d.labels.contains(l)) d.labels.append(l);
        if (!groups.contains(g)) groups.append(g);
    }
    NameWithoutUnit(r.fields[value.index], &d.unit);
    for (const QString& g : groups) d.series.append(Series{g, QList<double>(d.labels.size())});
    for (const QList<Cell>& row : r.rows)
        d.series[groups.indexOf(CellText(row[group.index]))]
            .values[d.labels.indexOf(CellText(row[label.index]))] =
            row[value.index].number.value_or(0);
    return d;
}

}  // namespace

ChartData ChartFromRecords(const Records& r) {
    QList<FieldEvidence> values;
    QList<FieldEvidence> others;
    for (qsizetype col = 0; col < r.fields.size(); ++col) {
        const FieldEvidence e = Evidence(r, col);
        if (e.IsValue())
            values.append(e);
        else if (e.filled > 0)
            others.append(e);
    }
    if (values.isEmpty() || r.rows.isEmpty()) return {};
    // {"补给站": "5公里", "消耗": 3200}: with no field of names, figures written with their
    // unit as text beside plain figures name the items.
    const auto unitInEvery = [&](const FieldEvidence& e, bool with) {
        return std::all_of(r.rows.begin(), r.rows.end(), [&](const QList<Cell>& row) {
            return row.value(e.index).unit.isEmpty() != with;
        });
    };
    if (others.isEmpty() && values.size() >= 2) {
        const auto named = std::find_if(values.begin(), values.end(), [&](const FieldEvidence& e) {
            return e.distinct && unitInEvery(e, true);
        });
        const auto plain = std::count_if(values.begin(), values.end(), [&](const FieldEvidence& e) {
            return unitInEvery(e, false);
        });
        if (named != values.end() && plain == values.size() - 1) {
            others.append(*named);
            values.erase(named);
        }
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const FieldEvidence& a, const FieldEvidence& b) {
                         return a.LabelScore() > b.LabelScore();
                     });
    const FieldEvidence* label = others.isEmpty() ? nullptr : &others.first();
    if (label && !label->distinct && others.size() >= 2)
        return Pivot(r, *label, others[1], values.first());
    // (Periods over the fields stay series here: where they go depends on the chart's type.)
    return Plain(r, label, values);
}

}  // namespace shb::host::engine

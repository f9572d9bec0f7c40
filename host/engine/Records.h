// Rows of named fields (a JSON array of objects, a dict of dicts, a table) and the
// chart they make: which field labels the items, which fields are series.
#pragma once

#include "ChartData.h"
#include "Literal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host::engine {

struct Cell {
    std::optional<double> number;  // set when the cell is a figure
    QString text;                  // as written
    QString unit;                  // "℃" of "-17.6℃", "%" of "42%"
};

struct Records {
    QStringList fields;       // one name per column; "" when the data names none
    QList<QList<Cell>> rows;  // each row has one cell per field
};

// The records a literal holds; nullopt when its shape is none of the known ones.
std::optional<Records> RecordsOf(const Value& literal);

// The column of a field, added (empty in every row so far) when it is new.
qsizetype FieldIndex(Records& r, const QString& name);

// A value as a cell: a figure written as text ("1,280", "42%", "-17.6℃") is a figure.
Cell CellOf(const Value& v);
// The cell of a value written as text ("356万美元", "外一").
Cell TextCell(const QString& text);
// A cell that holds a figure or words.
bool Filled(const Cell& c);

// Labels, series and unit; empty data when no field holds figures.
ChartData ChartFromRecords(const Records& records);

// "2021", "2021年", "Q1", "一月", "3月份", "2024-03", "周一", "上半年": a period of time.
bool IsPeriodText(const QString& text);

// "销售额（万元）" → "销售额" and the unit "万元"; the name unchanged when it holds no unit.
QString NameWithoutUnit(const QString& name, QString* unit);

}  // namespace shb::host::engine

// The data a chart page draws: the JSON of its chart-data block.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host {

struct Series {
    QString name;
    QList<double> values;
};

struct ChartData {
    QString type = QStringLiteral("bar");  // "bar", "line" or "pie"
    QString title;
    QString subtitle;  // e.g. a stated total ("全班共45人"); empty: none
    QString unit;
    QStringList labels;
    QList<Series> series;
    QStringList colors;              // CSS colours chosen by the user; empty: the page's palette
    std::optional<bool> showValues;  // unset: the page's default
    std::optional<bool> showPercent;

    bool IsEmpty() const { return labels.isEmpty() || series.isEmpty(); }
};

// Compact JSON with the members in a fixed order; "<" is escaped so that the
// text can stand inside a <script> element whatever the labels hold.
QString ChartDataToJson(const ChartData& data);
// nullopt when the text is not a chart-data object.
std::optional<ChartData> ChartDataFromJson(const QString& json);

// Where the content of <script ... id="chart-data"> lies in a page.
struct BlockRange {
    qsizetype start = 0;  // first character of the content
    qsizetype end = 0;    // position of the closing </script>
};
std::optional<BlockRange> FindChartDataBlock(const QString& html);
std::optional<ChartData> ChartDataFromPage(const QString& html);
// The page with only its chart-data block's content replaced; nullopt without a block.
std::optional<QString> ReplaceChartData(const QString& html, const ChartData& data);

}  // namespace shb::host

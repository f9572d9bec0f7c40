// What the user wishes for the look of the chart, in a new ask or a follow-up:
// order, title, colours, showing values or percentages.
#pragma once

#include "ChartData.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace shb::host::engine {

// The chart type named last in the text ("柱形图" → "bar", "折线图" → "line",
// "饼图" → "pie"), or empty.
QString ChartTypeIn(const QString& text);

enum class Order { None, Descending, Ascending };

// "从大到小", "升序", …; a bare "排序" counts as descending only when `bareSorts`.
Order SortOrder(const QString& text, bool bareSorts);
// Items (labels and every series) ordered by the first series.
void SortBy(ChartData& d, Order order);

// The text after "标题改为" and the like, without quotes; nullopt when no title is given.
std::optional<QString> NewTitle(const QString& text);
// Colours named in the text in the order written; an empty list for "不同颜色"/"默认颜色",
// another palette for "换个颜色"; nullopt when the text speaks of no colour.
std::optional<QStringList> NewColors(const QString& text);
// Whether the text asks to show (true) or hide (false) percentages / values.
std::optional<bool> ShowPercent(const QString& text);
std::optional<bool> ShowValues(const QString& text);

struct Wishes {
    Order order = Order::None;
    std::optional<QString> title;
    std::optional<QStringList> colors;
    std::optional<bool> showPercent;
    std::optional<bool> showValues;

    bool Any() const {
        return order != Order::None || title || colors || showPercent || showValues;
    }
};

// The wishes of a text; in a new ask a bare "排序" is no wish.
Wishes WishesIn(const QString& text, bool followUp);
void ApplyWishes(ChartData& d, const Wishes& w);

}  // namespace shb::host::engine

/*
 * Tests two answer helpers. FiguresLine compares the numbers in the typed lines with the values in
 * the page's "chart-data" JSON block, and returns either the agreement line kOk or an empty
 * string. ChartFileContent cuts the page out of a model answer. Chart builds the smallest page
 * that carries such a block, with one label "甲" and one series, so each case varies only the unit
 * and the drawn values.
 */
#include "chart/AnswerCheck.h"

#include <gtest/gtest.h>

namespace shb {
namespace {

// arg(unit, values) fills %1 and then %2; values goes into the JSON array as it stands, so "1200"
// becomes [1200].
QString Chart(const QString& unit, const QString& values) {
    return QStringLiteral(
               "<html><canvas></canvas><script type=\"application/json\" id=\"chart-data\">"
               "{\"unit\":\"%1\",\"labels\":[\"甲\"],\"series\":[{\"values\":[%2]}]}</script></"
               "html>")
        .arg(unit, values);
}

const QString kOk = QStringLiteral("数值核对：您输入的数值都画在了图中。");

TEST(FiguresLine, numberFormsCompareEqualWhenTheChartStatesItsUnit) {
    const struct {
        const char* typed;
        const char* unit;
        const char* drawn;
    } rows[] = {
        {"甲 1,200", "", "1200"},    {"甲 1200", "", "1200"},     {"甲 1.2千", "", "1200"},
        {"甲 1.2千", "千", "1.2"},   {"甲 1,200", "千元", "1.2"}, {"甲 12万", "万", "12"},
        {"甲 120000", "万元", "12"}, {"甲 12万", "元", "120000"}, {"甲 0.12万", "", "1200"},
        {"甲 3亿", "亿元", "3"},     {"甲 45%", "%", "45"},       {"甲 45%", "", "0.45"},
    };
    // Each row scales both sides before comparing. For example, "甲 1.2千" against unit "千" and
    // drawn 1.2 gives 1.2 × 1000 = 1200 on both sides. "甲 45%" with no unit matches a drawn 0.45.
    for (const auto& row : rows) {
        EXPECT_EQ(FiguresLine({QString::fromUtf8(row.typed)},
                              Chart(QString::fromUtf8(row.unit), QString::fromUtf8(row.drawn))),
                  kOk)
            << row.typed << " / " << row.drawn << " " << row.unit;
    }
}

TEST(FiguresLine, saysNothingWithoutDrawnData) {
    EXPECT_EQ(
        FiguresLine({QStringLiteral("甲 12")}, QStringLiteral("<html><canvas></canvas></html>")),
        QString());
    // A data block cut off by the length limit.
    EXPECT_EQ(
        FiguresLine(
            {QStringLiteral("甲 12")},
            QStringLiteral("<canvas></canvas><script type=\"application/json\" id=\"chart-data\">"
                           "{\"series\":[{\"values\":[12,</script>")),
        QString());
    // An empty list of typed lines yields no line at all.
    EXPECT_EQ(FiguresLine({}, Chart(QString(), QStringLiteral("12"))), QString());
    // Far larger than any answer: not checked.
    EXPECT_EQ(FiguresLine({QStringLiteral("甲 12")},
                          Chart(QString(), QStringLiteral("13")) + QString(1 << 20, u' ')),
              QString());
}

// The kept text runs from the first "<html" to the last end tag, whatever its case. Without an end
// tag, everything from the first tag on is kept.
TEST(ChartFileContent, fromTheFirstTagToTheLastEndOfDocument) {
    EXPECT_EQ(ChartFileContent(QStringLiteral("说明<html>a</html>b</Html>\n```")),
              QStringLiteral("<html>a</html>b</Html>"));
    EXPECT_EQ(ChartFileContent(QStringLiteral("<html><canvas>")), QStringLiteral("<html><canvas>"));
}

}  // namespace
}  // namespace shb

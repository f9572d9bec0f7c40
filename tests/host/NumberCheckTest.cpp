// Typed numbers, in words and in digits: the chart engine and the result page's check
// of the figures drawn read them alike, so the check never calls a drawn figure untyped.
#include "ChartData.h"
#include "Extract.h"
#include "chart/AnswerCheck.h"

#include <gtest/gtest.h>

using namespace shb;
using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// One typed line of input, and the values the engine must put, in that order, into its single
// series.
struct Row {
    const char16_t* text;
    QList<double> drawn;
};

// Each row tries one way of typing numbers. Examples: Chinese numerals (八千二 gives 8200), 成 counted
// in tens of percent (三成五 gives 35, 七成半 gives 75), k and w suffixes, full-width digits, thousands
// commas and a Unicode minus. Ranges like 1-3月 are labels, not negatives. The w rows differ: a
// bare 2.4w stays 2.4, but 2.4w度 and 1.1w步 are multiplied out to 24000 and 11000.
const Row kRows[] = {
    {u"周一八千二 周二一万零五百 周三九千三 周四一万二 周五一万五",
     {8200, 10500, 9300, 12000, 15000}},
    {u"各部门满意度：销售部百分之八十五，技术部百分之九十二，行政部百分之七十八", {85, 92, 78}},
    {u"复购率 东店三成五 西店四成二 南店两成八", {35, 42, 28}},
    {u"出勤率 周一七成 周二八成五 周三九成", {70, 85, 90}},
    {u"粉丝数 抖音9.8k 快手2.4k 小红书12.5k", {9800, 2400, 12500}},
    {u"月薪 张三12K 李四9.5K 王五15K", {12000, 9500, 15000}},
    {u"各店销售额 A店2.4w B店1.8w C店3.1w", {2.4, 1.8, 3.1}},
    {u"最低气温 1日5 2日-3 3日-12", {5, -3, -12}},
    {u"利润：一店负两万，二店三万五，三店一万三", {-20000, 35000, 13000}},
    {u"最低气温 哈尔滨零下七度 北京零下二度 广州十二度", {-7, -2, 12}},
    {u"营收 一季度1,250 二季度1,480 三季度2,100", {1250, 1480, 2100}},
    {u"各组人数 一组三千五 二组四千六 三组两百", {3500, 4600, 200}},
    {u"销量：华东１２００台，华北９８０台，华南１５００台", {1200, 980, 1500}},
    {u"1-3月 120，4-6月 150，7-9月 130", {120, 150, 130}},
    {u"净利润 一季度-120 二季度−45 三季度30 四季度85", {-120, -45, 30, 85}},
    {u"降水量：周一十二毫米，周二零点五毫米，周三二十毫米", {12, 0.5, 20}},
    {u"各班人数 一班四十二人 二班三十八人 三班四十五人", {42, 38, 45}},
    {u"体重 小王六十五点五公斤 小李七十二公斤", {65.5, 72}},
    {u"好评占比 一店七成半 二店六成 三店八成五", {75, 60, 85}},
    {u"达标率 一组百分之百 二组百分之九十 三组百分之八十五", {100, 90, 85}},
    {u"粉丝 抖音2.4W 快手1.1W", {2.4, 1.1}},
    {u"1日5、2日-3、3日-12", {5, -3, -12}},
    {u"本月各周净流入 第1周-1.2k 第2周3.5k 第3周-800", {-1200, 3500, -800}},
    {u"加班时长 小王六个半小时 小李5个半小时 小张7小时", {6.5, 5.5, 7}},
    {u"平板支撑 周一两分半 周二3分半 周三四分钟", {2.5, 3.5, 4}},
    {u"营收 一月一万三 二月一万五千 三月两万", {13000, 15000, 20000}},
    {u"各站用电 一号站2.4w度 二号站9.8k度 三号站1.2w度", {24000, 9800, 12000}},
    {u"步数 周一8.2k步 周二1.1w步 周三3k步", {8200, 11000, 3000}},
    {u"播放量 开箱3.5k次 测评12.5k次", {3500, 12500}},
};

// Each row gets two checks that must agree. The bar-chart extraction must give exactly the drawn
// values. Then FiguresLine, reading the same text against a page built from that data, must report
// that every typed value appears in the chart.
TEST(NumberCheck, agreesWithTheEngineOnEveryTypedForm) {
    for (const Row& row : kRows) {
        const QString text = QString::fromUtf16(row.text);
        SCOPED_TRACE(text.toStdString());
        const ChartData d = ExtractChartData(text, u"bar"_s);
        ASSERT_EQ(d.series.size(), 1);
        EXPECT_EQ(d.series.first().values, row.drawn);
        // Only the chart-data JSON block is built here, with the same tag that each reference page
        // carries exactly once.
        const QString page = u"<script type=\"application/json\" id=\"chart-data\">"_s +
                             ChartDataToJson(d) + u"</script>"_s;
        EXPECT_EQ(FiguresLine({text}, page), u"数值核对：您输入的数值都画在了图中。"_s);
    }
}

}  // namespace

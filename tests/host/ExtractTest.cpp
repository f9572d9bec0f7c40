// Text-to-chart extraction over the ways office workers type their figures.
#include "Extract.h"
#include "HostTestPrint.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char* name;
    const char16_t* text;
    QStringList labels;
    QList<double> values;
    const char16_t* unit;
    const char16_t* title = nullptr;  // checked when given
};

const Case kCases[] = {
    {"commaPairs",
     u"苹果 120，香蕉 80，橘子 60",
     {u"苹果"_s, u"香蕉"_s, u"橘子"_s},
     {120, 80, 60},
     u""},
    {"colonSemicolon",
     u"一月：35；二月：40；三月：38",
     {u"一月"_s, u"二月"_s, u"三月"_s},
     {35, 40, 38},
     u""},
    {"onePerLine",
     u"苹果 120\n香蕉 80\n橘子 60",
     {u"苹果"_s, u"香蕉"_s, u"橘子"_s},
     {120, 80, 60},
     u""},
    {"salesSentence",
     u"2018 年销量为 500 万台，2019 年为 750 万台",
     {u"2018年"_s, u"2019年"_s},
     {500, 750},
     u"万台",
     u"销量"},
    {"temperatureSentence",
     u"某市的平均气温在2018年为15度，2019年上升至17度，2020年又下降到16度。",
     {u"2018年"_s, u"2019年"_s, u"2020年"_s},
     {15, 17, 16},
     u"度",
     u"某市的平均气温"},
    {"percentages",
     u"华为 35%，苹果 25%，小米 15%，其他 25%",
     {u"华为"_s, u"苹果"_s, u"小米"_s, u"其他"_s},
     {35, 25, 15, 25},
     u"%"},
    {"fullWidthPercent",
     u"线上渠道占５５％，线下渠道占４５％",
     {u"线上渠道"_s, u"线下渠道"_s},
     {55, 45},
     u"%"},
    {"thousandsSeparators",
     u"东区 1,234.5，西区 980，南区 2,050",
     {u"东区"_s, u"西区"_s, u"南区"_s},
     {1234.5, 980, 2050},
     u""},
    {"decimals", u"甲 3.5，乙 4.25，丙 0.8", {u"甲"_s, u"乙"_s, u"丙"_s}, {3.5, 4.25, 0.8}, u""},
    {"negatives",
     u"1月 -3℃，2月 -1℃，3月 5℃，4月 12℃",
     {u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s},
     {-3, -1, 5, 12},
     u"℃"},
    {"chineseNegative",
     u"一季度利润负3万元，二季度5万元",
     {u"一季度"_s, u"二季度"_s},
     {-3, 5},
     u"万元"},
    {"declineKeepsSign",
     u"2019年销量120台，2020年下降到90台",
     {u"2019年"_s, u"2020年"_s},
     {120, 90},
     u"台"},
    {"wanUnit",
     u"北京 2.5万人，上海 3.1万人，广州 1.8万人",
     {u"北京"_s, u"上海"_s, u"广州"_s},
     {2.5, 3.1, 1.8},
     u"万人"},
    {"yiUnit",
     u"2021年营收12亿元，2022年15亿元，2023年18.5亿元",
     {u"2021年"_s, u"2022年"_s, u"2023年"_s},
     {12, 15, 18.5},
     u"亿元",
     u"营收"},
    {"mixedMultipliers",
     u"A项目 1.2亿元，B项目 9000万元，C项目 8000万元",
     {u"A项目"_s, u"B项目"_s, u"C项目"_s},
     {12000, 9000, 8000},
     u"万元"},
    {"titleLine",
     u"标题：各部门人数\n销售部 20人\n技术部 35人\n行政部 8人",
     {u"销售部"_s, u"技术部"_s, u"行政部"_s},
     {20, 35, 8},
     u"人",
     u"各部门人数"},
    {"headingBeforeColon",
     u"2023年各季度销售额（万元）：第一季度 120，第二季度 150，第三季度 135，第四季度 180",
     {u"第一季度"_s, u"第二季度"_s, u"第三季度"_s, u"第四季度"_s},
     {120, 150, 135, 180},
     u"万元",
     u"2023年各季度销售额"},
    {"headingLine",
     u"各水果销量如下：\n苹果 120吨\n香蕉 85吨",
     {u"苹果"_s, u"香蕉"_s},
     {120, 85},
     u"吨",
     u"各水果销量"},
    {"tabTable",
     u"月份\t销量\t利润\n一月\t100\t20\n二月\t120\t25\n三月\t90\t18",
     {u"一月"_s, u"二月"_s, u"三月"_s},
     {100, 120, 90},
     u""},
    {"spaceTable",
     u"产品 2022年 2023年\n手机 500 620\n电脑 300 280",
     {u"2022年"_s, u"2023年"_s},
     {500, 620},
     u""},
    {"pipeTable",
     u"| 城市 | 人口 |\n|---|---|\n| 北京 | 2189 |\n| 上海 | 2487 |",
     {u"北京"_s, u"上海"_s},
     {2189, 2487},
     u""},
    {"commaTable",
     u"姓名,语文,数学\n张三,90,85\n李四,88,95",
     {u"张三"_s, u"李四"_s},
     {90, 88},
     u""},
    {"headerRowOfLabels",
     u"周一 周二 周三 周四 周五\n12 15 9 20 18",
     {u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s},
     {12, 15, 9, 20, 18},
     u""},
    {"respectively",
     u"苹果、香蕉和橘子的销量分别是120、80和60吨",
     {u"苹果"_s, u"香蕉"_s, u"橘子"_s},
     {120, 80, 60},
     u"吨",
     u"销量"},
    {"respectivelyYears",
     u"2020年、2021年、2022年的产量分别为300万吨、350万吨、420万吨",
     {u"2020年"_s, u"2021年"_s, u"2022年"_s},
     {300, 350, 420},
     u"万吨",
     u"产量"},
    {"glued",
     u"苹果120个香蕉80个梨子45个",
     {u"苹果"_s, u"香蕉"_s, u"梨子"_s},
     {120, 80, 45},
     u"个"},
    {"scores",
     u"语文90分，数学85分，英语92分",
     {u"语文"_s, u"数学"_s, u"英语"_s},
     {90, 85, 92},
     u"分"},
    {"peopleWithSpaces", u"男生 25 人，女生 30 人", {u"男生"_s, u"女生"_s}, {25, 30}, u"人"},
    {"yearsOnLines",
     u"2018 500\n2019 620\n2020 710",
     {u"2018"_s, u"2019"_s, u"2020"_s},
     {500, 620, 710},
     u""},
    {"monthsDigits",
     u"1月:320度、2月:280度、3月:300度",
     {u"1月"_s, u"2月"_s, u"3月"_s},
     {320, 280, 300},
     u"度"},
    {"quarterQ",
     u"Q1 120，Q2 135，Q3 150，Q4 170",
     {u"Q1"_s, u"Q2"_s, u"Q3"_s, u"Q4"_s},
     {120, 135, 150, 170},
     u""},
    {"modelNames",
     u"iPhone15 320，Mate60 280，小米14 150",
     {u"iPhone15"_s, u"Mate60"_s, u"小米14"_s},
     {320, 280, 150},
     u""},
    {"currencySymbol",
     u"一月收入¥1200，二月收入¥1500",
     {u"一月"_s, u"二月"_s},
     {1200, 1500},
     u"元",
     u"收入"},
    {"labelValueOnSeparateParts", u"苹果，120\n香蕉，80", {u"苹果"_s, u"香蕉"_s}, {120, 80}, u""},
    {"totalDropped",
     u"一车间 45人，二车间 38人，三车间 52人，合计 135人",
     {u"一车间"_s, u"二车间"_s, u"三车间"_s},
     {45, 38, 52},
     u"人"},
    {"unitLine",
     u"单位：万元\n华东 320\n华南 280\n华北 190",
     {u"华东"_s, u"华南"_s, u"华北"_s},
     {320, 280, 190},
     u"万元"},
    {"fullWidthDigits", u"甲班：４５人，乙班：４２人", {u"甲班"_s, u"乙班"_s}, {45, 42}, u"人"},
    {"metricSuffix",
     u"苹果的销量是120吨，香蕉的销量是80吨",
     {u"苹果"_s, u"香蕉"_s},
     {120, 80},
     u"吨",
     u"销量"},
    {"approx", u"北京约2189万人，上海约2487万人", {u"北京"_s, u"上海"_s}, {2189, 2487}, u"万人"},
    {"weekdays",
     u"周一12单，周二15单，周三9单",
     {u"周一"_s, u"周二"_s, u"周三"_s},
     {12, 15, 9},
     u"单"},
    {"leadingPhrase",
     u"我们公司各部门人数：销售部20人，技术部35人，财务部6人",
     {u"销售部"_s, u"技术部"_s, u"财务部"_s},
     {20, 35, 6},
     u"人",
     u"我们公司各部门人数"},
    {"growthFromTo",
     u"营业收入从2019年的120亿元增长到2020年的150亿元",
     {u"2019年"_s, u"2020年"_s},
     {120, 150},
     u"亿元"},
    {"kg",
     u"小明 45kg，小红 38kg，小刚 52kg",
     {u"小明"_s, u"小红"_s, u"小刚"_s},
     {45, 38, 52},
     u"kg"},
    {"spaceSeparatedPairs",
     u"A产品 300 B产品 200 C产品 150",
     {u"A产品"_s, u"B产品"_s, u"C产品"_s},
     {300, 200, 150},
     u""},
    {"dateLabels",
     u"2024-01 150\n2024-02 132\n2024-03 168",
     {u"2024-01"_s, u"2024-02"_s, u"2024-03"_s},
     {150, 132, 168},
     u""},
    {"zeroBelow",
     u"哈尔滨零下15度，北京零下3度，广州12度",
     {u"哈尔滨"_s, u"北京"_s, u"广州"_s},
     {-15, -3, 12},
     u"度"},
    {"shareSentence",
     u"在公司的收入中，软件占45%，硬件占35%，服务占20%",
     {u"软件"_s, u"硬件"_s, u"服务"_s},
     {45, 35, 20},
     u"%"},
    {"dashAsSeparator",
     u"苹果-120，香蕉-80，橘子-60",
     {u"苹果"_s, u"香蕉"_s, u"橘子"_s},
     {120, 80, 60},
     u""},
    {"requestWordsIgnored",
     u"帮我画一下：苹果 120，香蕉 80",
     {u"苹果"_s, u"香蕉"_s},
     {120, 80},
     u"",
     u""},
    {"windowsLineBreaks", u"\r\n  苹果 120\r\n香蕉 80\r\n", {u"苹果"_s, u"香蕉"_s}, {120, 80}, u""},
    {"halfYear",
     u"上半年 320万元，下半年 410万元",
     {u"上半年"_s, u"下半年"_s},
     {320, 410},
     u"万元"},
    {"monthRange",
     u"今年1-6月的用电量分别为320、280、300、350、410、460千瓦时",
     {u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s, u"5月"_s, u"6月"_s},
     {320, 280, 300, 350, 410, 460},
     u"千瓦时"},
    {"yearRange",
     u"2020年到2023年公司利润依次为：-50万、120万、260万、310万",
     {u"2020年"_s, u"2021年"_s, u"2022年"_s, u"2023年"_s},
     {-50, 120, 260, 310},
     u"万"},
    {"lossesAreNegative",
     u"第一季度亏损200万元，第二季度盈利150万元，第三季度盈利300万元",
     {u"第一季度"_s, u"第二季度"_s, u"第三季度"_s},
     {-200, 150, 300},
     u"万元"},
    {"timesOfDay",
     u"气温变化：早上6点-2度，中午12点8度，晚上9点1度",
     {u"早上6点"_s, u"中午12点"_s, u"晚上9点"_s},
     {-2, 8, 1},
     u"度",
     u"气温变化"},
    {"yearBeforeComma",
     u"2019年，全国汽车销量为2576.9万辆；2020年为2531.1万辆；2021年为2627.5万辆",
     {u"2019年"_s, u"2020年"_s, u"2021年"_s},
     {2576.9, 2531.1, 2627.5},
     u"万辆",
     u"全国汽车销量"},
    {"namesBeforeColons",
     u"张三：身高175cm；李四：身高182cm；王五：身高168cm",
     {u"张三"_s, u"李四"_s, u"王五"_s},
     {175, 182, 168},
     u"cm",
     u"身高"},
    {"remarkInOtherUnit",
     u"三月份营业额比二月份增加了20%，二月份营业额为50万元，三月份为60万元",
     {u"二月份"_s, u"三月份"_s},
     {50, 60},
     u"万元"},
    {"headingNamesTheMetric",
     u"家庭收入构成：工资收入占60%，经营收入占25%，财产收入占15%",
     {u"工资收入"_s, u"经营收入"_s, u"财产收入"_s},
     {60, 25, 15},
     u"%",
     u"家庭收入构成"},
    {"metricAfterEveryName",
     u"甲公司收入5000万元，乙公司收入3200万元，丙公司收入2800万元",
     {u"甲公司"_s, u"乙公司"_s, u"丙公司"_s},
     {5000, 3200, 2800},
     u"万元",
     u"收入"},
    {"yearThenVerb",
     u"近三年招生人数：2021年招生1200人，2022年招生1350人，2023年招生1500人",
     {u"2021年"_s, u"2022年"_s, u"2023年"_s},
     {1200, 1350, 1500},
     u"人",
     u"近三年招生人数"},
    {"growthRates",
     u"东部地区GDP增长6.2%，中部地区增长5.8%，西部地区增长6.5%",
     {u"东部地区"_s, u"中部地区"_s, u"西部地区"_s},
     {6.2, 5.8, 6.5},
     u"%"},
    {"placesCounted",
     u"北京、上海、广州三地的平均工资分别为12000元、13000元和11000元",
     {u"北京"_s, u"上海"_s, u"广州"_s},
     {12000, 13000, 11000},
     u"元",
     u"平均工资"},
    {"requestBeforeHeading",
     u"\r\n  帮我做个图，比较一下三个门店的月销售额：万达店 85.6万，银泰店 72.3万",
     {u"万达店"_s, u"银泰店"_s},
     {85.6, 72.3},
     u"万",
     u"三个门店的月销售额"},
    {"mixedWanAndPlain",
     u"华北 1.2万、华东 2.5万、西部 9000",
     {u"华北"_s, u"华东"_s, u"西部"_s},
     {1.2, 2.5, 0.9},
     u"万"},
    {"numbersOnly", u"12, 15, 18, 20", {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, {12, 15, 18, 20}, u""},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Extraction : public testing::TestWithParam<Case> {};

TEST_P(Extraction, findsLabelsValuesAndUnit) {
    const Case& c = GetParam();
    const ChartData d = ExtractChartData(QString::fromUtf16(c.text));
    ASSERT_FALSE(d.series.isEmpty()) << qPrintable(QString::fromUtf16(c.text));
    EXPECT_EQ(d.labels, c.labels) << qPrintable(d.labels.join(u'/'));
    EXPECT_EQ(d.series.first().values, c.values);
    EXPECT_EQ(d.unit, QString::fromUtf16(c.unit));
    if (c.title) {
        EXPECT_EQ(d.title, QString::fromUtf16(c.title));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Extraction, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(ExtractTable, headerGivesOneSeriesPerColumn) {
    const ChartData d =
        ExtractChartData(u"姓名\t语文\t数学\t英语\n张三\t90\t85\t92\n李四\t88\t79\t95"_s);
    ASSERT_EQ(d.series.size(), 3);
    EXPECT_EQ(d.series[1].name, u"数学"_s);
    EXPECT_EQ(d.series[2].values, (QList<double>{92, 95}));
}

TEST(ExtractTable, monthsInHeaderRunAlongTheAxis) {
    const ChartData d = ExtractChartData(u"产品 一月 二月 三月\nA 10 20 30\nB 15 25 35"_s);
    EXPECT_EQ(d.labels, (QStringList{u"一月"_s, u"二月"_s, u"三月"_s}));
    ASSERT_EQ(d.series.size(), 2);
    EXPECT_EQ(d.series[0].name, u"A"_s);
    EXPECT_EQ(d.series[1].values, (QList<double>{15, 25, 35}));
}

TEST(ExtractTable, unitInHeaderBracket) {
    const ChartData d = ExtractChartData(u"地区,销售额(万元)\n华东,320\n华南,280"_s);
    EXPECT_EQ(d.unit, u"万元"_s);
    EXPECT_EQ(d.series.first().name, u"销售额"_s);
}

TEST(ExtractNothing, textWithoutFiguresGivesNoLabels) {
    for (const QString& text :
         {u"帮我画一个好看的图"_s, u"2023年的销售情况"_s, u""_s, u"   \n  "_s})
        EXPECT_TRUE(ExtractChartData(text).IsEmpty()) << qPrintable(text);
}

TEST(ParseNumberText, readsWrittenForms) {
    EXPECT_EQ(ParseNumberText(u"1,234.5"_s), 1234.5);
    EXPECT_EQ(ParseNumberText(u"-3"_s), -3);
    EXPECT_EQ(ParseNumberText(u"负3"_s), -3);
    EXPECT_EQ(ParseNumberText(u"１２"_s), 12);
    EXPECT_FALSE(ParseNumberText(u"12a"_s));
    EXPECT_FALSE(ParseNumberText(u"abc"_s));
}

}  // namespace

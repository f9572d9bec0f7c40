// Text-to-chart extraction over the ways office workers type their figures.
#include "CaseCorpus.h"
#include "Extract.h"
#include "HostTestPrint.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// The case corpus: every case in tests/host/data/extract_cases.jsonl, plus the
// cases of the file named by SHB_EXTRA_CASES when set (a batch under trial, or
// tests/host/data/extract_open.jsonl: asks the engine does not read right yet).
QList<test::ExtractCase> Corpus() {
    return test::CorpusWithTrials(test::CorpusPath(), "SHB_EXTRA_CASES");
}

}  // namespace

namespace {

// Gives one test per corpus case.
class Extraction : public testing::TestWithParam<test::ExtractCase> {};

TEST_P(Extraction, drawsWhatACarefulPersonWould) {
    const test::ExtractCase& c = GetParam();
    // Extraction gets the case's chosen type. Mismatch returns an empty string when the result
    // matches what the case expects.
    const QString mismatch = test::Mismatch(c, ExtractChartData(c.text, c.type));
    EXPECT_TRUE(mismatch.isEmpty()) << c.text.toStdString() << "\n" << mismatch.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Corpus, Extraction, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<test::ExtractCase>& info) {
                             // CaseTestName turns each case id into its test name.
                             return test::CaseTestName(info.param.id);
                         });

// In a tab table with a header, the first column names the rows. Each other header cell names a
// series: 语文, 数学, 英语. The 英语 series is 92, 95.
TEST(ExtractTable, headerGivesOneSeriesPerColumn) {
    const ChartData d =
        ExtractChartData(u"姓名\t语文\t数学\t英语\n张三\t90\t85\t92\n李四\t88\t79\t95"_s);
    ASSERT_EQ(d.series.size(), 3);
    EXPECT_EQ(d.series[1].name, u"数学"_s);
    EXPECT_EQ(d.series[2].values, (QList<double>{92, 95}));
}

// With months in the header, the months become the labels. The rows A and B become the series, and
// B is 15, 25, 35.
TEST(ExtractTable, monthsInHeaderRunAlongTheAxis) {
    const ChartData d = ExtractChartData(u"产品 一月 二月 三月\nA 10 20 30\nB 15 25 35"_s);
    EXPECT_EQ(d.labels, (QStringList{u"一月"_s, u"二月"_s, u"三月"_s}));
    ASSERT_EQ(d.series.size(), 2);
    EXPECT_EQ(d.series[0].name, u"A"_s);
    EXPECT_EQ(d.series[1].values, (QList<double>{15, 25, 35}));
}

// Years in the header become labels, not figures. The cities become the series, and 上海 is 4.3,
// 4.5.
TEST(ExtractTable, yearsInHeaderAreNamesNotFigures) {
    const ChartData d = ExtractChartData(u"城市\t2021\t2022\n北京\t4.0\t4.2\n上海\t4.3\t4.5"_s);
    EXPECT_EQ(d.labels, (QStringList{u"2021"_s, u"2022"_s}));
    ASSERT_EQ(d.series.size(), 2);
    EXPECT_EQ(d.series[0].name, u"北京"_s);
    EXPECT_EQ(d.series[1].values, (QList<double>{4.3, 4.5}));
}

// The bracket in the header gives the unit 万元. The series name keeps only the text before the
// bracket.
TEST(ExtractTable, unitInHeaderBracket) {
    const ChartData d = ExtractChartData(u"地区,销售额(万元)\n华东,320\n华南,280"_s);
    EXPECT_EQ(d.unit, u"万元"_s);
    EXPECT_EQ(d.series.first().name, u"销售额"_s);
}

// The cases include an empty string and a whitespace-only one, and all must give no labels.
TEST(ExtractNothing, textWithoutFiguresGivesNoLabels) {
    for (const QString& text :
         {u"帮我画一个好看的图"_s, u"2023年的销售情况"_s, u""_s, u"   \n  "_s})
        EXPECT_TRUE(ExtractChartData(text).IsEmpty()) << qPrintable(text);
}

// A difference or a growth rate on its own is no chart data.
TEST(ExtractNothing, differencesAndTotalsAloneAreNoData) {
    for (const QString& text :
         {u"苹果比香蕉多20个"_s, u"一班比二班多3人。"_s, u"今年的销售额比去年增长了10%"_s})
        EXPECT_TRUE(ExtractChartData(text).IsEmpty()) << qPrintable(text);
}

TEST(ExtractNothing, oddTextEndsWithoutHarm) {
    // 20000 digits with no separator must give nothing.
    const QString digits(20000, u'7');
    EXPECT_TRUE(ExtractChartData(digits).IsEmpty());
    QString commas;
    for (int i = 0; i < 2000; ++i) commas += u"1,"_s;
    // 2000 "1," items give 2000 labels.
    EXPECT_EQ(ExtractChartData(commas).labels.size(), 2000);
    QString clauses = u"甲、乙的销量分别为1、2"_s;
    for (int i = 0; i < 5000; ++i) clauses += u"，成本分别为3、4"_s;
    const ChartData many = ExtractChartData(clauses);
    EXPECT_EQ(many.labels, (QStringList{u"甲"_s, u"乙"_s}));
    // One 销量 clause plus 5000 repeated 成本 clauses make 5001 series over the same two labels.
    EXPECT_EQ(many.series.size(), 5001);
    // Fragments cut off after a keyword or a sign must give nothing.
    for (const QString& text : {u"从"_s, u"苹果从"_s, u"分别为"_s, u"一至"_s, u"第"_s, u"：："_s,
                                u"小明：。"_s, u"-"_s, u"¥"_s, u"每"_s, u"比"_s})
        EXPECT_TRUE(ExtractChartData(text).IsEmpty()) << qPrintable(text);
}

// A subject in front of the metrics names the series, as with 小明. A metric repeated for every item
// names it otherwise, as with 平均分.
TEST(ExtractSeries, subjectOrRepeatedMetricNamesTheSeries) {
    EXPECT_EQ(ExtractChartData(u"小明语文90分，数学85分，英语78分"_s).series.first().name,
              u"小明"_s);
    EXPECT_EQ(
        ExtractChartData(u"甲班平均分82.5，乙班平均分79.3，丙班平均分85.1"_s).series.first().name,
        u"平均分"_s);
}

// Two periods compared over items: grouped bars (or pies) per item, but a line runs
// along the periods.
TEST(ExtractSeries, comparedPeriodsAreSeriesExceptInALine) {
    const QString text = u"红玫瑰今年486去年412，香槟玫瑰今年158去年173，向日葵今年96去年61"_s;
    for (const QString& type : {u"bar"_s, u"pie"_s}) {
        const ChartData d = ExtractChartData(text, type);
        EXPECT_EQ(d.type, type);
        EXPECT_EQ(d.labels, (QStringList{u"红玫瑰"_s, u"香槟玫瑰"_s, u"向日葵"_s}));
        ASSERT_EQ(d.series.size(), 2);
        // For bar and pie, each item has a 今年 and a 去年 figure. The periods become two series, and
        // the second is 去年 with 412, 173, 61.
        EXPECT_EQ(d.series[1].name, u"去年"_s);
        EXPECT_EQ(d.series[1].values, (QList<double>{412, 173, 61}));
    }
    // For a line, the two periods become the labels and the three items become three series.
    const ChartData line = ExtractChartData(text, u"line"_s);
    EXPECT_EQ(line.labels, (QStringList{u"今年"_s, u"去年"_s}));
    EXPECT_EQ(line.series.size(), 3);
    // Two years or three months over stores are compared the same way; what is measured
    // (收入/支出, 新增/流失) keeps the periods on the axis.
    const QString years = u"A店2023年120、2024年150；B店2023年90、2024年80"_s;
    // A bar puts the stores on the axis, while a line puts the years there.
    EXPECT_EQ(ExtractChartData(years, u"bar"_s).labels, (QStringList{u"A店"_s, u"B店"_s}));
    EXPECT_EQ(ExtractChartData(years, u"line"_s).labels, (QStringList{u"2023年"_s, u"2024年"_s}));
    // The headers name measures, 新增会员 and 流失会员, so the months stay as labels even for a bar.
    const QString table = u"月份\t新增会员\t流失会员\n1月\t120\t30\n2月\t90\t45\n3月\t150\t20"_s;
    EXPECT_EQ(ExtractChartData(table, u"bar"_s).labels,
              (QStringList{u"1月"_s, u"2月"_s, u"3月"_s}));
    // With months as the header and the type bar, the stores become the labels.
    const QString stores = u"门店\t1月\t2月\t3月\n万达店\t128\t96\t141\n吾悦店\t103\t88\t117"_s;
    EXPECT_EQ(ExtractChartData(stores, u"bar"_s).labels, (QStringList{u"万达店"_s, u"吾悦店"_s}));
}

}  // namespace

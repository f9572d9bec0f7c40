// Follow-ups in everyday words on a chart drawn before: items named by position or by a
// part of their name, values corrected in passing, items removed or added, shares shown.
#include "CaseCorpus.h"
#include "Extract.h"
#include "FollowUp.h"
#include "HostTestPrint.h"

#include <gtest/gtest.h>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// Four regions with one unnamed series and no type set. Each call returns a fresh copy.
ChartData Regions() {
    ChartData d;
    d.labels = QStringList{u"华东区"_s, u"华南区"_s, u"华北区"_s, u"西南区"_s};
    d.series = {Series{QString(), {320, 280, 410, 190}}};
    return d;
}

// A line chart of four months with two named series, 去年 then 今年. It tests edits that reach every
// series against edits scoped to one series.
ChartData Months() {
    ChartData d;
    d.type = u"line"_s;
    d.labels = QStringList{u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s};
    d.series = {Series{u"去年"_s, {300, 310, 420, 390}}, Series{u"今年"_s, {330, 350, 440, 470}}};
    return d;
}

// Three groups whose labels are a letter plus 组, used for corrections that name only the letter.
ChartData Groups() {
    ChartData d;
    d.labels = QStringList{u"A组"_s, u"B组"_s, u"C组"_s};
    d.series = {Series{QString(), {42, 36, 51}}};
    return d;
}

// before is a function so that each row starts from a fresh chart. labels and values are the
// expected result.
struct Row {
    const char* name;
    ChartData (*before)();
    QString request;
    QStringList labels;
    QList<QList<double>> values;  // one list a series
};

class FollowUpChange : public testing::TestWithParam<Row> {};

TEST_P(FollowUpChange, givesTheChangedChart) {
    const Row& r = GetParam();
    const FollowUp f = ApplyFollowUp(r.before(), r.request);
    // The kind is asserted first, so a failed change stops before its data is compared. The series
    // count is asserted before indexing.
    ASSERT_EQ(f.kind, FollowUp::Kind::Changed) << r.request.toStdString();
    EXPECT_EQ(f.data.labels, r.labels);
    ASSERT_EQ(f.data.series.size(), r.values.size());
    for (qsizetype i = 0; i < r.values.size(); ++i)
        EXPECT_EQ(f.data.series[i].values, r.values[i]) << "series " << i;
}

// Expected labels for rows whose request changes values but keeps every item.
const QStringList kRegions{u"华东区"_s, u"华南区"_s, u"华北区"_s, u"西南区"_s};
const QStringList kMonths{u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s};

// Worked examples: "倒数第二个" among four regions is 华北区; "两百一" is read as 210; "1.2万" as 12000;
// "今年三月" changes only the 今年 series, 440 to 450; "去年那条线去掉" drops the whole series; "加上5月 去年400
// 今年480" adds one label with a figure for each series, matched by name.
const Row kRows[] = {
    // Positions.
    {"secondRemoved",
     Regions,
     u"把第二个删掉"_s,
     {u"华东区"_s, u"华北区"_s, u"西南区"_s},
     {{320, 410, 190}}},
    {"lastButOneRemoved",
     Regions,
     u"倒数第二个不要了"_s,
     {u"华东区"_s, u"华南区"_s, u"西南区"_s},
     {{320, 280, 190}}},
    {"lastRemoved",
     Regions,
     u"最后一项去掉"_s,
     {u"华东区"_s, u"华南区"_s, u"华北区"_s},
     {{320, 280, 410}}},
    {"twoPositionsRemoved",
     Regions,
     u"删掉第1个和第3个"_s,
     {u"华南区"_s, u"西南区"_s},
     {{280, 190}}},
    {"thirdSet", Regions, u"第三个改成400"_s, kRegions, {{320, 280, 400, 190}}},
    {"lastSetInWords", Regions, u"最后一个应该是两百一"_s, kRegions, {{320, 280, 410, 210}}},
    {"lastOfAllSet", Regions, u"倒数第一个改为200"_s, kRegions, {{320, 280, 410, 200}}},
    {"lastOneSaidLoosely",
     Regions,
     u"最后那个删了"_s,
     {u"华东区"_s, u"华南区"_s, u"华北区"_s},
     {{320, 280, 410}}},
    {"lastTwoRemoved", Regions, u"去掉最后两个"_s, {u"华东区"_s, u"华南区"_s}, {{320, 280}}},
    {"secondMonthRemoved",
     Months,
     u"第二个月删掉"_s,
     {u"1月"_s, u"3月"_s, u"4月"_s},
     {{300, 420, 390}, {330, 440, 470}}},
    // Loose names.
    {"joinedNamesRemoved",
     Regions,
     u"华东和华北都删掉"_s,
     {u"华南区"_s, u"西南区"_s},
     {{280, 190}}},
    {"partOfNameRemoved",
     Regions,
     u"把华东去掉"_s,
     {u"华南区"_s, u"华北区"_s, u"西南区"_s},
     {{280, 410, 190}}},
    {"removedAfterName",
     Regions,
     u"西南的不要了，其他不变"_s,
     {u"华东区"_s, u"华南区"_s, u"华北区"_s},
     {{320, 280, 410}}},
    {"partOfNameSet", Regions, u"华北应该是450"_s, kRegions, {{320, 280, 450, 190}}},
    {"letterOfNameSet", Groups, u"不对 B是38"_s, {u"A组"_s, u"B组"_s, u"C组"_s}, {{42, 38, 51}}},
    // Values corrected in passing.
    {"correctedInPassing",
     Groups,
     u"不对 B组是38"_s,
     {u"A组"_s, u"B组"_s, u"C组"_s},
     {{42, 38, 51}}},
    {"correctedWithWrongOne",
     Groups,
     u"C组写错了，其实是49"_s,
     {u"A组"_s, u"B组"_s, u"C组"_s},
     {{42, 36, 49}}},
    {"monthInWords",
     Months,
     u"三月应该是450"_s,
     kMonths,
     {{300, 310, 450, 390}, {330, 350, 440, 470}}},
    {"monthOfSeries",
     Months,
     u"今年三月应该是450"_s,
     kMonths,
     {{300, 310, 420, 390}, {330, 350, 450, 470}}},
    {"twoCorrections",
     Groups,
     u"A组是40，C组是50"_s,
     {u"A组"_s, u"B组"_s, u"C组"_s},
     {{40, 36, 50}}},
    {"lastOfAllNoWord", Regions, u"倒数第一改成20"_s, kRegions, {{320, 280, 410, 20}}},
    {"scaledByWord", Regions, u"华南改成1.2万"_s, kRegions, {{320, 12000, 410, 190}}},
    // A series removed by its name.
    {"seriesRemoved", Months, u"去年那条线去掉"_s, kMonths, {{330, 350, 440, 470}}},
    // Added items.
    {"addedWithFiller",
     Regions,
     u"再加一个西北区 260"_s,
     {u"华东区"_s, u"华南区"_s, u"华北区"_s, u"西南区"_s, u"西北区"_s},
     {{320, 280, 410, 190, 260}}},
    {"addedBeforeTheVerb",
     Regions,
     u"还有西北区 260 忘了加"_s,
     {u"华东区"_s, u"华南区"_s, u"华北区"_s, u"西南区"_s, u"西北区"_s},
     {{320, 280, 410, 190, 260}}},
    {"addedToEachSeries",
     Months,
     u"加上5月 去年400 今年480"_s,
     {u"1月"_s, u"2月"_s, u"3月"_s, u"4月"_s, u"5月"_s},
     {{300, 310, 420, 390, 400}, {330, 350, 440, 470, 480}}},
};

INSTANTIATE_TEST_SUITE_P(Everyday, FollowUpChange, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             // The row names become the test names and must be unique.
                             return std::string(info.param.name);
                         });

TEST(FollowUpShares, showOnABarChart) {
    for (const QString& request :
         {u"显示百分比"_s, u"显示占比"_s, u"每根柱子上标一下占比"_s, u"把各自的百分比也显示出来"_s,
          u"用百分比显示"_s, u"改成显示占比吧"_s, u"能显示一下每个的百分比吗"_s,
          u"各区占比也标一下"_s}) {
        // Each of the eight phrasings must change the chart, turn on shares, and leave the labels
        // as they are.
        const FollowUp f = ApplyFollowUp(Regions(), request);
        ASSERT_EQ(f.kind, FollowUp::Kind::Changed) << request.toStdString();
        EXPECT_EQ(f.data.showPercent, true) << request.toStdString();
        EXPECT_EQ(f.data.labels, kRegions);
    }
    // The negative phrasing must leave showPercent false. Its kind is not checked here.
    EXPECT_EQ(ApplyFollowUp(Regions(), u"不要显示百分比"_s).data.showPercent, false);
}

TEST(FollowUpNames, aPositionWordInsideANameIsTheName) {
    ChartData d;
    d.labels = QStringList{u"第一季度"_s, u"第二季度"_s, u"第三季度"_s};
    d.series = {Series{QString(), {10, 20, 30}}};
    // The request names a whole label, "第二季度", and the second value 20 must become 25.
    const FollowUp f = ApplyFollowUp(d, u"第二季度改成25"_s);
    EXPECT_EQ(f.data.series.first().values, (QList<double>{10, 25, 30}));
}

TEST(FollowUpNames, aPartSharedByTwoNamesNamesNeither) {
    ChartData d;
    d.labels = QStringList{u"华东一区"_s, u"华东二区"_s, u"华南区"_s};
    d.series = {Series{QString(), {1, 2, 3}}};
    // "华东" is part of two labels, so it picks neither, and the chart must not be reported as
    // changed.
    const FollowUp f = ApplyFollowUp(d, u"把华东去掉"_s);
    EXPECT_NE(f.kind, FollowUp::Kind::Changed);
}

TEST(FollowUpNames, aPositionPastTheEndChangesNothing) {
    // Only four items exist, so a ninth one removes nothing.
    const FollowUp f = ApplyFollowUp(Regions(), u"第九个删掉"_s);
    EXPECT_NE(f.kind, FollowUp::Kind::Changed);
}

// The follow-up corpus (tests/host/data/followup_cases.jsonl, plus the batch named by
// SHB_FOLLOWUP_CASES): an ask, the follow-up typed after its chart, and the chart after it.
class FollowUps : public testing::TestWithParam<test::ExtractCase> {};

TEST_P(FollowUps, changeWhatTheUserAsked) {
    const test::ExtractCase& c = GetParam();
    ASSERT_TRUE(c.followUp) << c.id << ": no follow-up";
    // The chart before is extracted from the case text with its type, then the follow-up is
    // applied. The result must be understood, must have typeAfter as its type, and must match the
    // expected labels and series.
    const FollowUp f = ApplyFollowUp(ExtractChartData(c.text, c.type), *c.followUp);
    EXPECT_NE(f.kind, FollowUp::Kind::NotUnderstood) << c.followUp->toStdString();
    EXPECT_EQ(f.data.type, c.typeAfter) << c.followUp->toStdString();
    const QString mismatch = test::Mismatch(c, f.data);
    EXPECT_TRUE(mismatch.isEmpty()) << c.text.toStdString() << "\n"
                                    << c.followUp->toStdString() << "\n"
                                    << mismatch.toStdString();
}

// Reads the follow-up corpus plus the extra batch named by SHB_FOLLOWUP_CASES.
INSTANTIATE_TEST_SUITE_P(Corpus, FollowUps,
                         testing::ValuesIn(test::CorpusWithTrials(test::FollowUpCorpusPath(),
                                                                  "SHB_FOLLOWUP_CASES")),
                         [](const testing::TestParamInfo<test::ExtractCase>& info) {
                             return test::CaseTestName(info.param.id);
                         });

}  // namespace

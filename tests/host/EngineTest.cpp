// The offline chart engine: new asks, follow-ups and the chat-completions shape.
#include "ChartData.h"
#include "Engine.h"
#include "HostTestPrint.h"
#include "Pages.h"
#include "chart/PromptMarkers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// Style words shared by SystemWith and NewAsk unless a test passes its own; they ask for a bar
// chart with a different colour per item.
const QString kBarWords = u"柱形图，不同项目要用不同颜色显示。"_s;

// Builds the system message the engine reads: a greeting, kReferenceLead, the style words, then
// the reference page wrapped in kCodeStart and kCodeEnd, then a time sentence. The engine has to
// find the page between those two markers.
QString SystemWith(const QString& page, const QString& words = kBarWords) {
    using namespace shb::prompt;
    return u"你是数绘宝。"_s + kReferenceLead + words + u'。' + kCodeStart + page + kCodeEnd +
           u"。还有，现在的时间是2025年3月3日9点5分。"_s;
}

// Builds a fresh two-message ask. The system message carries the reference page. The user message
// is the data, then kRequestLead, then the style words, so the engine can split data from style at
// the lead.
QList<ChatMessage> NewAsk(const QString& data, const QString& words = kBarWords,
                          const QString& page = ReferencePage(u"bar"_s)) {
    return {{u"system"_s, SystemWith(page, words)},
            {u"user"_s, data + shb::prompt::kRequestLead + words}};
}

// Parses the chart-data block out of an answer page. If there is none, it records a non-fatal
// failure and returns a default ChartData so the test keeps running.
ChartData DataOf(const QString& page) {
    const std::optional<ChartData> d = ChartDataFromPage(page);
    EXPECT_TRUE(d) << "no chart-data block";
    return d.value_or(ChartData{});
}

// The comment put before <title> has to survive, which shows the answer is the reference page
// filled in rather than a page the engine made itself.
TEST(EngineNewAsk, fillsTheReferencePageFromTheSystemMessage) {
    QString page = ReferencePage(u"bar"_s);
    page.replace(u"<title>"_s, u"<!-- kept --><title>"_s);
    const QString answer = AnswerConversation(NewAsk(u"苹果 120，香蕉 80"_s, kBarWords, page));
    EXPECT_TRUE(answer.startsWith(u"<!DOCTYPE html>"_s));
    EXPECT_TRUE(answer.contains(u"<!-- kept -->"_s));
    EXPECT_TRUE(answer.contains(u"<canvas"_s));
    const ChartData d = DataOf(answer);
    EXPECT_EQ(d.type, u"bar"_s);
    EXPECT_EQ(d.labels, (QStringList{u"苹果"_s, u"香蕉"_s}));
    // "苹果 120，香蕉 80" gives two labels in order and one series holding 120 and 80.
    EXPECT_EQ(d.series.first().values, (QList<double>{120, 80}));
}

// "曲线图" picks the line type, and the negative figure -2 is kept as it is.
TEST(EngineNewAsk, styleWordsChooseTheType) {
    const QString answer =
        AnswerConversation(NewAsk(u"一月 3，二月 -2"_s, u"曲线图"_s, ReferencePage(u"line"_s)));
    EXPECT_EQ(DataOf(answer).type, u"line"_s);
    EXPECT_EQ(DataOf(answer).series.first().values, (QList<double>{3, -2}));
}

// The three pages are an empty one, a canvas with no chart-data block, and a bar page while the
// words ask for a pie. In each case the engine uses its own pie page, which the test spots by
// "sides.forEach".
TEST(EngineNewAsk, withoutUsableReferenceUsesOwnPageOfTheStyle) {
    for (const QString& page :
         {u""_s, u"<html><canvas></canvas></html>"_s, ReferencePage(u"bar"_s)}) {
        const QString answer = AnswerConversation(
            NewAsk(u"甲 1，乙 2"_s, u"饼图，不同项目要用不同颜色显示。"_s, page));
        EXPECT_EQ(DataOf(answer).type, u"pie"_s);
        EXPECT_TRUE(answer.contains(u"sides.forEach"_s)) << "not the pie page";
    }
}

// The request lead appears twice in one user message. Only the last one splits, so the earlier
// sentence stays on the data side, and it must not add labels beyond 苹果 and 梨.
TEST(EngineNewAsk, onlyTheLastRequestLeadSplitsDataFromStyle) {
    const QString answer = AnswerConversation(
        {{u"user"_s, u"说明：请按以上数据生成的图要好看。苹果 5，梨 7。请按以上数据生成曲线图"_s}});
    EXPECT_EQ(DataOf(answer).type, u"line"_s);
    EXPECT_EQ(DataOf(answer).labels, (QStringList{u"苹果"_s, u"梨"_s}));
}

// Text with no figures must give exactly NoDataAnswer, not a page.
TEST(EngineNewAsk, textWithoutFiguresGetsAShortRequestForData) {
    const QString answer = AnswerConversation(NewAsk(u"帮我画一个漂亮的图"_s));
    EXPECT_EQ(answer, NoDataAnswer);
    EXPECT_FALSE(answer.contains(u"<canvas"_s));
}

// A label holding "</script>" must not add a closing script tag. The answer must have exactly as
// many as the reference page has.
TEST(EngineNewAsk, labelsThatLookLikeMarkupStayInsideTheBlock) {
    const QString answer = AnswerConversation(NewAsk(u"</script><b>x 5，y 6"_s));
    const ChartData d = DataOf(answer);
    EXPECT_EQ(d.labels.size(), 2);
    EXPECT_EQ(answer.count(u"</script>"_s), ReferencePage(u"bar"_s).count(u"</script>"_s));
}

// A conversation after one chart: the page as the program sends it back (CR LF).
QList<ChatMessage> AfterChart(const QString& request,
                              const QString& data = u"苹果 120，香蕉 80，橘子 95"_s) {
    QList<ChatMessage> m = NewAsk(data);
    QString page = AnswerConversation(m);
    // Turns the engine's own answer into CR LF line ends, as the program sends it back in the
    // history.
    page.replace(u"\n"_s, u"\r\n"_s);
    m.append({u"assistant"_s, page});
    m.append({u"user"_s, request});
    return m;
}

// The pie page also has to lose the CR characters that AfterChart put into the history.
TEST(EngineFollowUp, changesTypeOnTheHostsOwnPage) {
    const QString answer = AnswerConversation(AfterChart(u"改成饼图"_s));
    EXPECT_EQ(DataOf(answer).type, u"pie"_s);
    EXPECT_TRUE(answer.contains(u"sides.forEach"_s));
    EXPECT_EQ(DataOf(answer).labels.size(), 3);
    EXPECT_FALSE(answer.contains(u'\r'));
}

// name becomes the suffix of the test name, request is the follow-up text, and check runs on the
// parsed chart of the answer.
struct Change {
    const char* name;
    QString request;
    std::function<void(const ChartData&)> check;
};

class EngineChange : public testing::TestWithParam<Change> {};

// The canvas assert stops a plain-text answer before DataOf runs, and prints that answer.
TEST_P(EngineChange, appliesTheRequest) {
    const QString answer = AnswerConversation(AfterChart(GetParam().request));
    ASSERT_TRUE(answer.contains(u"<canvas"_s)) << qPrintable(answer);
    GetParam().check(DataOf(answer));
}

// Each request is applied to the three-fruit bar chart from AfterChart: 苹果 120, 香蕉 80, 橘子 95.
const Change kChanges[] = {
    {"toLine", u"换成折线图"_s, [](const ChartData& d) { EXPECT_EQ(d.type, u"line"_s); }},
    {"toBar", u"还是用柱状图吧"_s, [](const ChartData& d) { EXPECT_EQ(d.type, u"bar"_s); }},
    {"title", u"标题改为“2024年水果销量”"_s,
     [](const ChartData& d) { EXPECT_EQ(d.title, u"2024年水果销量"_s); }},
    {"titleNoQuotes", u"把标题改成三种水果对比，谢谢"_s,
     [](const ChartData& d) { EXPECT_EQ(d.title, u"三种水果对比"_s); }},
    {"red", u"改成红色"_s,
     [](const ChartData& d) { EXPECT_EQ(d.colors, QStringList{u"#e53935"_s}); }},
    {"twoColors", u"用蓝色和绿色"_s,
     [](const ChartData& d) {
         // Two colour words give two colour codes, in the order they were named.
         EXPECT_EQ(d.colors, (QStringList{u"#1e88e5"_s, u"#43a047"_s}));
     }},
    {"otherColors", u"换个颜色"_s, [](const ChartData& d) { EXPECT_EQ(d.colors.size(), 10); }},
    {"descending", u"按从大到小排序"_s,
     [](const ChartData& d) {
         // Sorting 120, 80, 95 from large to small gives 120, 95, 80, and each label moves with
         // its value.
         EXPECT_EQ(d.labels, (QStringList{u"苹果"_s, u"橘子"_s, u"香蕉"_s}));
         EXPECT_EQ(d.series.first().values, (QList<double>{120, 95, 80}));
     }},
    {"ascending", u"升序排列"_s,
     [](const ChartData& d) { EXPECT_EQ(d.labels.first(), u"香蕉"_s); }},
    {"showValues", u"显示数值"_s, [](const ChartData& d) { EXPECT_EQ(d.showValues, true); }},
    {"hideValues", u"不显示数值"_s, [](const ChartData& d) { EXPECT_EQ(d.showValues, false); }},
    {"showPercent", u"标出百分比"_s, [](const ChartData& d) { EXPECT_EQ(d.showPercent, true); }},
    {"setValue", u"把香蕉改成90"_s,
     [](const ChartData& d) {
         // Only 香蕉's value changes, and it stays in second place.
         EXPECT_EQ(d.series.first().values, (QList<double>{120, 90, 95}));
     }},
    {"remove", u"去掉橘子"_s,
     [](const ChartData& d) {
         EXPECT_EQ(d.labels, (QStringList{u"苹果"_s, u"香蕉"_s}));
     }},
    {"add", u"再加上葡萄 70"_s,
     [](const ChartData& d) {
         // An added item goes at the end, together with its figure.
         EXPECT_EQ(d.labels.last(), u"葡萄"_s);
         EXPECT_EQ(d.series.first().values.last(), 70);
     }},
    {"several", u"改成饼图，标题改为水果，并显示百分比"_s,
     [](const ChartData& d) {
         // All three changes in one request are applied together.
         EXPECT_EQ(d.type, u"pie"_s);
         EXPECT_EQ(d.title, u"水果"_s);
         EXPECT_EQ(d.showPercent, true);
     }},
    {"newDataKeepsType", u"梨 30，桃 40"_s,
     [](const ChartData& d) {
         // Figures alone replace the items but keep the previous chart's bar type.
         EXPECT_EQ(d.type, u"bar"_s);
         EXPECT_EQ(d.labels, (QStringList{u"梨"_s, u"桃"_s}));
     }},
    {"newDataWithType", u"用饼图画：梨 30，桃 40，李 20"_s,
     [](const ChartData& d) {
         // Figures with a type word replace the items and take that type.
         EXPECT_EQ(d.type, u"pie"_s);
         EXPECT_EQ(d.labels.size(), 3);
     }},
};

// The names have to be unique and valid gtest identifiers, because they become the test names.
INSTANTIATE_TEST_SUITE_P(Requests, EngineChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

TEST(EngineFollowUp, keepsThePreviousPageWhenTheTypeStays) {
    QList<ChatMessage> m = AfterChart(u"改成红色"_s);
    // Index 2 is the assistant page in the AfterChart history. A colour change keeps that page, so
    // the marker added here must reach the answer.
    m[2].content.replace(u"<title>"_s, u"<!-- mine --><title>"_s);
    EXPECT_TRUE(AnswerConversation(m).contains(u"<!-- mine -->"_s));
}

// An unrecognised request must give exactly NotUnderstoodAnswer, with no page.
TEST(EngineFollowUp, unknownRequestGetsTheListOfWhatWorks) {
    const QString answer = AnswerConversation(AfterChart(u"把它弄得高级一点"_s));
    EXPECT_EQ(answer, NotUnderstoodAnswer);
    EXPECT_FALSE(answer.contains(u"<canvas"_s));
}

// Greetings and thanks ask for no change, so each must give exactly CapabilityAnswer.
TEST(EngineFollowUp, talkThatAsksForNoChangeGetsWhatTheEngineCanDo) {
    for (const QString& text : {u"你好"_s, u"你好，今天天气怎么样"_s, u"谢谢"_s})
        EXPECT_EQ(AnswerConversation(AfterChart(text)), CapabilityAnswer) << text.toStdString();
}

TEST(EngineFollowUp, withoutAChartInTheHistoryFiguresStartANewOne) {
    const QList<ChatMessage> m{{u"system"_s, u"x"_s},
                               {u"user"_s, u"a。请按以上数据生成曲线图"_s},
                               {u"assistant"_s, NoDataAnswer},
                               {u"user"_s, u"一月 5，二月 8"_s}};
    // The history holds only NoDataAnswer and no chart, so the figures in the last message must
    // start a chart. The expected line type matches the earlier ask for 曲线图.
    EXPECT_EQ(DataOf(AnswerConversation(m)).type, u"line"_s);
    // A follow-up with no earlier chart at all is not understood.
    EXPECT_EQ(AnswerConversation({{u"user"_s, u"改成饼图"_s}}), NotUnderstoodAnswer);
}

}  // namespace

// Answers as real model servers give them, through the ask and follow-up
// commands: what is stored in the chart file, and what the result page says
// under its link.
#include "chat/Commands.h"

#include "session/History.h"

#include "ChatTestSupport.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace shb::testing {
namespace {

// Builds a chart page whose data sit in a JSON script block with id chart-data beside a canvas.
// Only the JSON, inserted as it is, differs between rows.
QString DataPage(const char* json) {
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta "
               "charset=\"utf-8\"><title>统计图</title>"
               "</head><body><div class=\"card\"><canvas id=\"chart\"></canvas></div>\n"
               "<script type=\"application/json\" id=\"chart-data\">") +
           QString::fromUtf8(json) +
           QStringLiteral(
               "</script>\n<script>\nconst data = JSON.parse(document.getElementById('chart-data')"
               ".textContent);\ndraw(data);\n</script>\n</body></html>");
}

// Builds a bar page that loads Chart.js from a CDN. The labels and datasets are JavaScript
// literals spliced into the config, so the value check has to read numbers out of the data arrays
// of script code rather than out of JSON.
QString ChartJsPage(const char* labels, const char* datasets) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta "
               "charset=\"UTF-8\">\n<title>销售统计</title>\n"
               "<script src=\"https://cdn.jsdelivr.net/npm/chart.js\"></script>\n</head>\n<body>\n"
               "<canvas id=\"myChart\" width=\"800\" height=\"400\"></canvas>\n<script>\n"
               "const ctx = document.getElementById('myChart').getContext('2d');\n"
               "new Chart(ctx, {\n  type: 'bar',\n  data: {\n    labels: ") +
           QString::fromUtf8(labels) + QStringLiteral(",\n    datasets: ") +
           QString::fromUtf8(datasets) +
           QStringLiteral(
               "\n  },\n  options: { responsive: true, scales: { y: { beginAtZero: true } } "
               "}\n});\n"
               "</script>\n</body>\n</html>");
}

// Builds an ECharts page whose series literal is spliced into setOption. The canvas inside the
// main div is what makes the answer count as a chart.
QString EChartsPage(const char* series) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
               "<script "
               "src=\"https://cdn.bootcdn.net/ajax/libs/echarts/5.4.3/echarts.min.js\"></script>\n"
               "</head>\n<body>\n<div id=\"main\" "
               "style=\"width:800px;height:500px\"><canvas></canvas></div>\n"
               "<script>\nvar chart = echarts.init(document.getElementById('main'));\n"
               "chart.setOption({\n  title: { text: '统计图', left: 'center' },\n  tooltip: {},\n"
               "  series: ") +
           QString::fromUtf8(series) + QStringLiteral("\n});\n</script>\n</body>\n</html>");
}

// The line under the link when every value typed with the ask is drawn.
const QString kOk = QStringLiteral("数值核对：您输入的数值都画在了图中。");
// After a follow-up the check is worded the other way round: every drawn value was typed at some
// point.
const QString kFollowUpOk = QStringLiteral("数值核对：图中的数值都是您输入过的。");
// The note for an answer that stopped at the model's length limit. Where the data are still
// complete it comes first, before the value check.
const QString kCut = QStringLiteral(
    "回答达到了模型的长度上限，统计图可能不完整。可以减少数据项后重新绘制，或输入“请接着写完”再点“"
    "提交修改要求”。");

// One corpus case. The fake server answers the last typed message with before + page + after, and
// only page must reach the chart file.
struct Fixture {
    const char* name;
    QStringList typed;  // the ask, then the follow-ups
    QString before;     // what the model writes before the page
    QString page;       // the page: what the chart file must hold
    QString after;      // what it writes after the page
    // Sets the fake answer's finish_reason to "length" instead of "stop".
    bool cut = false;   // finish_reason "length"
    QString notes;      // the result page's lines under its link, " | " between them
    bool chart = true;  // false: no canvas, shown as text and not stored
};

// Builds a compact chat-completion body with a single assistant choice, the finish_reason chosen
// by cut, and a fixed token count.
QByteArray Answer(const QString& content, bool cut) {
    QJsonObject choice{
        {QStringLiteral("index"), 0},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                     {QStringLiteral("content"), content}}},
        {QStringLiteral("finish_reason"), cut ? QStringLiteral("length") : QStringLiteral("stop")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
                                     {QStringLiteral("object"), QStringLiteral("chat.completion")},
                                     {QStringLiteral("choices"), QJsonArray{choice}},
                                     {QStringLiteral("usage"),
                                      QJsonObject{{QStringLiteral("total_tokens"), 3000}}}})
        .toJson(QJsonDocument::Compact);
}

// The result page's lines under its link, as text.
QString NotesOf(const QString& page) {
    // The notes start right after the link's closing text. Without a link, a marker string is
    // returned so that a mismatch shows clearly in the failure.
    const QString link = QStringLiteral("点击这里查看</font></a>");
    const qsizetype at = page.indexOf(link);
    if (at < 0) return QStringLiteral("(no result page)");
    QString rest = page.mid(at + link.size());
    // The first break pair only separates the link from the notes and is dropped. Later pairs
    // become " | " and tags are stripped. For example, "…点击这里查看</font></a><br><br>A<br><br>B"
    // gives "A | B".
    if (rest.startsWith(QStringLiteral("<br><br>"))) rest.remove(0, 8);
    rest.replace(QStringLiteral("<br><br>"), QStringLiteral(" | "));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return rest.remove(tags);
}

// Prose and a markdown code fence wrapped around a page. Rows using them check that the stored
// file holds only the page.
const QString kFence = QStringLiteral("好的，下面是根据您的数据生成的柱形图页面：\n\n```html\n");
const QString kFenceEnd = QStringLiteral(
    "\n```\n\n**说明：**\n1. 图中使用了不同的颜色区分各项目；\n2. 可以直接在浏览器中打开。");
// The ask most rows share: two items with the values 120 and 80.
const QString kTwoFruits = QStringLiteral("苹果 120，香蕉 80");

// The corpus covers several groups. First, finding the page: a bare page, a fenced page,
// upper-case tags, two versions, a reasoning block. Then pages drawn with chart libraries, and the
// value check against what was typed: invented, dropped and changed values, and long lists. Then
// answers cut by the length limit, and unit and number forms the check must accept. Last come
// follow-ups and answers without a canvas.
std::vector<Fixture> Corpus() {
    // A bar page with the values 120 and 80, reused by rows whose drawn data match kTwoFruits.
    const QString fruits = DataPage(
        R"({"type":"bar","title":"水果销量","unit":"箱","labels":["苹果","香蕉"],"series":[{"name":"销量","values":[120,80]}]})");
    // The same data as a pie, with a line break inside the JSON. In the stored file that break
    // turns into CRLF plus two ideographic spaces, and the data must still be read.
    const QString fruitsPie = DataPage(
        "{\"type\":\"pie\",\"title\":\"水果销量\",\"labels\":[\"苹果\",\"香蕉\"],\n"
        "\"series\":[{\"name\":\"销量\",\"values\":[120,80]}]}");
    // Some notes are worth spelling out. With two versions, page holds both pages and the prose
    // between them, so the file runs from the first page to the end of the last and only the
    // trailing sentence is dropped. More than five invented values are listed as five plus a
    // count. A cut inside the data gives only kCut. Rows with chart false must leave no file and
    // no link.
    return {
        {"bare page", {kTwoFruits}, {}, fruits, {}, false, kOk},
        {"bare page, line breaks inside the data", {kTwoFruits}, {}, fruitsPie, {}, false, kOk},
        {"fenced, with prose around", {kTwoFruits}, kFence, fruits, kFenceEnd, false, kOk},
        {"fence without language, end tag in capitals",
         {kTwoFruits},
         QStringLiteral("```\n"),
         QStringLiteral("<HTML><BODY><canvas id=c></canvas><script type=\"application/json\" "
                        "id=\"chart-data\">"
                        "{\"labels\":[\"苹果\",\"香蕉\"],\"series\":[{\"values\":[120,80]}]}</"
                        "script></BODY></HTML>"),
         QStringLiteral("\n```"),
         false,
         kOk},
        {"two versions, the file ends after the last",
         {kTwoFruits},
         {},
         fruits + QStringLiteral("\n\n如果想要饼图，可以改为：\n\n") + fruitsPie,
         QStringLiteral("\n以上两种任选其一。"),
         false,
         kOk},
        {"reasoning block before the page: not in the file",
         {kTwoFruits},
         QStringLiteral("<think>\n用户给了两种水果的销量，用 <canvas> 画。\n</think>\n\n"),
         fruits,
         {},
         false,
         kOk},
        {"Chart.js from a CDN",
         {QStringLiteral("一月：35；二月：40；三月：38")},
         kFence,
         ChartJsPage("['一月', '二月', '三月']",
                     "[{ label: '销量', data: [35, 40, 38], backgroundColor: ['#4e79a7', "
                     "'#f28e2b', '#e15759'] }]"),
         kFenceEnd,
         false,
         kOk},
        {"ECharts pie with value objects",
         {QStringLiteral("60%支持，30%反对，10%弃权")},
         {},
         EChartsPage("[{ type: 'pie', radius: '60%', data: [{ value: 60, name: '支持' }, { value: "
                     "30, name: '反对' }, { value: 10, name: '弃权' }] }]"),
         {},
         false,
         kOk},
        {"ECharts bar, sizes outside the data",
         {QStringLiteral("A组 86 分，B组 92 分，C组 78 分")},
         {},
         EChartsPage(
             "[{ type: 'bar', barWidth: 40, itemStyle: { borderRadius: 5 }, data: [86, 92, 78] }]"),
         {},
         false,
         kOk},
        {"invented item",
         {kTwoFruits},
         kFence,
         DataPage(
             R"({"labels":["苹果","香蕉","橘子"],"series":[{"name":"销量","values":[120,80,95]}]})"),
         kFenceEnd,
         false,
         QStringLiteral("数值核对：图中的 95 不是您输入的，请核对。")},
        {"dropped item",
         {QStringLiteral("苹果 120，香蕉 80，橘子 65")},
         {},
         fruits,
         {},
         false,
         QStringLiteral("数值核对：您输入的 65 没有画在图中，请核对。")},
        {"changed value",
         {kTwoFruits},
         {},
         DataPage(R"({"labels":["苹果","香蕉"],"series":[{"values":[120,85]}]})"),
         {},
         false,
         QStringLiteral("数值核对：您输入的 80 没有画在图中；图中的 85 不是您输入的，请核对。")},
        {"invented data for a wish without figures",
         {QStringLiteral("帮我画一下今年各季度的销售情况")},
         {},
         ChartJsPage("['一季度', '二季度', '三季度', '四季度']",
                     "[{ label: '销售额', data: [120, 150, 130, 170] }]"),
         {},
         false,
         QStringLiteral("数值核对：图中的 120、150、130、170 不是您输入的，请核对。")},
        {"many invented values are cut short",
         {QStringLiteral("画一个一周气温图")},
         {},
         DataPage(
             R"({"labels":["一","二","三","四","五","六","日"],"series":[{"values":[21,23,22,25,24,26,27]}]})"),
         {},
         false,
         QStringLiteral("数值核对：图中的 21、23、22、25、24 等 7 个 不是您输入的，请核对。")},
        {"cut off in the script, data intact",
         {kTwoFruits},
         kFence,
         fruits.left(fruits.indexOf(QStringLiteral("draw(data)"))) + QStringLiteral("dr"),
         {},
         true,
         kCut + QStringLiteral(" | ") + kOk},
        {"cut off inside the data",
         {kTwoFruits},
         {},
         fruits.left(fruits.indexOf(QStringLiteral("80]"))),
         {},
         true,
         kCut},
        {"cut off before the canvas",
         {kTwoFruits},
         kFence,
         QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<style>\nbody { margin: 0; }"),
         {},
         true,
         {},
         false},
        {"unit 万 stated, years as labels",
         {QStringLiteral("2018 年销量为 500 万台，2019 年为 750 万台")},
         {},
         DataPage(
             R"({"unit":"万台","labels":["2018年","2019年"],"series":[{"name":"销量","values":[500,750]}]})"),
         {},
         false,
         kOk},
        {"typed in 万 and 元, drawn in 元",
         {QStringLiteral("一店 1.2万元，二店 9,800元")},
         {},
         DataPage(R"({"unit":"元","labels":["一店","二店"],"series":[{"values":[12000,9800]}]})"),
         {},
         false,
         kOk},
        {"typed in 元, drawn in 万元",
         {QStringLiteral("甲 120000 元，乙 95000 元")},
         {},
         DataPage(R"({"unit":"万元","labels":["甲","乙"],"series":[{"values":[12,9.5]}]})"),
         {},
         false,
         kOk},
        {"typed in 万, drawn whole",
         {QStringLiteral("甲 12万，乙 9.5万，丙 1.2千")},
         {},
         ChartJsPage("['甲', '乙', '丙']", "[{ label: '人数', data: [120000, 95000, 1200] }]"),
         {},
         false,
         kOk},
        {"typed plain, drawn in 万 without saying so",
         {QStringLiteral("甲 120000，乙 95000")},
         {},
         DataPage(R"({"labels":["甲","乙"],"series":[{"values":[12,9.5]}]})"),
         {},
         false,
         QStringLiteral("数值核对：您输入的 120000、95000 没有画在图中；图中的 12、9.5 "
                        "不是您输入的，请核对。")},
        {"axis title states the unit",
         {QStringLiteral("华东 3.2亿，华南 2.8亿")},
         {},
         ChartJsPage("['华东', '华南']", "[{ label: '销售额（亿元）', data: [3.2, 2.8] }]"),
         {},
         false,
         kOk},
        {"thousands separators",
         {QStringLiteral("北京 1,200，上海 980，广州 1,050")},
         {},
         DataPage(R"({"labels":["北京","上海","广州"],"series":[{"values":[1200,980,1050]}]})"),
         {},
         false,
         kOk},
        {"shares in percent",
         {QStringLiteral("男生占 45%，女生占 55%")},
         {},
         DataPage(
             R"({"type":"pie","unit":"%","labels":["男生","女生"],"series":[{"values":[45,55]}]})"),
         {},
         false,
         kOk},
        {"shares drawn as fractions",
         {QStringLiteral("男生占 45%，女生占 55%")},
         {},
         EChartsPage("[{ type: 'pie', data: [{ value: 0.45, name: '男生' }, { value: 0.55, name: "
                     "'女生' }] }]"),
         {},
         false,
         kOk},
        {"remainder of a whole",
         {QStringLiteral("A占30%，B占45%，其余是C")},
         {},
         DataPage(R"({"type":"pie","labels":["A","B","C"],"series":[{"values":[30,45,25]}]})"),
         {},
         false,
         kOk},
        {"a total typed, the parts drawn",
         {QStringLiteral("全班共40人，优秀12人，良好20人，及格8人")},
         {},
         DataPage(R"({"labels":["优秀","良好","及格"],"series":[{"values":[12,20,8]}]})"),
         {},
         false,
         kOk},
        {"several series from a table",
         {QStringLiteral("月份\t一店\t二店\n1月\t35\t28\n2月\t40\t33\n3月\t38\t41")},
         {},
         DataPage(
             R"({"type":"line","labels":["1月","2月","3月"],"series":[{"name":"一店","values":[35,40,38]},{"name":"二店","values":[28,33,41]}]})"),
         {},
         false,
         kOk},
        {"figures in Chinese words",
         {QStringLiteral("一月三十五，二月四十，三月三十八，第一季度共一百一十三")},
         {},
         DataPage(R"({"labels":["一月","二月","三月"],"series":[{"values":[35,40,38]}]})"),
         {},
         false,
         kOk},
        {"rounded by the model",
         {QStringLiteral("A 33.333，B 66.667")},
         {},
         DataPage(R"({"type":"pie","labels":["A","B"],"series":[{"values":[33.33,66.67]}]})"),
         {},
         false,
         kOk},
        {"negative figures",
         {QStringLiteral("一月利润 -5 万，二月 12 万")},
         {},
         DataPage(R"({"unit":"万元","labels":["一月","二月"],"series":[{"values":[-5,12]}]})"),
         {},
         false,
         kOk},
        {"full-width digits",
         {QStringLiteral("甲１２０，乙８０")},
         {},
         DataPage(R"({"labels":["甲","乙"],"series":[{"values":[120,80]}]})"),
         {},
         false,
         kOk},
        {"clock times and model numbers are no data",
         {QStringLiteral("8:00 有 35 人，9:00 有 60 人；iPhone 15 卖了 20 台")},
         {},
         DataPage(R"({"labels":["8:00","9:00","iPhone 15"],"series":[{"values":[35,60,20]}]})"),
         {},
         false,
         kOk},
        {"a zero for an item without sales",
         {QStringLiteral("一月 35，二月没有销售，三月 38")},
         {},
         ChartJsPage("['一月', '二月', '三月']", "[{ label: '销量', data: [35, 0, 38] }]"),
         {},
         false,
         kOk},
        {"a change told beside the data",
         {QStringLiteral("2023年营收 500 亿元，同比增长 12%；2022年营收 446 亿元")},
         kFence,
         DataPage(
             R"({"unit":"亿元","labels":["2022年","2023年"],"series":[{"name":"营收","values":[446,500]}]})"),
         kFenceEnd,
         false,
         kOk},
        {"how many items there are",
         {QStringLiteral("我们有3家门店：东门 120 万，西门 95 万，南门 88 万")},
         {},
         DataPage(
             R"({"unit":"万元","labels":["东门","西门","南门"],"series":[{"values":[120,95,88]}]})"),
         {},
         false,
         kOk},
        {"signs typed in words",
         {QStringLiteral("一季度利润负3万元，二季度5万元，三季度亏损1.5万元")},
         {},
         DataPage(
             R"({"unit":"万元","labels":["一季度","二季度","三季度"],"series":[{"values":[-3,5,-1.5]}]})"),
         {},
         false,
         kOk},
        {"list numbers",
         {QStringLiteral("1. 北京 95\n2. 上海 92\n3. 深圳 90\n4. 广州 88")},
         {},
         DataPage(
             R"({"labels":["北京","上海","深圳","广州"],"series":[{"values":[95,92,90,88]}]})"),
         {},
         false,
         kOk},
        {"counts in brackets and ratios",
         {QStringLiteral("一组（8人）平均分86，二组（7人）平均分91，一组是二组的0.9倍")},
         {},
         DataPage(R"({"labels":["一组","二组"],"series":[{"values":[86,91]}]})"),
         {},
         false,
         kOk},
        {"a whole that is then split",
         {QStringLiteral("本月共接待游客5万人次，其中国内游客占八成，境外游客占两成")},
         {},
         DataPage(
             R"({"type":"pie","unit":"%","labels":["国内游客","境外游客"],"series":[{"values":[80,20]}]})"),
         {},
         false,
         kOk},
        {"follow-up changes a value",
         {kTwoFruits, QStringLiteral("把苹果改成150")},
         {},
         DataPage(R"({"labels":["苹果","香蕉"],"series":[{"values":[150,80]}]})"),
         {},
         false,
         kFollowUpOk},
        {"follow-up removes an item",
         {QStringLiteral("苹果 120，香蕉 80，橘子 65"), QStringLiteral("去掉橘子")},
         {},
         fruits,
         {},
         false,
         kFollowUpOk},
        {"follow-up invents a value",
         {kTwoFruits, QStringLiteral("改成红色")},
         kFence,
         DataPage(
             R"({"colors":["#e15759"],"labels":["苹果","香蕉","梨"],"series":[{"values":[120,80,60]}]})"),
         kFenceEnd,
         false,
         QStringLiteral("数值核对：图中的 60 不是您输入的，请核对。")},
        {"asks for data instead",
         {QStringLiteral("画一个图")},
         QStringLiteral("您好！请提供需要绘制的数据，例如：苹果 120，香蕉 80。"),
         {},
         {},
         false,
         {},
         false},
        {"a table without a canvas",
         {kTwoFruits},
         QStringLiteral(
             "<table><tr><td>苹果</td><td>120</td></tr><tr><td>香蕉</td><td>80</td></tr></table>"),
         {},
         {},
         false,
         {},
         false},
    };
}

// Fixture for the corpus: it sets chk[0] to 1 and resets the history before the rows run.
class AnswerCorpusTest : public ChatSession {
  protected:
    void SetUp() override {
        ChatSession::SetUp();
        f.window.chk[0] = 1;
        ResetHistory(s, p);
    }

    // Sorted list of the files in the program's Chart folder. All rows share that folder, so the
    // test compares the lists before and after each row to find the row's own file.
    QStringList ChartFiles() const {
        QStringList files;
        for (QDirIterator it(s.AppFolder + QStringLiteral("Chart"), QDir::Files); it.hasNext();)
            files << it.next();
        files.sort();
        return files;
    }
};

TEST_F(AnswerCorpusTest, storedFileAndResultPageLines) {
    const std::vector<Fixture> corpus = Corpus();
    // Guards against a corpus that has shrunk by accident: at least 30 rows.
    ASSERT_GE(corpus.size(), 30U);
    for (const Fixture& row : corpus) {
        SCOPED_TRACE(row.name);
        // Every typed message but the last gets a plain "好的。" answer, and the last gets the row's
        // answer. With two typed messages, the ask gets the filler and the follow-up gets the
        // page.
        std::vector<fakes::FakeAnswer> answers;
        for (qsizetype i = 0; i + 1 < row.typed.size(); ++i)
            answers.push_back(fakes::FakeAnswer::Ok(Answer(QStringLiteral("好的。"), false)));
        answers.push_back(
            fakes::FakeAnswer::Ok(Answer(row.before + row.page + row.after, row.cut)));
        AnswerChats(answers);
        const QStringList before = ChartFiles();
        f.shell.opened.clear();
        // The first message goes through the ask command and each later one through the follow-up
        // command, so the notes show which check wording applies.
        for (qsizetype i = 0; i < row.typed.size(); ++i) {
            Type(row.typed[i]);
            if (i == 0)
                cmdSend_Click(s, p);
            else
                cmdNext_Click(s, p);
        }
        QStringList added = ChartFiles();
        // removeOne drops each file that already existed, leaving only what this row added.
        for (const QString& old : before) added.removeOne(old);
        // An answer without a canvas is shown as text: no new file, nothing opened, and no link on
        // the page.
        if (!row.chart) {
            EXPECT_TRUE(added.isEmpty());
            EXPECT_TRUE(f.shell.opened.isEmpty());
            EXPECT_FALSE(LastPage().contains(QStringLiteral("点击这里查看")));
            continue;
        }
        ASSERT_EQ(added.size(), 1);
        QFile file(added[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Every line break of the answer reaches the file with its two ideographic spaces.
        QString expected = row.page;
        expected.replace(u'\n', QStringLiteral("\r\n　　"));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark, and the rest must equal the converted
        // page. Comparing as std::string makes a mismatch print as text.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(bytes.mid(3).toStdString(), expected.toStdString());
        EXPECT_EQ(NotesOf(LastPage()).toStdString(), row.notes.toStdString());
    }
}

}  // namespace
}  // namespace shb::testing

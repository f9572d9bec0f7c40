/*
 * Tests style choice and prompt building. The three Chk boxes hold at most one tick, and Chk_Click
 * is re-entered through the fake window. ComposeChartPrompt takes the lowest ticked index and sets
 * s.ChartKind and s.StyleRequest. It then fetches chart<index>.html from MakerHost with an
 * asynchronous GET and 60000 ms timeouts, and wraps the page between 【参考代码开始】 and 【参考代码结束】. With
 * no tick or a failed fetch it returns empty and shows an information box.
 */
#include "chart/ChartPrompt.h"

#include "fakes/FakePorts.h"

#include <gtest/gtest.h>

namespace shb {
namespace {

class ChartPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        s.Settings.MakerHost = QStringLiteral("maker.test:8930");
        // The toolkit raises the click event again when code changes a value.
        f.window.onChkChanged = [this](int i) { Chk_Click(s, p, qint16(i)); };
    }
    // The value is toggled the way a user's click would toggle it.
    void Tick(int index) { f.window.SetChkValue(index, f.window.chk[index] ? 0 : 1); }
    // Every box is also checked for an empty title and an Information icon.
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& b : f.dialogs.boxes) {
            EXPECT_EQ(b.title, QString());
            EXPECT_EQ(b.icon, MsgIcon::Information);
            texts << b.text;
        }
        return texts;
    }

    fakes::FakePlatform f;
    Ports p = f.ports();
    SessionState s;
};

TEST_F(ChartPromptTest, styleTable_hasCaptionsAndKinds) {
    EXPECT_EQ(StyleAt(0).Caption, QStringLiteral(" 柱 形 图"));
    EXPECT_EQ(StyleAt(1).Caption, QStringLiteral(" 曲 线 图"));
    EXPECT_EQ(StyleAt(2).Caption, QStringLiteral(" 饼 图"));
    EXPECT_EQ(StyleAt(0).ChartKind + StyleAt(1).ChartKind + StyleAt(2).ChartKind,
              QStringLiteral("BarLinePie"));
}

TEST_F(ChartPromptTest, ticking_keepsAtMostOneBox) {
    Tick(1);
    Tick(2);
    // Weighting the boxes 1, 10 and 100 gives 100 only when box 2 alone is ticked.
    EXPECT_EQ(f.window.chk[0] + f.window.chk[1] * 10 + f.window.chk[2] * 100, 100);
    Tick(2);  // clicking the ticked box leaves none
    EXPECT_EQ(f.window.chk[0] + f.window.chk[1] + f.window.chk[2], 0);
}

// The fetched BOM stays in the prompt as U+FEFF. The request index picks the URL, and every HTTP
// object created is destroyed again.
TEST_F(ChartPromptTest, composedPrompt_carriesReferencePageOfEachStyle) {
    const QByteArray page = "\xEF\xBB\xBF<!DOCTYPE html><body>样例</body>";
    f.http.responder = [&](const fakes::SentRequest&) { return fakes::FakeAnswer::Ok(page); };
    const struct {
        int index;
        QString prompt;
        QString request;
    } rows[] = {
        {0,
         QStringLiteral("请参照以下代码生成柱形图，不同项目要用不同颜色显示。。【参考代码开始】"),
         QStringLiteral("。请按以上数据生成柱形图，不同项目要用不同颜色显示。")},
        {1, QStringLiteral("请参照以下代码生成曲线图。【参考代码开始】"),
         QStringLiteral("。请按以上数据生成曲线图")},
        {2, QStringLiteral("请参照以下代码生成饼图，不同项目要用不同颜色显示。。【参考代码开始】"),
         QStringLiteral("。请按以上数据生成饼图，不同项目要用不同颜色显示。")},
    };
    for (const auto& row : rows) {
        f.window.chk[0] = f.window.chk[1] = f.window.chk[2] = 0;
        f.window.chk[row.index] = 1;
        EXPECT_EQ(
            ComposeChartPrompt(s, p),
            row.prompt + QStringLiteral("\uFEFF<!DOCTYPE html><body>样例</body>【参考代码结束】"));
        EXPECT_EQ(s.StyleRequest, row.request);
        EXPECT_EQ(s.ChartKind, StyleAt(row.index).ChartKind);
        const fakes::SentRequest& r = f.http.requests.back();
        EXPECT_EQ(r.method, QStringLiteral("GET"));
        EXPECT_EQ(
            r.url,
            QStringLiteral("http://maker.test:8930/ai/chart/demo/chart%1.html").arg(row.index));
        EXPECT_TRUE(r.async);
        EXPECT_TRUE(r.sent);
        EXPECT_TRUE(r.headers.isEmpty());
        for (int t : r.timeouts) EXPECT_EQ(t, 60000);
    }
    EXPECT_EQ(f.http.destroyed, f.http.created);
    EXPECT_TRUE(f.dialogs.boxes.empty());
}

// With boxes 1 and 2 both ticked, index 1 wins, giving Line.
TEST_F(ChartPromptTest, lowerIndexWins_whenTwoBoxesTicked) {
    f.window.chk[1] = f.window.chk[2] = 1;
    f.http.Queue(fakes::FakeAnswer::Ok("<p>"));
    EXPECT_FALSE(ComposeChartPrompt(s, p).isEmpty());
    EXPECT_EQ(s.ChartKind, QStringLiteral("Line"));
}

// With no tick, nothing changes and no HTTP object is made.
TEST_F(ChartPromptTest, noTick_asksForStyleAndChangesNothing) {
    s.ChartKind = QStringLiteral("Pie");
    EXPECT_EQ(ComposeChartPrompt(s, p), QString());
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请勾选要生成统计图的样式！")});
    EXPECT_EQ(s.ChartKind, QStringLiteral("Pie"));
    EXPECT_EQ(f.http.created, 0);
}

// Only status 200 or 201 with a non-empty body counts as fetched. 204, 404, an empty body or an
// unreachable host bring up the website message. ChartKind is set to Bar before the fetch and
// stays that way.
TEST_F(ChartPromptTest, failedFetch_showsHostMessageButKeepsNewStyle) {
    const struct {
        const char* name;
        fakes::FakeAnswer answer;
        bool used;
    } rows[] = {
        {"created", fakes::FakeAnswer::Ok("<p>", 201), true},
        {"noContent", fakes::FakeAnswer::Ok("<p>", 204), false},
        {"notFound", fakes::FakeAnswer::Ok("<p>", 404), false},
        {"emptyBody", fakes::FakeAnswer::Ok("", 200), false},
        {"unreachable", fakes::FakeAnswer::Fail(QStringLiteral("无法解析服务器的名称")), false},
    };
    for (const auto& row : rows) {
        f.dialogs.boxes.clear();
        s.ChartKind.clear();
        f.window.chk[0] = 1;
        f.http.Queue(row.answer);
        EXPECT_EQ(ComposeChartPrompt(s, p).isEmpty(), !row.used) << row.name;
        EXPECT_EQ(s.ChartKind, QStringLiteral("Bar")) << row.name;
        EXPECT_EQ(Boxes(),
                  row.used
                      ? QStringList()
                      : QStringList{QStringLiteral("请检查您的电脑是否能正常打开数绘宝软件官网！")})
            << row.name;
        EXPECT_EQ(f.http.destroyed, f.http.created) << row.name;
    }
}

}  // namespace
}  // namespace shb

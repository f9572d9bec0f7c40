/*
 * Drives a QtWebView in the offscreen application against a local httplib server. Pages go in
 * through WritePage, marked either as the program's own or as a server's, and each Write waits for
 * its load to finish before RunJs reads the DOM. The navigation filter installed in SetUp records
 * every URL it is asked about in seen_, and records the user-started ones in acted_. It returns
 * true for chart-file URLs and for one domain, which cancels those navigations. A /bait route
 * counts requests under a mutex, to show that a server page fetches and runs nothing.
 */
#include "LoopbackServer.h"
#include "WebViewTestSupport.h"

#include "platform/qt/QtWebView.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using shb::qtport::QtWebView;
using namespace testsupport;

namespace {

// An 8×6 red PNG encoded in memory; the picture test reads its width of 8 back as naturalWidth.
QByteArray PngBytes() {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class QtWebViewTest : public testing::Test {
  protected:
    void SetUp() override {
        server_.Routes().Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><p id=other>other</p></body></html>", "text/html");
        });
        server_.Routes().Get("/bait", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(baitMutex_);
            bait_.push_back(req.target);
            res.set_content("<html><body>bait</body></html>", "text/html");
        });
        server_.Routes().Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            const QByteArray png = PngBytes();
            res.set_content(std::string(png.constData(), png.size()), "image/png");
        });
        server_.Start();
        // A fixed size gives the long-URL test a known width to measure wrapping against.
        view_.resize(385, 329);
        // Returning true takes the navigation away from the view, as the chart-link test shows, so
        // only chart-file links and the one domain are cancelled.
        view_.SetNavigationFilter([this](const QUrl& url, bool userStarted) {
            seen_.append(url);
            if (userStarted) acted_.append(url);
            return url.toString().contains(QStringLiteral("shb.file.path")) ||
                   url.host().endsWith(QStringLiteral("weixin.qq.com"));
        });
    }

    // Returns whether the load finished. The default origin is Program, under which a page's own
    // scripts run.
    bool Write(const QString& html, shb::PageOrigin origin = shb::PageOrigin::Program) {
        return WaitForLoad(view_, [&] { view_.WritePage(html, origin); });
    }
    size_t BaitTaken() {
        std::lock_guard lock(baitMutex_);
        return bait_.size();
    }

    // Builds a CSS id selector for testsupport's click. An ASSERT inside this void helper ends
    // only the helper, not the test that called it.
    void ClickElement(const char* id) {
        ASSERT_TRUE(testsupport::ClickElement(view_, u'#' + QLatin1String(id)));
    }

    LoopbackServer server_;
    QtWebView view_;
    QList<QUrl> seen_;
    QList<QUrl> acted_;
    std::mutex baitMutex_;
    std::vector<std::string> bait_;  // requests that reached the bait
};

TEST_F(QtWebViewTest, pageOfThreeMegabytes_shows) {
    QString html = QStringLiteral("<html><body><p>");
    const QString chunk = QStringLiteral("统计图数据，");
    while (html.toUtf8().size() < 3 * 1024 * 1024) html += chunk.repeated(4096);
    html += QStringLiteral("</p><div id=end>完</div>");
    ASSERT_TRUE(Write(html));
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('end').textContent")).toString(),
              QStringLiteral("完"));
    EXPECT_GT(RunJs(view_, QStringLiteral("document.body.textContent.length")).toInt(), 1000000);
}

TEST_F(QtWebViewTest, writtenPage_passesItsOwnLoadAndReplacesTheLastOne) {
    ASSERT_TRUE(Write(QStringLiteral("<html><body><br><center>第一页")));
    ASSERT_TRUE(Write(QStringLiteral("<html><body><br><center>第二页")));
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.body.innerText")).toString().trimmed(),
              QStringLiteral("第二页"));
    // Neither write goes through the navigation filter.
    EXPECT_TRUE(seen_.isEmpty());  // writing is not a navigation of the page's
}

TEST_F(QtWebViewTest, noticeWithALongUrl_wrapsInsideTheView) {
    // 30 copies of a ten-character piece give a 324-character URL with no break points. It is
    // shown as a server page, and the scripts here run in the application world.
    const QString url =
        QStringLiteral("https://api.example.com/") + QStringLiteral("v1abcdefgh").repeated(30);
    ASSERT_TRUE(Write(QStringLiteral("<html><body><br><center><br><br>　　请求失败：") + url,
                      shb::PageOrigin::Server));
    const auto js = [&](const char* script) {
        return RunJs(view_, QLatin1String(script), QWebEngineScript::ApplicationWorld);
    };
    EXPECT_LE(js("document.documentElement.scrollWidth").toInt(),
              js("document.documentElement.clientWidth").toInt());
    EXPECT_TRUE(js("document.body.innerText").toString().contains(url));
    // Without the breaking rule the same page is wider than the view.
    js("document.documentElement.style.overflowWrap='normal';"
       "document.documentElement.style.wordBreak='normal'");
    EXPECT_GT(js("document.documentElement.scrollWidth").toInt(),
              js("document.documentElement.clientWidth").toInt());
}

TEST_F(QtWebViewTest, chartLinkClick_isCancelledAndTheViewKeepsItsPage) {
    view_.show();
    // The link's host has an uppercase C and backslashes in its path. The click must be reported,
    // flagged as the user's, and cancelled.
    ASSERT_TRUE(
        Write(QStringLiteral("<html><body><br><center><a id=chart "
                             "href=http://Cshb.file.path/Tools\\Chart\\x.html >看统计图</a>")));
    const QUrl page = view_.url();
    ClickElement("chart");
    ASSERT_TRUE(WaitUntil([&] { return !seen_.isEmpty(); }));
    // QUrl lowercases host names.
    EXPECT_EQ(seen_.first().host(), QStringLiteral("cshb.file.path"));
    EXPECT_EQ(acted_, seen_);  // the user's click: the filter may act
    // A navigation that went ahead would now be loading; the page is still there.
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('chart') !== null")).toBool(),
              true);
    EXPECT_EQ(view_.url(), page);
}

TEST_F(QtWebViewTest, framesAndScriptedClicks_areNotTheUsers) {
    view_.show();
    // A click on an earlier page does not count for the next one.
    ASSERT_TRUE(Write(QStringLiteral("<html><body><p id=text>上一页</p>")));
    ClickElement("text");
    // 30 iframes of the filtered domain and five scripted clicks give at least 35 navigations the
    // filter is asked about, and none of them may be flagged as the user's.
    QString html = QStringLiteral(
        "<html><body><a id=chart href=http://Cshb.file.path/Tools/Chart/x.html>看</a>");
    for (int i = 0; i < 30; ++i)
        html +=
            QStringLiteral("<iframe src=https://weixin.qq.com/r/%1 width=10 height=10></iframe>")
                .arg(i);
    html += QStringLiteral(
        "<p id=end>end</p><script>for (let i = 0; i < 5; ++i) "
        "document.getElementById('chart').click();</script>");
    ASSERT_TRUE(Write(html));
    ASSERT_TRUE(WaitUntil([&] { return seen_.size() >= 35; })) << seen_.size();
    // The message reads acted_.first() only when the check fails, which is exactly when the list
    // is not empty.
    EXPECT_TRUE(acted_.isEmpty()) << acted_.first().toString().toStdString();
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('end').textContent")).toString(),
              QStringLiteral("end"));
    // A real click afterwards is the user's again.
    ClickElement("chart");
    ASSERT_TRUE(WaitUntil([&] { return !acted_.isEmpty(); }));
    EXPECT_EQ(acted_.size(), 1);
}

TEST_F(QtWebViewTest, blankPageAndOrdinaryLinks_pass) {
    // Chromium commits about:blank without asking the page; either way it shows.
    ASSERT_TRUE(WaitForLoad(view_, [&] { view_.Navigate(QStringLiteral("about:blank")); }));
    EXPECT_EQ(view_.url().toString(), QStringLiteral("about:blank"));

    const QString other = server_.Url("/other");
    ASSERT_TRUE(Write(QStringLiteral("<html><body><a id=go href=%1>go</a>").arg(other)));
    // A scripted click on an ordinary http link reaches the filter, which returns false, so the
    // view loads /other.
    ASSERT_TRUE(WaitForLoad(
        view_, [&] { RunJs(view_, QStringLiteral("document.getElementById('go').click()")); }));
    EXPECT_EQ(view_.url().toString(), other);
    EXPECT_TRUE(seen_.contains(QUrl(other)));
    EXPECT_EQ(
        RunJs(view_, QStringLiteral("document.getElementById('other').textContent")).toString(),
        QStringLiteral("other"));
}

TEST_F(QtWebViewTest, writtenPage_showsHttpPicturesButNoLocalFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile local(folder.filePath(QStringLiteral("local.png")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(PngBytes());
    local.close();
    // An http image must load and report naturalWidth 8, while a file: image in the same written
    // page stays unloaded with width 0.
    ASSERT_TRUE(Write(
        QStringLiteral("<html><body><img id=web src=%1 width=220 border=0 >"
                       "<img id=local src=%2>")
            .arg(server_.Url("/picture.png"), QUrl::fromLocalFile(local.fileName()).toString())));
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('web').naturalWidth")).toInt(),
              8);
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('local').naturalWidth")).toInt(),
              0);
}

// An error page of a server, shown as it came: nothing in it may run, load,
// refresh or navigate, and the view shows it once.
TEST_F(QtWebViewTest, serverPage_runsNothingLoadsNothingAndStaysPut) {
    view_.show();
    const QString bait = server_.Url("/bait");
    // Each way a page can fetch, load, refresh or move carries its own query tag on /bait, so any
    // request that gets through is recorded in bait_.
    const QString html =
        QStringLiteral(
            "<html><head><meta http-equiv=refresh content=\"0;url=%1?refresh\">"
            "<link rel=stylesheet href=%1?css></head><body><p id=text>内部错误</p>"
            "<img src=%1?img><iframe src=%1?frame></iframe><object data=%1?object></object>"
            "<script>fetch('%1?fetch');location.href='%1?script';"
            "document.getElementById('text').textContent='改了'</script>")
            .arg(bait);
    ASSERT_TRUE(Write(html, shb::PageOrigin::Server));
    const QUrl shown = view_.url();
    int shownAgain = 0;
    // Connected only after the first load, so only a reload or a new navigation would raise the
    // count.
    QObject::connect(view_.page(), &QWebEnginePage::loadingChanged,
                     [&](const QWebEngineLoadingInfo& info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                             ++shownAgain;
                     });
    // Whatever the page tries, it tries at once after its load.
    EXPECT_FALSE(WaitUntil([&] { return BaitTaken() > 0 || shownAgain > 0; }, 1500));
    EXPECT_EQ(BaitTaken(), 0U);
    EXPECT_EQ(shownAgain, 0);
    EXPECT_EQ(view_.url(), shown);
    EXPECT_TRUE(acted_.isEmpty());
    // Read from the application world; the page's own script must not have changed the text.
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('text').textContent"),
                    QWebEngineScript::ApplicationWorld)
                  .toString(),
              QStringLiteral("内部错误"));

    // The program's own pages keep their scripts.
    ASSERT_TRUE(
        Write(QStringLiteral("<html><body><p id=t>x</p>"
                             "<script>document.getElementById('t').textContent='y'</script>")));
    // Under the Program origin the inline script has run and changed the text to y.
    EXPECT_EQ(RunJs(view_, QStringLiteral("document.getElementById('t').textContent")).toString(),
              QStringLiteral("y"));
}

}  // namespace

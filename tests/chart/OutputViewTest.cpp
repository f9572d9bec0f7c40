/*
 * Tests how the output view shows answers and handles navigations inside it. PresentAnswer writes
 * an answer with no canvas straight into the view after loading a blank page. An answer with a
 * canvas is stored as a chart file, opened through the shell, and shown as a result page that
 * links to the file. LinkTargetForPath and PathFromLink turn a file path into a link under the
 * shb.file.path marker host and back again. WebOutput_BeforeNavigate2 decides, for each
 * navigation, whether to cancel it and whether to hand the file or URL to the shell.
 */
#include "chart/OutputView.h"

#include "ChartTestSupport.h"

#include <QUrl>

namespace shb {
namespace {

// Prefix that every page shown in the view starts with. Both plain text and the result page are
// appended to it, and the failure page in the store test spells out the same prefix.
const QString kHead = QStringLiteral("<html><body><br><center>");

// Fixture that adds helpers to imitate a click on a result-page link and to drive the view's
// navigation handler.
class OutputViewTest : public testing::ChartSession {
  protected:
    // What the view reports for a click on the result page's link: the host
    // part comes back lower-cased.
    static QString Clicked(const QString& target) {
        const qsizetype slash = target.indexOf(u'/');
        return QStringLiteral("http://") + target.left(slash).toLower() + target.mid(slash);
    }

    // Returns the cancel flag the handler sets. userStarted defaults to true, as for a user's
    // click; passing false imitates a navigation the page starts by itself.
    bool Navigate(const QString& url, bool userStarted = true) {
        bool cancel = false;
        WebOutput_BeforeNavigate2(s, p, url, cancel, userStarted);
        return cancel;
    }
};

// An answer without a canvas is shown as text: one navigation to about:blank, six event passes,
// then the text after kHead with its line breaks as given. Nothing is opened and no Chart folder
// is created.
TEST_F(OutputViewTest, plainText_isWrittenAfterBlankPageAndSixEventPasses) {
    PresentAnswer(s, p, QStringLiteral("\r\n　　<table><tr><td>1</td></tr></table>"));
    EXPECT_EQ(f.view.navigations, QStringList{QStringLiteral("about:blank")});
    EXPECT_EQ(f.window.doEvents, 6);
    EXPECT_EQ(f.view.pages,
              QStringList{kHead + QStringLiteral("\r\n　　<table><tr><td>1</td></tr></table>")});
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ChartFolder(s)));
}

// With the Chart folder in place, a canvas answer is stored under the name the session gives it
// and opened. The result page holds the image and a link whose host part is exactly
// LinkTargetForPath of that file.
TEST_F(OutputViewTest, chartAnswer_opensFileAndShowsResultPage) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    PresentAnswer(s, p, QStringLiteral("\r\n　　<html><canvas></canvas></html>"));
    const QString path = ChartPath(QStringLiteral("20250303090503Bar.html"));
    EXPECT_EQ(f.shell.opened, QStringList{path});
    EXPECT_EQ(
        f.view.pages,
        QStringList{
            kHead +
            QStringLiteral("<img src=http://maker.test/AI/Chart/Face/ChartAI.png "
                           "width=220 border=0 ><br><br><a href=http://") +
            LinkTargetForPath(path) +
            QStringLiteral(" ><font color=#666666>已经为您生成了统计图，点击这里查看</font></a>")});
}

// Without a Chart folder the store fails. The page then carries only the failure text, nothing is
// opened, and exactly one dialog box is shown.
TEST_F(OutputViewTest, unstoredChart_showsFailurePageAndOpensNothing) {
    PresentAnswer(s, p, QStringLiteral("<canvas>"));  // no Chart folder
    EXPECT_EQ(f.view.pages,
              QStringList{QStringLiteral("<html><body><br><center>保存文件时失败！")});
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_EQ(f.dialogs.boxes.size(), 1u);
}

// Drive letters become a prefix of the marker host. Backslashes, blanks, non-ASCII characters,
// "%", "#" and "?" are percent-encoded, while forward slashes stay. A UNC path gets no prefix, and
// all its backslashes are encoded. On the way back only the drive letter changes case, because the
// click lower-cases the host: "C:\Tools\..." becomes "c:\Tools\...".
TEST_F(OutputViewTest, linkTarget_roundTripsAnyPath) {
    const struct {
        QString path;
        QString target;
        QString back;  // after the view lower-cased the host
    } rows[] = {
        {QStringLiteral("C:\\Tools\\Chart\\20250303090503Bar.html"),
         QStringLiteral("Cshb.file.path/Tools%5CChart%5C20250303090503Bar.html"),
         QStringLiteral("c:\\Tools\\Chart\\20250303090503Bar.html")},
        {QStringLiteral("D:\\数 绘\\Chart\\a b.html"),
         QStringLiteral("Dshb.file.path/%E6%95%B0%20%E7%BB%98%5CChart%5Ca%20b.html"),
         QStringLiteral("d:\\数 绘\\Chart\\a b.html")},
        {QStringLiteral("/home/u/Chart/x.html"),
         QStringLiteral("shb.file.path/home/u/Chart/x.html"),
         QStringLiteral("/home/u/Chart/x.html")},
        {QStringLiteral("/opt/数绘 宝/Chart/50%#?.html"),
         QStringLiteral("shb.file.path/opt/%E6%95%B0%E7%BB%98%20%E5%AE%9D/Chart/50%25%23%3F.html"),
         QStringLiteral("/opt/数绘 宝/Chart/50%#?.html")},
        {QStringLiteral("\\\\server\\share\\Chart\\x.html"),
         QStringLiteral("shb.file.path/%5C%5Cserver%5Cshare%5CChart%5Cx.html"),
         QStringLiteral("\\\\server\\share\\Chart\\x.html")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LinkTargetForPath(row.path), row.target);
        EXPECT_EQ(PathFromLink(Clicked(row.target)), row.back);
    }
    // A URL whose host is not the marker gives an empty path, even when the marker appears in its
    // path.
    EXPECT_EQ(PathFromLink(QStringLiteral("http://example.com/")), QString());
    EXPECT_EQ(PathFromLink(QStringLiteral("http://evil.com/shb.file.path/x.html")), QString());
}

// An app folder with a blank and CJK characters and an upper-case extension must still work. Both
// the click form and a URL with an upper-case scheme and marker followed by the percent-encoded
// path open the same file, and both navigations are cancelled.
TEST_F(OutputViewTest, chartLink_withBlankAndChineseName_opensTheFile) {
    s.AppFolder = dir.path() + QStringLiteral("/数绘 宝/");
    ASSERT_TRUE(QDir().mkdir(s.AppFolder));
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const QString path = ChartPath(QStringLiteral("统计 图.HTML"));
    WriteFile(path, "<canvas>");

    EXPECT_TRUE(Navigate(Clicked(LinkTargetForPath(path))));
    EXPECT_EQ(f.shell.opened, QStringList{path});
    f.shell.opened.clear();
    EXPECT_TRUE(Navigate(QStringLiteral("HTTP://SHB.FILE.PATH") +
                         QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))));
    EXPECT_EQ(f.shell.opened, QStringList{path});
}

// A plain file named Chart blocks the folder beside the program, so EnsureChartFolder falls back
// to the documents folder. Links into that folder open. A link to the program folder is cancelled
// and opens nothing, so exactly one file is opened.
TEST_F(OutputViewTest, perUserChartFolder_linkOpensItsFilesOnly) {
    WriteFile(s.AppFolder + QStringLiteral("Chart"), "");  // nothing can go beside the program
    f.program.documents = dir.path() + QStringLiteral("/docs");
    ASSERT_TRUE(EnsureChartFolder(s, p));
    PresentAnswer(s, p, QStringLiteral("<canvas>"));
    const QString path = QDir::toNativeSeparators(
        f.program.documents + QStringLiteral("/数绘宝/Chart/20250303090503Bar.html"));
    ASSERT_EQ(f.shell.opened, QStringList{path});
    ASSERT_EQ(f.view.pages.size(), 1);
    EXPECT_TRUE(f.view.pages[0].contains(LinkTargetForPath(path)));

    f.shell.opened.clear();
    EXPECT_TRUE(Navigate(Clicked(LinkTargetForPath(path))));
    EXPECT_TRUE(Navigate(Clicked(LinkTargetForPath(s.AppFolder + QStringLiteral("x.html")))));
    EXPECT_EQ(f.shell.opened, QStringList{path});
}

// Each of these paths is refused: a file beside, below or above the Chart folder, a name whose
// last extension is not html, an outside program, a folder whose name only starts like Chart, and
// a name holding a NUL character. A drive-prefixed link to an executable and a marker inside
// another host's path are refused too. Every navigation is cancelled and nothing at all is opened.
TEST_F(OutputViewTest, linkToAnythingButAChartFile_isCancelledAndNotOpened) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const QString chart = ChartFolder(s);
    const QString paths[] = {
        s.AppFolder + QStringLiteral("x.html"),  // beside the Chart folder
        chart + QStringLiteral("/sub/x.html"),   // below it
        chart + QStringLiteral("/../x.html"),    // climbing out
        chart + QStringLiteral("/x.exe"),        // not a page
        chart + QStringLiteral("/x.html.sh"),
        QStringLiteral("/usr/bin/xterm"),
        dir.path() + QStringLiteral("/ChartX/x.html"),  // a folder whose name only starts alike
        chart + u'/' + QChar(0) + QStringLiteral(".html"),
    };
    for (const QString& path : paths) {
        EXPECT_TRUE(Navigate(Clicked(LinkTargetForPath(path)))) << path.toStdString();
    }
    EXPECT_TRUE(Navigate(QStringLiteral("http://cshb.file.path/Windows%5Csystem32%5Ccalc.exe")));
    EXPECT_TRUE(Navigate(QStringLiteral("http://example.com/shb.file.path/x.html")));
    EXPECT_TRUE(f.shell.opened.isEmpty()) << f.shell.opened.join(u',').toStdString();
}

// Only http or https URLs whose host is the WeChat domain, or a subdomain of it, are cancelled and
// handed to the shell, and scheme and host case does not matter. A mention in the query or path, a
// look-alike prefix, an extra suffix, a user-info part and the file scheme do not count. Other
// URLs, about:blank included, load in the view.
TEST_F(OutputViewTest, weChatLinks_openOutsideOnlyForWeChatHosts) {
    const struct {
        QString url;
        bool outside;
    } rows[] = {
        {QStringLiteral("https://weixin.qq.com/"), true},
        {QStringLiteral("HTTP://Mp.WeiXin.QQ.com/s/AbC"), true},
        {QStringLiteral("http://example.com/?next=weixin.qq.com"), false},
        {QStringLiteral("http://example.com/weixin.qq.com/x"), false},
        {QStringLiteral("http://notweixin.qq.com/"), false},
        {QStringLiteral("http://weixin.qq.com.evil.com/"), false},
        {QStringLiteral("http://weixin.qq.com@evil.com/"), false},
        {QStringLiteral("file://weixin.qq.com/x"), false},
        {QStringLiteral("about:blank"), false},
        {QStringLiteral("http://maker.test/AI/Chart/Face?PC=1"), false},
    };
    for (const auto& row : rows) {
        f.shell.opened.clear();
        EXPECT_EQ(Navigate(row.url), row.outside) << row.url.toStdString();
        EXPECT_EQ(f.shell.opened, row.outside ? QStringList{row.url} : QStringList())
            << row.url.toStdString();
    }

    // Setting a WeChatDomain replaces the default domain, so afterwards weixin.qq.com loads in the
    // view like any other host.
    s.Settings.WeChatDomain = QStringLiteral("wx.example");
    EXPECT_TRUE(Navigate(QStringLiteral("http://a.wx.example/")));
    EXPECT_FALSE(Navigate(QStringLiteral("http://weixin.qq.com/")));
}

// Chart and WeChat links the page starts by itself are cancelled every time, even after 30
// repeats, but nothing is opened. An ordinary URL still loads. The same two links clicked by the
// user open, which gives two openings.
TEST_F(OutputViewTest, navigationsThePageStartedItself_areCancelledButOpenNothing) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const StoredChart chart = StoreChartFile(s, p, QStringLiteral("<canvas>"));
    ASSERT_TRUE(chart.Stored);
    const QString chartLink = Clicked(LinkTargetForPath(chart.Path));
    for (const QString& url : {QStringLiteral("https://weixin.qq.com/r/abc"), chartLink}) {
        for (int i = 0; i < 30; ++i) EXPECT_TRUE(Navigate(url, false)) << url.toStdString();
    }
    EXPECT_TRUE(f.shell.opened.isEmpty());
    EXPECT_FALSE(Navigate(QStringLiteral("http://maker.test/other"), false));
    // The same links clicked by the user act.
    EXPECT_TRUE(Navigate(chartLink));
    EXPECT_TRUE(Navigate(QStringLiteral("https://weixin.qq.com/r/abc")));
    EXPECT_EQ(f.shell.opened.size(), 2);
}

// On a WeChat host, the marker in the path does not make the URL a file link; the whole URL goes
// to the shell.
TEST_F(OutputViewTest, weChatHostWithMarker_isWeChatLink) {
    const QString url = QStringLiteral("http://weixin.qq.com/shb.file.path/x.html");
    EXPECT_TRUE(Navigate(url));
    EXPECT_EQ(f.shell.opened, QStringList{url});
}

}  // namespace
}  // namespace shb

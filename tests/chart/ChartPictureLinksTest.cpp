// The picture kept beside every chart that draws, and the result page's two
// links for it.
#include "chart/AnswerCheck.h"
#include "chart/ChartPicture.h"
#include "chart/OutputView.h"

#include "ChartTestSupport.h"

#include <sys/mount.h>
#include <unistd.h>

namespace shb {
namespace {

// After its full-width indentation the answer is a whole page. The two link URLs use special hosts
// with the chart's file name as the path.
const QString kAnswer = QStringLiteral("\r\n　　<html><canvas id=c></canvas></html>");
const QString kCopy = QStringLiteral("http://shb.picture.copy/20250303090503Bar.html");
const QString kFolder = QStringLiteral("http://shb.folder.open/20250303090503Bar.html");

// The renderer fake returns fixed PNG bytes. Present shows kAnswer, Page is the last page shown,
// and Click returns whether the navigation was cancelled.
class ChartPictureTest : public testing::ChartSession {
  protected:
    void SetUp() override {
        ChartSession::SetUp();
        f.renderer.picture = QByteArrayLiteral("\x89PNG picture");
        ASSERT_TRUE(EnsureChartFolder(s, p));
    }
    void Present() { PresentAnswer(s, p, kAnswer, AnswerFacts{}); }
    QString Page() const { return f.view.pages.isEmpty() ? QString() : f.view.pages.back(); }
    QString Png() const { return ChartPath(QStringLiteral("20250303090503Bar.png")); }
    bool Click(const QString& url, bool userStarted = true) {
        bool cancel = false;
        WebOutput_BeforeNavigate2(s, p, url, cancel, userStarted);
        return cancel;
    }
};

// One picture is requested, with true. The PNG shares the HTML file's base name, and the page
// lists the chart link, then copy, then folder.
TEST_F(ChartPictureTest, chartThatDraws_keepsItsPictureBesideAndOffersItUnderTheLink) {
    Present();
    EXPECT_EQ(f.renderer.picturesAsked, std::vector<bool>{true});
    EXPECT_EQ(ReadFile(Png()), f.renderer.picture);
    const QString page = Page();
    const qsizetype chartLink = page.indexOf(QStringLiteral("点击这里查看"));
    const qsizetype copy = page.indexOf(QStringLiteral("<a href=") + kCopy);
    const qsizetype folder = page.indexOf(QStringLiteral("<a href=") + kFolder);
    EXPECT_TRUE(chartLink > 0 && copy > chartLink && folder > copy) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(">复制图片</font></a>")));
    EXPECT_TRUE(page.contains(QStringLiteral(">打开图表文件夹</font></a>")));
    EXPECT_FALSE(page.contains(QStringLiteral("没能保存")));
}

// Two rows turn the SavePicture setting off ("0", and " Off " with spaces and any case), so no
// picture is asked for. In the third row the chart does not draw: the picture is asked for, but no
// file is kept. In every row no links appear, and a copy click is cancelled and does nothing.
TEST_F(ChartPictureTest, noPicture_noFileAndNoLinks) {
    const struct {
        const char* name;
        const char* setting;  // SavePicture; null: not set
        bool drawn;
        bool asked;
    } rows[] = {
        {"settingOff", "0", true, false},
        {"settingOffWords", " Off ", true, false},
        {"chartDoesNotDraw", nullptr, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.settings.values.clear();
        f.settings.SaveSetting(QStringLiteral("Shuhuibao"), QStringLiteral("Chart"),
                               QStringLiteral("AutoRepair"), QStringLiteral("0"));
        if (row.setting != nullptr)
            f.settings.SaveSetting(QStringLiteral("Shuhuibao"), QStringLiteral("Chart"),
                                   QStringLiteral("SavePicture"), QString::fromUtf8(row.setting));
        ChartTrial trial = fakes::FakeChartRenderer::Drawn();
        trial.Drawn = row.drawn;
        f.renderer.trials = {trial};
        f.renderer.picturesAsked.clear();
        // Advancing the clock one second gives each row a new file name.
        f.clock.now = f.clock.now.addSecs(1);  // a file of its own
        Present();
        EXPECT_EQ(f.renderer.picturesAsked, std::vector<bool>{row.asked});
        EXPECT_FALSE(Page().contains(QStringLiteral("复制图片")));
        EXPECT_FALSE(Page().contains(QStringLiteral("shb.folder.open")));
        EXPECT_TRUE(QDir(ChartFolder(s)).entryList({QStringLiteral("*.png")}).isEmpty());
        EXPECT_TRUE(Click(QStringLiteral("http://shb.picture.copy/") +
                          QFileInfo(f.shell.opened.back()).fileName()));
        EXPECT_TRUE(f.clipboard.images.empty());
    }
}

// An existing PNG is left untouched and the page explains why. The rendered bytes still reach the
// clipboard.
TEST_F(ChartPictureTest, existingFile_isNeverOverwrittenAndThePageSaysSo) {
    WriteFile(Png(), "mine");
    Present();
    EXPECT_EQ(ReadFile(Png()), QByteArray("mine"));
    EXPECT_TRUE(Page().contains(
        QStringLiteral("统计图的图片没能保存（同名的文件已经存在），统计图本身已经保存好了。")))
        << Page().toStdString();
    EXPECT_TRUE(Page().contains(QStringLiteral("已经为您生成了统计图，点击这里查看")));
    // The picture is still at hand for the clipboard.
    EXPECT_TRUE(Click(kCopy));
    ASSERT_EQ(f.clipboard.images.size(), 1u);
    EXPECT_EQ(f.clipboard.images[0], f.renderer.picture);
}

// The folder host matches in any case, and only the folder is opened. Anything else is cancelled
// and ignored: another chart's name, an encoded path, a query, a fragment, user info, a port,
// https, file, or the marker in the path or as a sub-domain. So are navigations the user did not
// start, and links once a non-chart page replaces the result page.
TEST_F(ChartPictureTest, links_actOnlyOnTheUsersClickOnTheShownChart) {
    Present();
    const QStringList opened = f.shell.opened;

    EXPECT_TRUE(Click(kCopy));
    ASSERT_EQ(f.clipboard.images.size(), 1u);
    EXPECT_EQ(f.clipboard.images[0], f.renderer.picture);
    EXPECT_TRUE(Click(QStringLiteral("http://SHB.FOLDER.OPEN/20250303090503Bar.html")));
    EXPECT_EQ(f.shell.foldersOpened, QStringList{ChartFolder(s)});
    EXPECT_EQ(f.shell.opened, opened) << "nothing but the folder goes to the desktop";

    // Whatever else carries the markers is cancelled and does nothing.
    const QString others[] = {
        QStringLiteral("http://shb.picture.copy/20250303090502Bar.html"),  // another chart
        QStringLiteral("http://shb.folder.open/..%2F20250303090503Bar.html"),
        QStringLiteral("http://shb.folder.open/20250303090503Bar.html?x=/etc"),
        QStringLiteral("http://shb.folder.open/20250303090503Bar.html#top"),
        QStringLiteral("http://user@shb.folder.open/20250303090503Bar.html"),
        QStringLiteral("http://shb.folder.open:8080/20250303090503Bar.html"),
        QStringLiteral("https://shb.folder.open/20250303090503Bar.html"),
        QStringLiteral("file:///etc/shb.folder.open/20250303090503Bar.html"),
        QStringLiteral("http://example.com/shb.picture.copy/20250303090503Bar.html"),
        QStringLiteral("http://shb.folder.open.example.com/20250303090503Bar.html"),
    };
    for (const QString& url : others) EXPECT_TRUE(Click(url)) << url.toStdString();
    EXPECT_TRUE(Click(kCopy, false));  // the page's own navigations: cancelled
    EXPECT_TRUE(Click(kFolder, false));
    EXPECT_EQ(f.clipboard.images.size(), 1u);
    EXPECT_EQ(f.shell.foldersOpened.size(), 1);
    EXPECT_EQ(f.shell.opened, opened);

    // The next page is no result page: the links are gone with it.
    PresentAnswer(s, p, QStringLiteral("\r\n　　一段说明"), AnswerFacts{});
    EXPECT_TRUE(Click(kCopy));
    EXPECT_TRUE(Click(kFolder));
    EXPECT_EQ(f.clipboard.images.size(), 1u);
    EXPECT_EQ(f.shell.foldersOpened.size(), 1);
}

// A real full file system: a tiny tmpfs, mounted when the test runs as root.
TEST_F(ChartPictureTest, fullDisk_keepsTheChartAndSaysThePictureFailed) {
    // 4096 free bytes hold the chart but not the 12000-byte picture. The chart is saved and opened
    // without a box, the page names the picture failure, and no partial PNG remains.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString disk = dir.path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkdir(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    s.AppFolder = disk + u'/';
    ASSERT_TRUE(EnsureChartFolder(s, p));
    WriteFile(disk + QStringLiteral("/filler"),
              QByteArray(16384 - 4096, 'x'));  // room for the chart
    f.renderer.picture = QByteArray(12000, 'p');

    Present();
    const QString chart = ChartPath(QStringLiteral("20250303090503Bar.html"));
    EXPECT_EQ(ReadFile(chart), QByteArray("\xEF\xBB\xBF") + ChartFileContent(kAnswer).toUtf8());
    EXPECT_EQ(f.shell.opened, QStringList{chart});
    EXPECT_TRUE(f.dialogs.boxes.empty()) << "the chart was saved: no message box";
    EXPECT_TRUE(Page().contains(QStringLiteral("已经为您生成了统计图，点击这里查看")));
    EXPECT_TRUE(Page().contains(QStringLiteral("统计图的图片没能保存（磁盘空间不足）")))
        << Page().toStdString();
    EXPECT_FALSE(QFileInfo::exists(Png())) << "no half picture stays";
    ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH);
}

// PicturePathFor replaces the file's extension with ".png", or appends ".png" when the name has
// none. The dot in the folder name "a.b" is not taken for an extension.
TEST(ChartPicturePath, isTheChartsNameWithPng) {
    EXPECT_EQ(PicturePathFor(QStringLiteral("C:\\图表\\20250303090503Bar_.html")),
              QStringLiteral("C:\\图表\\20250303090503Bar_.png"));
    EXPECT_EQ(PicturePathFor(QStringLiteral("/home/a.b/Chart/x")),
              QStringLiteral("/home/a.b/Chart/x.png"));
}

}  // namespace
}  // namespace shb

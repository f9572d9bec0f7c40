/*
 * Tests where charts are stored and how they are written. EnsureChartFolder picks a "Chart" folder
 * beside the program, or else one under the user's documents. ChartFolder then reports that
 * choice. StoreChartFile names each file from the fake clock and s.ChartKind, and writes UTF-8
 * with a BOM. It never replaces an existing file, and on failure it shows one critical message
 * box. FullDiskTest mounts a 16 KiB tmpfs, so that write failures come from a real full file
 * system.
 */
#include "chart/ChartFiles.h"

#include "ChartTestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace shb {
namespace {

class ChartFilesTest : public testing::ChartSession {};

TEST_F(ChartFilesTest, ensureChartFolder_createsOnceAndFailsWhenFileInTheWay) {
    // A second call on an existing folder still succeeds.
    EXPECT_TRUE(EnsureChartFolder(s, p));
    EXPECT_TRUE(QFileInfo(ChartFolder(s)).isDir());
    EXPECT_TRUE(EnsureChartFolder(s, p));

    // AppFolder must end in a separator, because the chart folder is AppFolder plus "Chart".
    s.AppFolder = dir.path() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkdir(s.AppFolder));
    // A plain file named Chart stands where the folder belongs, so in this fixture the call fails.
    WriteFile(s.AppFolder + QStringLiteral("Chart"), "not a folder");
    EXPECT_FALSE(EnsureChartFolder(s, p));
}

TEST_F(ChartFilesTest, ensureChartFolder_usesPerUserFolderWhenProgramFolderUnusable) {
    // The per-user fallback is <documents>/数绘宝/Chart, written with native separators.
    f.program.documents = dir.path() + QStringLiteral("/文档");
    const QString perUser =
        QDir::toNativeSeparators(f.program.documents + QStringLiteral("/数绘宝/Chart"));
    ASSERT_TRUE(EnsureChartFolder(s, p));  // the program folder is writable: beside it
    EXPECT_EQ(ChartFolder(s), s.AppFolder + QStringLiteral("Chart"));
    // The documents folder is not created while the program folder works.
    EXPECT_FALSE(QFileInfo::exists(f.program.documents));

    s.AppFolder = dir.path() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkdir(s.AppFolder));
    WriteFile(s.AppFolder + QStringLiteral("Chart"), "not a folder");
    ASSERT_TRUE(EnsureChartFolder(s, p));
    // ChartFolder follows whichever folder the last EnsureChartFolder chose, so it has to be
    // called first.
    EXPECT_EQ(ChartFolder(s), perUser);
    EXPECT_TRUE(QFileInfo(perUser).isDir());
    const StoredChart stored = StoreChartFile(s, p, QStringLiteral("<canvas>"));
    EXPECT_TRUE(stored.Stored);
    // The stored path uses '/' separators, so it is compared after fromNativeSeparators.
    EXPECT_EQ(QFileInfo(stored.Path).path(), QDir::fromNativeSeparators(perUser));

    f.program.documents = dir.path() + QStringLiteral("/blocked");
    // The documents path is itself a file, so the per-user folder cannot be made either.
    WriteFile(f.program.documents, "not a folder");
    EXPECT_FALSE(EnsureChartFolder(s, p));  // neither can be used
}

// Names are yyyyMMddHHmmss, then the kind, then ".html". For example, 2025-03-03 09:05:03 with Bar
// gives 20250303090503Bar.html, always 14 digits thanks to zero padding.
TEST_F(ChartFilesTest, names_useZeroPaddedTimeAndKind) {
    const struct {
        QDateTime when;
        const char* kind;
        const char* name;
    } rows[] = {
        {QDateTime(QDate(2025, 3, 3), QTime(9, 5, 3)), "Bar", "20250303090503Bar.html"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)), "Pie", "20241231000000Pie.html"},
        {QDateTime(QDate(2025, 11, 20), QTime(23, 59, 59)), "Line", "20251120235959Line.html"},
    };
    ASSERT_TRUE(EnsureChartFolder(s, p));
    for (const auto& row : rows) {
        f.clock.now = row.when;
        s.ChartKind = QString::fromLatin1(row.kind);
        const StoredChart stored = StoreChartFile(s, p, QStringLiteral("<canvas>"));
        EXPECT_TRUE(stored.Stored);
        EXPECT_EQ(stored.Path, ChartPath(QString::fromLatin1(row.name)));
    }
}

// The file holds the bytes EF BB BF and then the UTF-8 of the cut page. The full-width
// indentation, the fence and the trailing explanation are all dropped.
TEST_F(ChartFilesTest, content_isUtf8WithBomFromFirstTagToTheEndOfTheDocument) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const struct {
        QString answer;
        QString file;
    } rows[] = {
        // A fence and an explanation after the page stay out of the file.
        {QStringLiteral("\r\n　　好的：\r\n　　```html\r\n　　<html><canvas>图</canvas></"
                        "html>\r\n　　```\r\n　　说明"),
         QStringLiteral("<html><canvas>图</canvas></html>")},
        // The last end tag counts, in any case.
        {QStringLiteral("<html><canvas></canvas><script>s='</html>'</script></HTML>\r\n　　改好了"),
         QStringLiteral("<html><canvas></canvas><script>s='</html>'</script></HTML>")},
        // A page cut off before its end is kept whole.
        {QStringLiteral("\r\n　　<html><canvas>图</canvas><script>draw(1"),
         QStringLiteral("<html><canvas>图</canvas><script>draw(1")},
    };
    for (const auto& row : rows) {
        const StoredChart stored = StoreChartFile(s, p, row.answer);
        ASSERT_TRUE(stored.Stored);
        EXPECT_EQ(ReadFile(stored.Path), QByteArray("\xEF\xBB\xBF") + row.file.toUtf8());
    }
}

// The fake clock stays at 09:05:03, so each clash adds one more underscore before ".html": Bar_,
// then Bar__, then Bar___. The other program's file is kept, four files remain, and no box
// appears.
TEST_F(ChartFilesTest, sameSecond_keepsEveryFileUnderItsOwnName) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    // Another program took the first name a moment ago.
    WriteFile(ChartPath(QStringLiteral("20250303090503Bar.html")), "theirs");
    const StoredChart first = StoreChartFile(s, p, QStringLiteral("<canvas>1"));
    const StoredChart second = StoreChartFile(s, p, QStringLiteral("<canvas>2"));
    const StoredChart other = StoreChartFile(s, p, QStringLiteral("<canvas>3"));

    EXPECT_EQ(first.Path, ChartPath(QStringLiteral("20250303090503Bar_.html")));
    EXPECT_EQ(second.Path, ChartPath(QStringLiteral("20250303090503Bar__.html")));
    EXPECT_EQ(ReadFile(ChartPath(QStringLiteral("20250303090503Bar.html"))), "theirs");
    EXPECT_EQ(ReadFile(first.Path), "\xEF\xBB\xBF<canvas>1");
    EXPECT_EQ(ReadFile(second.Path), "\xEF\xBB\xBF<canvas>2");
    EXPECT_EQ(other.Path, ChartPath(QStringLiteral("20250303090503Bar___.html")));
    EXPECT_EQ(QDir(ChartFolder(s)).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_TRUE(f.dialogs.boxes.empty());

    // Suffixes only count clashes on the same name, and the Pie name is still free.
    s.ChartKind = QStringLiteral("Pie");  // another kind needs no suffix
    EXPECT_EQ(StoreChartFile(s, p, QStringLiteral("<canvas>")).Path,
              ChartPath(QStringLiteral("20250303090503Pie.html")));
}

// The write fails in two ways: the folder is removed, or a file stands in its place. Each time
// Stored is false, Path still names the intended file, nothing new is left in AppFolder, and
// exactly one Critical box titled 保存失败 appears.
TEST_F(ChartFilesTest, failedWrite_leavesNoFileAndTellsUser) {
    const struct {
        const char* name;
        bool fileInTheWay;
    } rows[] = {{"folderRemoved", false}, {"fileInTheWay", true}};
    for (const auto& row : rows) {
        f.dialogs.boxes.clear();
        QDir(ChartFolder(s)).removeRecursively();
        QFile::remove(ChartFolder(s));
        if (row.fileInTheWay) WriteFile(ChartFolder(s), "");

        const StoredChart stored = StoreChartFile(s, p, QStringLiteral("<canvas>"));
        EXPECT_FALSE(stored.Stored) << row.name;
        EXPECT_EQ(stored.Path, ChartPath(QStringLiteral("20250303090503Bar.html"))) << row.name;
        EXPECT_FALSE(QFileInfo::exists(stored.Path)) << row.name;
        EXPECT_EQ(
            QDir(s.AppFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            row.fileInTheWay ? QStringList{QStringLiteral("Chart")} : QStringList())
            << row.name;
        ASSERT_EQ(f.dialogs.boxes.size(), 1u) << row.name;
        EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith(QStringLiteral("保存文件时出错：")));
        // The prefix 保存文件时出错： is 8 characters, so anything longer carries a description.
        EXPECT_GT(f.dialogs.boxes[0].text.size(), 8)
            << "no description";  // with the error's description
        EXPECT_EQ(f.dialogs.boxes[0].icon, MsgIcon::Critical);
        EXPECT_EQ(f.dialogs.boxes[0].title, QStringLiteral("保存失败"));
    }
}

// SaveTextFile refuses an existing path, keeps the old bytes and reports the refusal in a box.
TEST_F(ChartFilesTest, saveTextFile_neverOverwrites) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const QString path = ChartPath(QStringLiteral("a.html"));
    EXPECT_TRUE(SaveTextFile(p, QStringLiteral("新"), path));
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("新").toUtf8());
    EXPECT_FALSE(SaveTextFile(p, QStringLiteral("again"), path));
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("新").toUtf8());
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0].title, QStringLiteral("保存失败"));
}

// A real full file system: a tiny tmpfs, mounted when the test runs as root.
class FullDiskTest : public testing::ChartSession {
  protected:
    // This matches the "size=16k" mount option.
    static constexpr int kDiskBytes = 16384;

    void SetUp() override {
        ChartSession::SetUp();
        // mount needs root privileges, so without them the test is skipped rather than failed.
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
        disk_ = dir.path() + QStringLiteral("/disk");
        ASSERT_TRUE(QDir().mkdir(disk_));
        if (::mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0, "size=16k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted_ = true;
        s.AppFolder = disk_ + u'/';
        ASSERT_TRUE(EnsureChartFolder(s, p));
    }
    // MNT_DETACH unmounts even while files are open. TearDown runs before the fixture's
    // QTemporaryDir is destroyed, so the folder is removed after the unmount.
    void TearDown() override {
        if (mounted_) ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    // WriteOnly truncates, so each call replaces the previous filler instead of adding to it.
    void LeaveFree(int bytes) {
        WriteFile(disk_ + QStringLiteral("/filler"), QByteArray(kDiskBytes - bytes, 'x'));
    }

    QString disk_;
    bool mounted_ = false;
};

// The rows cover no room for a small answer, no room for a large one, and 4096 free bytes against
// more than 10240 bytes of UTF-8. Each gives the exact text 保存文件时出错：磁盘空间不足, and the folder stays
// empty of any partial, hidden or system file.
TEST_F(FullDiskTest, failedWrite_isReportedAndLeavesNoFile) {
    const struct {
        int freeBytes;
        int answerBytes;
    } rows[] = {{0, 300}, {0, 10240}, {4096, 10240}};
    for (const auto& row : rows) {
        LeaveFree(row.freeBytes);
        f.dialogs.boxes.clear();
        const QString answer = QStringLiteral("<html><canvas>") + QString(row.answerBytes, u'x');
        const StoredChart stored = StoreChartFile(s, p, answer);
        EXPECT_FALSE(stored.Stored) << row.freeBytes << "/" << row.answerBytes;
        ASSERT_EQ(f.dialogs.boxes.size(), 1U);
        EXPECT_EQ(f.dialogs.boxes[0].text, QStringLiteral("保存文件时出错：磁盘空间不足"))
            << row.freeBytes << "/" << row.answerBytes;
        EXPECT_EQ(f.dialogs.boxes[0].title, QStringLiteral("保存失败"));
        EXPECT_EQ(f.dialogs.boxes[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(
            QDir(ChartFolder(s)).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
            << QDir(ChartFolder(s)).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }
    // With room again, the same answer is stored whole.
    QFile::remove(disk_ + QStringLiteral("/filler"));
    // Once the filler is removed, the same answer is stored in full. A failed save leaves nothing
    // behind that blocks the next one.
    const QString answer = QStringLiteral("<html><canvas>") + QString(10240, u'x');
    const StoredChart stored = StoreChartFile(s, p, answer);
    ASSERT_TRUE(stored.Stored);
    EXPECT_EQ(ReadFile(stored.Path), QByteArray("\xEF\xBB\xBF") + answer.toUtf8());
}

}  // namespace
}  // namespace shb

#include "chart/ChartFiles.h"

#include "ChartTestSupport.h"

#include <QDir>
#include <QFile>

namespace shb {
namespace {

class ChartFilesTest : public testing::ChartSession {};

TEST_F(ChartFilesTest, ensureChartFolder_createsOnceAndFailsWhenFileInTheWay) {
    EXPECT_TRUE(EnsureChartFolder(s, p));
    EXPECT_TRUE(QFileInfo(ChartFolder(s)).isDir());
    EXPECT_TRUE(EnsureChartFolder(s, p));

    s.AppFolder = dir.path() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkdir(s.AppFolder));
    WriteFile(s.AppFolder + QStringLiteral("Chart"), "not a folder");
    EXPECT_FALSE(EnsureChartFolder(s, p));
}

TEST_F(ChartFilesTest, ensureChartFolder_usesPerUserFolderWhenProgramFolderUnusable) {
    f.program.documents = dir.path() + QStringLiteral("/文档");
    const QString perUser = QDir::toNativeSeparators(f.program.documents + QStringLiteral("/数绘宝/Chart"));
    ASSERT_TRUE(EnsureChartFolder(s, p));  // the program folder is writable: beside it
    EXPECT_EQ(ChartFolder(s), s.AppFolder + QStringLiteral("Chart"));
    EXPECT_FALSE(QFileInfo::exists(f.program.documents));

    s.AppFolder = dir.path() + QStringLiteral("/other/");
    ASSERT_TRUE(QDir().mkdir(s.AppFolder));
    WriteFile(s.AppFolder + QStringLiteral("Chart"), "not a folder");
    ASSERT_TRUE(EnsureChartFolder(s, p));
    EXPECT_EQ(ChartFolder(s), perUser);
    EXPECT_TRUE(QFileInfo(perUser).isDir());
    const StoredChart stored = StoreChartFile(s, p, QStringLiteral("<canvas>"));
    EXPECT_TRUE(stored.Stored);
    EXPECT_EQ(QFileInfo(stored.Path).path(), QDir::fromNativeSeparators(perUser));

    f.program.documents = dir.path() + QStringLiteral("/blocked");
    WriteFile(f.program.documents, "not a folder");
    EXPECT_FALSE(EnsureChartFolder(s, p));  // neither can be used
}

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

TEST_F(ChartFilesTest, content_isUtf8WithBomFromFirstTag) {
    ASSERT_TRUE(EnsureChartFolder(s, p));
    const QString answer = QStringLiteral("\r\n　　好的：\r\n　　<html><canvas>图</canvas></html>\r\n　　说明");
    const StoredChart stored = StoreChartFile(s, p, answer);
    ASSERT_TRUE(stored.Stored);
    EXPECT_EQ(ReadFile(stored.Path),
              QByteArray("\xEF\xBB\xBF") +
                  QStringLiteral("<html><canvas>图</canvas></html>\r\n　　说明").toUtf8());
}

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

    s.ChartKind = QStringLiteral("Pie");  // another kind needs no suffix
    EXPECT_EQ(StoreChartFile(s, p, QStringLiteral("<canvas>")).Path,
              ChartPath(QStringLiteral("20250303090503Pie.html")));
}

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
        EXPECT_EQ(QDir(s.AppFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  row.fileInTheWay ? QStringList{QStringLiteral("Chart")} : QStringList())
            << row.name;
        ASSERT_EQ(f.dialogs.boxes.size(), 1u) << row.name;
        EXPECT_TRUE(f.dialogs.boxes[0].text.startsWith(QStringLiteral("保存文件时出错：")));
        EXPECT_GT(f.dialogs.boxes[0].text.size(), 8);  // with the error's description
        EXPECT_EQ(f.dialogs.boxes[0].icon, MsgIcon::Critical);
        EXPECT_EQ(f.dialogs.boxes[0].title, QStringLiteral("保存失败"));
    }
}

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

}  // namespace
}  // namespace shb

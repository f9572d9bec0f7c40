#include "chart/ChartFiles.h"

#include "chart/AnswerCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace shb {

namespace {

enum class Claim { Taken, Exists, Failed };

// Creates an empty file at the path, failing when anything is there already:
// the name test and the creation are one step, so another program storing a
// chart in the same second can never take the same name.
Claim ClaimName(const QString& path, QString& error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Claim::Taken;
    const QFileInfo there(path);
    if (there.exists() || there.isSymLink()) return Claim::Exists;
    error = file.errorString();
    return Claim::Failed;
}

bool ReportSaveError(const Ports& p, const QString& description) {
    p.dialogs->MsgBox(QStringLiteral("保存文件时出错：") + description, MsgIcon::Critical,
                      QStringLiteral("保存失败"));
    return false;
}

// Fills a claimed (empty) file. The content goes to a temporary file beside it
// that replaces the claimed one only when complete, so the name never holds a
// half-written chart; on failure the claimed name is given up again.
bool FillClaimed(const Ports& p, const QString& content, const QString& path) {
    QSaveFile out(path);
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray utf8 = content.toUtf8();
    bool written = out.open(QIODevice::WriteOnly);
    // commit() reports success even when its own flush of the buffer failed
    // (a full disk left an empty file behind), so flush first and look.
    if (written) {
        written = out.write(bom) == bom.size() && out.write(utf8) == utf8.size() && out.flush() &&
                  out.error() == QFileDevice::NoError && out.commit();
    }
    QString description = out.errorString();
    if (written && QFileInfo(path).size() != bom.size() + utf8.size()) {
        written = false;
        description = QStringLiteral("写入的文件不完整");
    }
    if (written) return true;
    out.cancelWriting();
    QFile::remove(path);
    return ReportSaveError(p, NoRoomFor(path, bom.size() + utf8.size())
                                  ? QStringLiteral("磁盘空间不足")
                                  : description);
}

// A folder there and writable, or made now.
bool UsableFolder(const QString& folder) {
    const QFileInfo there(folder);
    if (there.isDir()) return there.isWritable();
    QDir().mkpath(folder);  // a failure shows in the test below
    return QFileInfo(folder).isDir();
}

QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString ChartFolder(const SessionState& s) {
    return s.ChartFolderUsed.isEmpty() ? s.AppFolder + QStringLiteral("Chart") : s.ChartFolderUsed;
}

bool EnsureChartFolder(SessionState& s, const Ports& p) {
    QStringList candidates{s.AppFolder + QStringLiteral("Chart")};
    const QString documents = p.program->DocumentsFolder();
    if (!documents.isEmpty())
        candidates.append(QDir::toNativeSeparators(documents + QStringLiteral("/数绘宝/Chart")));
    s.ChartFolderUsed.clear();
    for (const QString& folder : candidates) {
        if (UsableFolder(folder)) {
            s.ChartFolderUsed = folder;
            return true;
        }
    }
    return false;
}

StoredChart StoreChartFile(const SessionState& s, const Ports& p, const QString& answer) {
    const QString content = ChartFileContent(answer);

    const QDateTime now = p.clock->Now();
    const QDate d = now.date();
    const QTime t = now.time();
    QString candidate = ChartFolder(s) + QDir::separator() + QString::number(d.year()) +
                        TwoDigits(d.month()) + TwoDigits(d.day()) + TwoDigits(t.hour()) +
                        TwoDigits(t.minute()) + TwoDigits(t.second()) + s.ChartKind;

    for (;;) {
        const QString path = candidate + QStringLiteral(".html");
        QString error;
        switch (ClaimName(path, error)) {
            case Claim::Taken:
                return {FillClaimed(p, content, path), path};
            case Claim::Failed:
                return {ReportSaveError(p, error), path};
            case Claim::Exists:
                candidate += u'_';
                break;
        }
    }
}

bool NoRoomFor(const QString& path, qint64 bytes) {
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < bytes;
}

bool SaveTextFile(const Ports& p, const QString& content, const QString& path) {
    QString error;
    switch (ClaimName(path, error)) {
        case Claim::Taken:
            return FillClaimed(p, content, path);
        case Claim::Exists:
            return ReportSaveError(p, QStringLiteral("文件已存在"));
        case Claim::Failed:
            break;
    }
    return ReportSaveError(p, error);
}

}  // namespace shb

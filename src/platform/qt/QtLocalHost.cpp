/*
 * Finds, probes and starts a local helper host program, and ties this run to it through a lock
 * file. Join takes a shared lock on a per-port file under the lock folder and keeps it until the
 * object is destroyed. Start passes that file's path to the host, so Join must run before Start
 * for the host to learn of this run. Probe tells three cases apart: nothing listening, a host
 * serving the reference page, or anything else. Start runs the program, which detaches once it
 * listens, and judges the outcome from its exit code and output.
 */
#include "platform/qt/QtLocalHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace shb::qtport {

namespace {

// kProbeMs bounds both the connect and the whole read in Probe; kStartMs bounds how long Start
// waits for the launched process to end.
constexpr int kProbeMs = 5000;
constexpr int kStartMs = 15000;

#ifdef Q_OS_WIN
const QString kHostProgram = QStringLiteral("shuhuibao-host.exe");
#else
const QString kHostProgram = QStringLiteral("shuhuibao-host");
#endif

// A shared lock for as long as the run lasts; the host takes it exclusively to
// learn that the last run has gone, and holds it while it ends.
qintptr LockShared(const QString& path) {
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    // Flags 0 ask for a shared lock on one byte at offset 0, and the call waits until that lock is
    // granted.
    OVERLAPPED at{};
    if (!LockFileEx(file, 0, 0, 1, 0, &at)) {
        CloseHandle(file);
        return -1;
    }
    return reinterpret_cast<qintptr>(file);
#else
    // Close-on-exec: the host must not inherit the lock it waits for.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // flock waits for the shared lock; a signal interrupting the wait only retries, and any other
    // error closes the file and gives -1.
    while (flock(fd, LOCK_SH) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
#endif
}

void Unlock(qintptr lock) {
#ifdef Q_OS_WIN
    CloseHandle(reinterpret_cast<HANDLE>(lock));
#else
    ::close(static_cast<int>(lock));
#endif
}

bool SplitAddress(const QString& address, QString& host, quint16& port) {
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon <= 0) return false;
    bool ok = false;
    port = address.mid(colon + 1).toUShort(&ok);
    host = address.left(colon);
    return ok && port != 0;
}

QString Trimmed(QByteArray text) {
    return QString::fromLocal8Bit(text).trimmed();
}

}  // namespace

// An empty program folder falls back to the application's folder. If the standard location is
// unknown, the lock folder stays empty and Join does nothing.
QtLocalHost::QtLocalHost(QString programFolder, QString lockFolder)
    : programFolder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                             : std::move(programFolder)),
      lockFolder_(std::move(lockFolder)) {
    if (lockFolder_.isEmpty()) {
#ifdef Q_OS_WIN
        lockFolder_ = QDir::tempPath();
#else
        lockFolder_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    }
}

QtLocalHost::~QtLocalHost() {
    if (lock_ != -1) Unlock(lock_);
}

QString QtLocalHost::ConfigBeside(const QString& programFolder) {
    const QDir folder(programFolder);
    for (const QString& candidate :
         {folder.filePath(QStringLiteral("shuhuibao-host.conf")),
          folder.filePath(QStringLiteral("../share/shuhuibao/shuhuibao-host.conf"))}) {
        if (QFileInfo(candidate).isFile()) return QDir::cleanPath(candidate);
    }
    return {};
}

void QtLocalHost::Join(const QString& address) {
    // Only the first successful Join holds a lock; later calls keep it and ignore their address.
    if (lock_ != -1 || lockFolder_.isEmpty()) return;
    QString host;
    quint16 port = 0;
    if (!SplitAddress(address, host, port)) return;
    QDir().mkpath(lockFolder_);
    const QString path =
        QDir(lockFolder_).filePath(QStringLiteral("shuhuibao-host-%1.lock").arg(port));
    lock_ = LockShared(path);
    // lockPath_ is set only when locking worked, so a failed lock makes Start pass no
    // --users-lock.
    if (lock_ != -1) lockPath_ = path;
}

LocalAnswer QtLocalHost::Probe(const QString& address) {
    QString host;
    quint16 port = 0;
    if (!SplitAddress(address, host, port)) return LocalAnswer::Other;
    QTcpSocket socket;
    socket.connectToHost(host, port);
    // A refused connection means the port is free (Nothing); a time-out or any other error is
    // Other.
    if (!socket.waitForConnected(kProbeMs)) {
        return socket.error() == QAbstractSocket::ConnectionRefusedError ? LocalAnswer::Nothing
                                                                         : LocalAnswer::Other;
    }
    // A maker's host serves the bar chart's reference page.
    socket.write("GET /ai/chart/demo/chart0.html HTTP/1.1\r\nHost: " + address.toLatin1() +
                 "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    const QDeadlineTimer deadline(kProbeMs);
    // The request asks the server to close, so reading stops when the peer closes or the deadline
    // passes.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            answer += socket.readAll();
        else if (socket.error() != QAbstractSocket::RemoteHostClosedError)
            break;
    }
    answer += socket.readAll();
    const qsizetype bodyAt = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    const QByteArray status = statusLine.size() > 1 ? statusLine[1] : QByteArray();
    // "HTTP/1.1 200 OK\r\n…\r\n\r\n<html>" counts as served. A 404, or a 200 with no byte after
    // the blank line, gives Other.
    const bool served = answer.startsWith("HTTP/1.") && (status == "200" || status == "201") &&
                        bodyAt > 0 && answer.size() > bodyAt + 4;
    return served ? LocalAnswer::MakerHost : LocalAnswer::Other;
}

LocalHostStart QtLocalHost::Start(const QString& address) {
    const QString program = QDir(programFolder_).filePath(kHostProgram);
    // A missing or non-executable program gives a default-constructed result.
    if (!QFileInfo(program).isExecutable()) return {};
    QStringList arguments{QStringLiteral("--listen"), address, QStringLiteral("--detach")};
    if (!lockPath_.isEmpty()) arguments << QStringLiteral("--users-lock") << lockPath_;
    const QString config = ConfigBeside(programFolder_);
    if (!config.isEmpty()) arguments << QStringLiteral("--config") << config;

    // The host detaches once it listens: this process ends with its address line.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // If the process does not end in time, it is killed. The message is Qt's start error, or the
    // wait limit in seconds: 15000 / 1000 = 15.
    if (!process.waitForFinished(kStartMs)) {
        const QString problem = process.error() == QProcess::FailedToStart
                                    ? process.errorString()
                                    : QStringLiteral("%1 秒内没有开始服务。").arg(kStartMs / 1000);
        process.kill();
        process.waitForFinished(1000);
        return {LocalHostStart::Outcome::Failed, problem};
    }
    const QString errors = Trimmed(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        process.readAllStandardOutput().startsWith("http://"))
        return {LocalHostStart::Outcome::Listening, {}};
    // Exit code 1: it could not listen on the address.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1)
        return {LocalHostStart::Outcome::AddressInUse, errors};
    // Any other ending is Failed, described by the trimmed standard error text, or by the exit
    // code when that text is empty.
    return {LocalHostStart::Outcome::Failed,
            errors.isEmpty() ? QStringLiteral("退出码 %1").arg(process.exitCode()) : errors};
}

}  // namespace shb::qtport

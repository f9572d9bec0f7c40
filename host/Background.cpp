/*
 * Puts the host in the background in step with its startup. DetachIntoBackground forks and keeps
 * the parent blocked on a pipe, ReportListening sends the child's address line through that pipe
 * once it listens, and WaitUntilUnused takes an exclusive flock on a file so the host goes on only
 * when no other holder is left.
 */
#include "Background.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace shb::host {

int DetachIntoBackground() {
    int ready[2];
    // Close-on-exec keeps programs the child starts from inheriting the write end, which would
    // keep the parent from ever seeing end of file.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        std::perror("shuhuibao-host: pipe");
        std::_Exit(1);
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("shuhuibao-host: fork");
        std::_Exit(1);
    }
    if (child == 0) {
        close(ready[0]);
        setsid();  // no terminal's hang-up or Ctrl-C reaches it
        return ready[1];
    }
    close(ready[1]);
    std::string line;
    char c;
    ssize_t n;
    // Reads one byte at a time up to the first newline. End of file with nothing read means the
    // child closed the pipe or ended before it listened.
    while ((n = read(ready[0], &c, 1)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || c == '\n') break;
        line += c;
    }
    if (!line.empty()) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as exit code 1.
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

void ReportListening(int readyFd, const QString& address) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        // When the /dev/null descriptor is itself 0, 1 or 2, it now serves as that stream and
        // stays open.
        if (null > 2) close(null);
    }
    const QByteArray line = address.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t written = write(readyFd, line.constData(), size_t(line.size()));
    close(readyFd);
}

bool WaitUntilUnused(const QString& path) {
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // A descriptor of the file inherited from the starting process (a shell's
    // redirection) would hold a shared lock of this very process: let it go.
    struct stat lock {};
    if (fstat(fd, &lock) == 0) {
        if (DIR* fds = opendir("/proc/self/fd")) {
            while (const dirent* entry = readdir(fds)) {
                const int other = std::atoi(entry->d_name);
                struct stat st {};
                // Skips the standard streams, fd itself and the directory's own descriptor. A
                // matching device and inode marks another descriptor of the same file.
                if (other > 2 && other != fd && other != dirfd(fds) && fstat(other, &st) == 0 &&
                    st.st_dev == lock.st_dev && st.st_ino == lock.st_ino)
                    close(other);
            }
            closedir(fds);
        }
    }
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    // fd stays open: the lock is held until the process ends.
    return locked == 0;
}

}  // namespace shb::host

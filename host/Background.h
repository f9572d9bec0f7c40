// Running as a background service of the desktop program: detached from the
// starting process once listening, and ended when the last program using it ends.
#pragma once

#include <QString>

namespace shb::host {

// Forks. The parent waits for the child to listen, prints the child's address
// line and exits 0; when the child ends first, the parent exits with its code.
// The child, in a session of its own, returns the descriptor to report on.
int DetachIntoBackground();
// In the child: stdin, stdout and stderr go to /dev/null (nobody reads them any
// more), then the address line goes to the waiting parent.
void ReportListening(int readyFd, const QString& address);

// Blocks until nobody holds a shared lock on path (the programs using this host
// hold one each), then holds it exclusively until the process ends, so that a
// program starting meanwhile waits for this host to be gone. False (at once)
// when the file cannot be opened.
bool WaitUntilUnused(const QString& path);

}  // namespace shb::host

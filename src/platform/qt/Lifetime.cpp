#include "platform/qt/Lifetime.h"

#include <QCoreApplication>

namespace shb::qtport {

void Lifetime::End() {
    if (ending_) return;
    ending_ = true;
    Q_EMIT ending();
    // exit() leaves the main loop and every nested loop (waits, modal boxes),
    // and no loop started afterwards runs.
    if (quitApplication_) QCoreApplication::exit(0);
}

}  // namespace shb::qtport

// Whether the run is ending. Once the main window closes (or the logic ends
// the program) every Qt port turns into a no-op or throws, so that code still
// unwinding from a nested wait reaches no dialog, view or network again.
#pragma once

#include <QObject>

namespace shb::qtport {

class Lifetime : public QObject {
    Q_OBJECT
  public:
    // quitApplication: End() also leaves the main loop and every nested loop.
    // Tests keep their own loops running and pass false.
    explicit Lifetime(bool quitApplication = true, QObject* parent = nullptr)
        : QObject(parent), quitApplication_(quitApplication) {}

    bool Ending() const noexcept { return ending_; }
    // Marks the run as ending; safe to call more than once.
    void End();

  Q_SIGNALS:
    // Waits connect here to leave their loops at once.
    void ending();

  private:
    bool quitApplication_;
    bool ending_ = false;
};

inline bool IsEnding(const Lifetime* lifetime) {
    return lifetime != nullptr && lifetime->Ending();
}

}  // namespace shb::qtport

// The maker's host installed beside the program, run as a process of its own
// that outlives the run which started it and ends with the last run that uses it.
#pragma once

#include "platform/Ports.h"

namespace shb::qtport {

class QtLocalHost final : public LocalHost {
  public:
    // programFolder: where shuhuibao-host is looked for; lockFolder: where the
    // runs that use a started host hold their lock (the user's runtime folder).
    explicit QtLocalHost(QString programFolder = {}, QString lockFolder = {});
    ~QtLocalHost() override;
    QtLocalHost(const QtLocalHost&) = delete;
    QtLocalHost& operator=(const QtLocalHost&) = delete;

    void Join(const QString& address) override;
    LocalAnswer Probe(const QString& address) override;
    LocalHostStart Start(const QString& address) override;

    // The host's example config as installed beside the program or in share/.
    static QString ConfigBeside(const QString& programFolder);

  private:
    QString programFolder_;
    QString lockFolder_;
    QString lockPath_;  // set once joined
    qintptr lock_ = -1;
};

}  // namespace shb::qtport

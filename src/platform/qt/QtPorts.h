// The small Qt ports: settings store, message boxes, clock, desktop shell,
// clipboard and the program's folder.
#pragma once

#include "platform/Ports.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace shb::qtport {

class Lifetime;

// QSettings: on Windows the registry key that classic programs use
// (HKCU\Software\VB and VBA Program Settings\<application>\<section>),
// elsewhere an INI file per application under the user's configuration folder.
class QtSettingsStore : public SettingsStore {
  public:
    explicit QtSettingsStore(const Lifetime* lifetime = nullptr) : lifetime_(lifetime) {}
    QString GetSetting(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue) override;
    // Writes nothing once the run is ending: nothing is saved on the way out.
    void SaveSetting(const QString& application, const QString& section, const QString& key,
                     const QString& value) override;

  private:
    const Lifetime* lifetime_;
};

// Modal QMessageBox with an OK button over the owner window.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* owner = nullptr, const Lifetime* lifetime = nullptr)
        : owner_(owner), lifetime_(lifetime) {}
    void MsgBox(const QString& text, MsgIcon icon, const QString& title) override;

  private:
    QPointer<QWidget> owner_;
    const Lifetime* lifetime_;
};

class QtClock : public Clock {
  public:
    QDateTime Now() override;
    float SecondsSinceMidnight() override;
};

// QDesktopServices::openUrl: URLs as they are, anything else as a local path.
class QtShell : public Shell {
  public:
    explicit QtShell(const Lifetime* lifetime = nullptr) : lifetime_(lifetime) {}
    void Open(const QString& fileOrUrl) override;
    // Only a folder that is there, always as a local path.
    void OpenFolder(const QString& folder) override;
    static QUrl UrlFor(const QString& fileOrUrl);

  private:
    const Lifetime* lifetime_;
};

// The system clipboard of this process (QGuiApplication::clipboard).
class QtClipboard : public Clipboard {
  public:
    explicit QtClipboard(const Lifetime* lifetime = nullptr) : lifetime_(lifetime) {}
    bool SetImage(const QByteArray& png) override;

  private:
    const Lifetime* lifetime_;
};

class QtProgramEnv : public ProgramEnv {
  public:
    QString ProgramFolder() override;
    QString DocumentsFolder() override;
    QString Environment(const QString& name) override;
};

}  // namespace shb::qtport

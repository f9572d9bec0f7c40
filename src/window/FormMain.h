// The main window: its controls and menus, wired to the logic's handlers.
// Owns the session state and the ports of the run; holds no logic itself.
#pragma once

#include "platform/qt/Lifetime.h"
#include "session/SessionState.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace shb {

namespace qtport {
class QtWebView;
}

// Ports that replace the Qt ones, for tests; whatever is left null is Qt's.
struct FormMainServices {
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<ProgramEnv> program;
    std::unique_ptr<ChartRenderer> renderer;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<LocalHost> localHost;  // none: the program starts no host of its own
    // False in tests: ending the run must not stop the test's own loops.
    bool quitApplicationOnEnd = true;
};

class FormMain : public QMainWindow, public MainWindow {
    Q_OBJECT
  public:
    explicit FormMain(const ProgramSettings& settings, FormMainServices services = {});
    ~FormMain() override;

    // Form_Load: call once before the window is first shown.
    void Load();

    SessionState& State() { return state_; }
    const Ports& PortsOfRun() const { return ports_; }
    const qtport::Lifetime& RunLifetime() const { return lifetime_; }

    // The controls, named as the logic and the tests know them.
    QPushButton* cmdSend() const { return cmdSend_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* CmdG() const { return cmdG_; }
    QPlainTextEdit* TxtInput() const { return txtInput_; }
    QCheckBox* Chk(int index) const { return chk_.at(static_cast<size_t>(index)); }
    qtport::QtWebView* WebOutput() const { return webOutput_; }
    QTimer* Timer1() const { return timer1_; }
    QWidget* ClientArea() const { return centralWidget(); }
    QMenu* Menu_Dmx() const { return menuDmx_; }
    QAction* TopMenuAction(shb::TopMenu menu) const;
    QLabel* StartupNote() const { return startupNote_; }
    QAction* Menu_AI(int index) const { return menuAi_.at(static_cast<size_t>(index)); }

    // MainWindow
    int ServerMenuCount() override;
    void SetServerMenuCaption(int index, const QString& caption) override;
    void AddServerMenuItem(const QString& caption) override;
    bool ServerMenuChecked(int index) override;
    void SetServerMenuChecked(int index, bool checked) override;
    void SetTopMenuVisible(shb::TopMenu menu, bool visible) override;
    void SetSendEnabled(bool enabled) override;
    void SetNextEnabled(bool enabled) override;
    QString InputText() override;
    void SetInputText(const QString& text) override;
    quint32 InputColor() override;
    void SetInputColor(quint32 bgr) override;
    int ChkValue(int index) override;
    void SetChkValue(int index, int value) override;
    void SetTimerEnabled(bool enabled) override;
    void SetWindowEnabled(bool enabled) override;
    void SetMousePointer(int pointer) override;
    void ShowBanner() override;
    void HideBanner() override;
    void SetBannerCaption(const QString& caption) override;
    void DoEvents() override;
    void ShowAboutBox() override;
    void EndProgram() override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void BuildMenus();
    void WireEvents();
    QAction* NewServerAction(const QString& caption);
    void FitMenuBar();

    void TxtInput_GotFocus();
    void TxtInput_LostFocus();
    void Form_Unload();
    void Menu_CopyRight_Click();
    void Menu_Limit_Click();
    void Menu_KaFa_Click();

    // Runs a handler unless the run is ending; nothing it throws escapes into Qt.
    void Handle(const std::function<void()>& handler);

    qtport::Lifetime lifetime_;
    FormMainServices services_;  // every port filled in: the given ones, else Qt's
    SessionState state_;
    Ports ports_;

    QPushButton* cmdSend_ = nullptr;
    QPlainTextEdit* txtInput_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdG_ = nullptr;
    qtport::QtWebView* webOutput_ = nullptr;
    std::array<QCheckBox*, 3> chk_{};
    QTimer* timer1_ = nullptr;

    QMenu* menuDmx_ = nullptr;
    QAction* menuDmxAction_ = nullptr;
    std::vector<QAction*> menuAi_;
    QAction* menuDmxSeparator_ = nullptr;
    QAction* menuDmxSettings_ = nullptr;
    QAction* menuCopyRight_ = nullptr;
    QAction* menuLimit_ = nullptr;
    QAction* menuKaFa_ = nullptr;
    QLabel* startupNote_ = nullptr;  // in the menu bar while the top menus are hidden

    quint32 inputColor_ = 0;
    bool busyPointer_ = false;
    // The classic Activate event fires on the first activation and when the
    // window comes back from another of the program's windows (WX), not on
    // every return from another program or a message box.
    bool activatePending_ = true;
};

}  // namespace shb

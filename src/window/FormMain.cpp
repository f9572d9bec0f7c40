/*
 * Builds the main window and connects it to the session logic. It lays out a fixed-size client
 * area in twips and a menu bar with the server menu and three information menus. Most control
 * signals and window events are routed through Handle into free handler functions, which receive
 * state_ and ports_. The window itself is one of those ports (MainWindow), so the logic calls back
 * into it. The constructor fills in missing ports, builds the controls and menus, assembles ports_
 * and then wires the events; Load must run afterwards. Once lifetime_ is ending, Handle, DoEvents
 * and SetTimerEnabled do nothing.
 */
#include "window/FormMain.h"

#include "chart/ChartPrompt.h"
#include "chart/ChartTrial.h"
#include "chart/OutputView.h"
#include "chat/Commands.h"
#include "codec/TextReplace.h"
#include "config/ServerSelection.h"
#include "config/Startup.h"
#include "config/StartupCompletion.h"
#include "platform/qt/QtChartRenderer.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtPorts.h"
#include "platform/qt/QtWebView.h"
#include "window/InformationMenus.h"
#include "window/InputPlaceholder.h"
#include "window/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

#include <exception>

namespace shb {
namespace {

// Client area in twips: TwipsToPixels(6060) = (12120+15)/30 = 404 and TwipsToPixels(9465) =
// 18945/30 = 631 logical pixels.
constexpr int kClientWidth = 6060;
constexpr int kClientHeight = 9465;

// The low byte is red, the next green and the third blue, so 0x0000FF gives pure red and 0xFF0000
// pure blue; bits above the 24th are ignored.
QColor FromBgr(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Focus that comes and goes with the whole window (another program, a menu
// opening) is no focus change of the box's own, as in the classic toolkit.
bool IsOwnFocusChange(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        // Each resource size is added under its own QSize, so Qt can pick the closest image for
        // every place the icon is drawn.
        icon.addFile(QStringLiteral(":/shuhuibao/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace

FormMain::FormMain(const ProgramSettings& settings, FormMainServices services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      lifetime_(services.quitApplicationOnEnd),
      services_(std::move(services)) {
    // Each port left null by the caller is replaced by its Qt implementation; localHost is left as
    // given and may stay null.
    if (!services_.http) services_.http = std::make_unique<qtport::QtHttpClient>(&lifetime_);
    if (!services_.settings)
        services_.settings = std::make_unique<qtport::QtSettingsStore>(&lifetime_);
    if (!services_.dialogs)
        services_.dialogs = std::make_unique<qtport::QtDialogs>(this, &lifetime_);
    if (!services_.clock) services_.clock = std::make_unique<qtport::QtClock>();
    if (!services_.shell) services_.shell = std::make_unique<qtport::QtShell>(&lifetime_);
    if (!services_.program) services_.program = std::make_unique<qtport::QtProgramEnv>();
    if (!services_.renderer)
        services_.renderer = std::make_unique<qtport::QtChartRenderer>(&lifetime_);
    if (!services_.clipboard)
        services_.clipboard = std::make_unique<qtport::QtClipboard>(&lifetime_);
    state_.Settings = settings;
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("数绘宝统计图智能助手 2.0"));
    setWindowIcon(ProgramIcon());
    // Controls must exist before ports_ is assembled, because webOutput_ is one of the ports and
    // would otherwise still be null.
    BuildControls();
    BuildMenus();
    // Aggregate initialisation, so the order must match the members of Ports; `this` is the
    // MainWindow port.
    ports_ = {services_.http.get(),
              services_.settings.get(),
              services_.dialogs.get(),
              services_.clock.get(),
              services_.shell.get(),
              webOutput_,
              this,
              services_.program.get(),
              services_.renderer.get(),
              services_.clipboard.get(),
              services_.localHost.get()};
    // Wiring comes after ports_ is filled, so no handler can be reached while the ports are still
    // empty.
    WireEvents();

    // Fixed frame: the client area below the menu bar, never resized.
    menuBar()->setFixedHeight(menuBar()->sizeHint().height());
    // The final fixed size is settled before centring, so rect() below measures the real window.
    FitMenuBar();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // rect() excludes the frame, so the client rectangle is centred on the screen's available
        // area.
        move(screen->availableGeometry().center() - rect().center());
    }
}

// If the window is destroyed while the wait cursor is pushed, it is popped so the application
// cursor does not stay busy.
FormMain::~FormMain() {
    if (busyPointer_) QApplication::restoreOverrideCursor();
}

void FormMain::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight));
    setCentralWidget(client);
    const QFont song = SongFont(10.5);

    cmdSend_ = new QPushButton(QStringLiteral("请 AI 绘制统计图"), client);
    cmdSend_->setObjectName(QStringLiteral("cmdSend"));
    cmdSend_->setGeometry(TwipsRect(503, 3710, 2295, 450));
    cmdSend_->setFont(song);

    txtInput_ = new QPlainTextEdit(client);
    txtInput_->setObjectName(QStringLiteral("TxtInput"));
    txtInput_->setGeometry(TwipsRect(120, 120, 5775, 3015));
    txtInput_->setFont(song);
    txtInput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInput_->setTabChangesFocus(true);
    SetInputColor(kHintColor);

    cmdNext_ = new QPushButton(QStringLiteral("提交修改要求"), client);
    cmdNext_->setObjectName(QStringLiteral("cmdNext"));
    cmdNext_->setGeometry(TwipsRect(3263, 3710, 2295, 450));
    cmdNext_->setFont(song);
    cmdNext_->setEnabled(false);

    // The banner starts hidden and placed beyond the 6060-twip client width; ShowBanner gives it
    // the whole window before showing it.
    cmdG_ = new QPushButton(kBusyCaption, client);
    cmdG_->setObjectName(QStringLiteral("CmdG"));
    cmdG_->setGeometry(TwipsRect(6600, 1440, 10935, 6015));
    cmdG_->setFont(SongFont(14.25));
    // The banner shows while the window is disabled: keep its caption legible.
    QPalette banner = cmdG_->palette();
    for (const QPalette::ColorRole role :
         {QPalette::ButtonText, QPalette::Button, QPalette::Window}) {
        // Copying the Active colours into the Disabled group means that when
        // SetWindowEnabled(false) greys the window, the banner's text, face and background look
        // unchanged.
        banner.setColor(QPalette::Disabled, role, banner.color(QPalette::Active, role));
    }
    cmdG_->setPalette(banner);
    cmdG_->hide();

    webOutput_ = new qtport::QtWebView(client, &lifetime_);
    webOutput_->setObjectName(QStringLiteral("WebOutput"));
    webOutput_->setGeometry(TwipsRect(120, 4320, 5775, 4935));

    const std::array<QRect, 3> chkPlaces{TwipsRect(630, 3295, 1215, 255),
                                         TwipsRect(2610, 3295, 1215, 255),
                                         TwipsRect(4590, 3295, 975, 255)};
    for (int i = 0; i < 3; ++i) {
        // Captions come from StyleAt; object names are Chk0 to Chk2, and the box at index i is the
        // one ChkValue(i) reads.
        auto* box = new QCheckBox(StyleAt(i).Caption, client);
        box->setObjectName(QStringLiteral("Chk%1").arg(i));
        box->setGeometry(chkPlaces.at(static_cast<size_t>(i)));
        chk_.at(static_cast<size_t>(i)) = box;
    }

    // Chains the tab order through all seven controls, starting at the send button.
    QWidget::setTabOrder(cmdSend_, txtInput_);
    QWidget::setTabOrder(txtInput_, cmdNext_);
    QWidget::setTabOrder(cmdNext_, cmdG_);
    QWidget::setTabOrder(cmdG_, webOutput_);
    QWidget::setTabOrder(webOutput_, chk_[0]);
    QWidget::setTabOrder(chk_[0], chk_[1]);
    QWidget::setTabOrder(chk_[1], chk_[2]);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // Fires once a second while started; SetTimerEnabled starts and stops it.
    timer1_->setInterval(1000);
    // A coarse timer fires up to 50 ms early or late, and the start-up waits
    // on this one: keep it at its second.
    timer1_->setTimerType(Qt::PreciseTimer);
}

void FormMain::BuildMenus() {
    menuDmx_ = new QMenu(QStringLiteral("【 切换大模型 】"), this);
    menuDmx_->setObjectName(QStringLiteral("Menu_Dmx"));
    menuDmxAction_ = menuBar()->addMenu(menuDmx_);
    // The separator serves as an anchor: server items are inserted before it, so they stay above
    // the separator and the settings entry, in the order they were added.
    menuDmxSeparator_ = menuDmx_->addSeparator();
    menuDmxSettings_ = menuDmx_->addAction(QStringLiteral("大模型接口设置"));
    menuDmxSettings_->setObjectName(QStringLiteral("Menu_DmxSet1"));
    menuDmxSettings_->setEnabled(false);  // no action: shown greyed
    // The built-in first server becomes index 0, named Menu_AI0.
    menuDmx_->insertAction(menuDmxSeparator_, NewServerAction(QStringLiteral("Doubao")));

    menuCopyRight_ = menuBar()->addAction(QStringLiteral("【 版权说明 】"));
    menuCopyRight_->setObjectName(QStringLiteral("Menu_CopyRight"));
    menuLimit_ = menuBar()->addAction(QStringLiteral("【 使用期限 】"));
    menuLimit_->setObjectName(QStringLiteral("Menu_Limit"));
    menuKaFa_ = menuBar()->addAction(QStringLiteral("【 定制开发 】"));
    menuKaFa_->setObjectName(QStringLiteral("Menu_KaFa"));

    // Shown in the bar's left corner only while all four top menus are hidden; FitMenuBar switches
    // it.
    startupNote_ = new QLabel(QStringLiteral("　正在连接服务器，请稍候…"), menuBar());
    startupNote_->setObjectName(QStringLiteral("StartupNote"));
    startupNote_->setEnabled(false);  // greyed: a state, not a command
    menuBar()->setCornerWidget(startupNote_, Qt::TopLeftCorner);
}

QAction* FormMain::NewServerAction(const QString& caption) {
    auto* action = new QAction(caption, menuDmx_);
    // The index is the count before the push, so items are numbered 0, 1, 2 in the order added,
    // and the lambda captures each item's own index.
    const int index = static_cast<int>(menuAi_.size());
    action->setObjectName(QStringLiteral("Menu_AI%1").arg(index));
    action->setCheckable(true);
    // The tick belongs to the logic: undo Qt's own toggle before the handler
    // looks at it.
    connect(action, &QAction::triggered, this, [this, action, index](bool checked) {
        // triggered reports the state after Qt's toggle; restoring !checked puts back the previous
        // tick, so only Menu_AI_Click, through SetServerMenuChecked, decides the tick.
        action->setChecked(!checked);
        Handle([this, index] { Menu_AI_Click(state_, ports_, static_cast<qint16>(index)); });
    });
    menuAi_.push_back(action);
    return action;
}

void FormMain::WireEvents() {
    // Each handler receives state_ and ports_ by reference; Handle drops the call once the run is
    // ending.
    connect(cmdSend_, &QPushButton::clicked, this,
            [this] { Handle([this] { cmdSend_Click(state_, ports_); }); });
    connect(cmdNext_, &QPushButton::clicked, this,
            [this] { Handle([this] { cmdNext_Click(state_, ports_); }); });
    for (int i = 0; i < 3; ++i) {
        // toggled also fires when code sets the value, as the control array's click does.
        connect(chk_.at(static_cast<size_t>(i)), &QCheckBox::toggled, this, [this, i] {
            Handle([this, i] { Chk_Click(state_, ports_, static_cast<qint16>(i)); });
        });
    }
    connect(timer1_, &QTimer::timeout, this,
            [this] { Handle([this] { Timer1_Timer(state_, ports_); }); });
    connect(menuCopyRight_, &QAction::triggered, this,
            [this] { Handle([this] { Menu_CopyRight_Click(); }); });
    connect(menuLimit_, &QAction::triggered, this,
            [this] { Handle([this] { Menu_Limit_Click(); }); });
    connect(menuKaFa_, &QAction::triggered, this,
            [this] { Handle([this] { Menu_KaFa_Click(); }); });
    // Runs synchronously: the handler may set cancel through the reference capture, and the filter
    // returns it; if Handle skips the handler because the run is ending, false is returned.
    webOutput_->SetNavigationFilter([this](const QUrl& url, bool userStarted) {
        bool cancel = false;
        Handle([&] {
            WebOutput_BeforeNavigate2(state_, ports_, url.toString(QUrl::FullyEncoded), cancel,
                                      userStarted);
        });
        return cancel;
    });
    // Both filters are needed: focus events arrive at the box itself, while mouse button releases
    // arrive at its viewport.
    txtInput_->installEventFilter(this);
    txtInput_->viewport()->installEventFilter(this);
}

void FormMain::Handle(const std::function<void()>& handler) {
    // Checked first, so no logic runs after End, for example from a timer event queued before the
    // unload.
    if (lifetime_.Ending()) return;
    // Anything thrown is logged with qWarning and swallowed; the event simply ends.
    try {
        handler();
    } catch (const std::exception& e) {
        qWarning("unhandled error in an event handler: %s", e.what());
    } catch (...) {
        qWarning("unhandled error in an event handler");
    }
}

void FormMain::Load() {
    Handle([this] { Form_Load(state_, ports_); });
}

bool FormMain::event(QEvent* event) {
    // activatePending_ starts true, so the first WindowActivate runs Form_Activate; later
    // activations run it only after Menu_KaFa_Click has set the flag again. The flag is cleared
    // before the handler, so an activation nested inside the handler cannot run it twice.
    if (event->type() == QEvent::WindowActivate && activatePending_) {
        activatePending_ = false;
        Handle([this] { Form_Activate(state_, ports_); });
    }
    return QMainWindow::event(event);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtInput_) {
        if (event->type() == QEvent::FocusIn &&
            IsOwnFocusChange(static_cast<QFocusEvent*>(event))) {
            // Can run twice for one click, from the focus change and from the viewport release;
            // this is harmless, because TextOnGotFocus changes only the exact placeholder text.
            Handle([this] { TxtInput_GotFocus(); });
        } else if (event->type() == QEvent::FocusOut &&
                   IsOwnFocusChange(static_cast<QFocusEvent*>(event))) {
            Handle([this] { TxtInput_LostFocus(); });
        }
    } else if (watched == txtInput_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A click that came as the window's activation (after a message box) has
        // given the box no focus change of its own, yet the user means to type.
        Handle([this] { TxtInput_GotFocus(); });
    }
    // Returns the base class's answer, so the box still receives every event it filters.
    return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event) {
    // Called directly rather than through Handle, so the unload runs even when the run is already
    // ending.
    Form_Unload();
    event->accept();
}

void FormMain::TxtInput_GotFocus() {
    // The CR LF form of the text is compared with the placeholder; only that exact text is
    // replaced by EnteredEmptyText, otherwise nothing changes.
    const std::optional<QString> text = TextOnGotFocus(InputText());
    if (!text) return;
    SetInputText(*text);
    // The cursor goes to the end so that typing follows the two U+3000 characters.
    txtInput_->moveCursor(QTextCursor::End);
    SetInputColor(kTypingColor);
}

void FormMain::TxtInput_LostFocus() {
    if (!HintReturnsOnLostFocus(InputText())) return;
    SetInputColor(kHintColor);
    SetInputText(PlaceholderText());
}

void FormMain::Form_Unload() {
    // Ends at once, also inside a wait: the transfer is aborted, the ports
    // fall silent and every event loop is left.
    timer1_->stop();
    lifetime_.End();
}

void FormMain::Menu_CopyRight_Click() {
    // Contact details are read from the settings on every click; the site falls back to MakerHost.
    shb::Menu_CopyRight_Click(*services_.dialogs,
                              LoadContactDetails(*services_.settings, state_.Settings.MakerHost));
}

void FormMain::Menu_Limit_Click() {
    shb::Menu_Limit_Click(*services_.dialogs);
}

void FormMain::Menu_KaFa_Click() {
    // Set again before WX opens; its modal loop blocks inside shb::Menu_KaFa_Click. When it
    // closes, event() may already have consumed the reactivation and cleared the flag.
    activatePending_ = true;
    shb::Menu_KaFa_Click();
    // An active window with the flag still set means no WindowActivate was delivered, so
    // Form_Activate runs here. If the window is not active, the flag stays set for the next
    // activation.
    if (isActiveWindow() && activatePending_) {
        activatePending_ = false;
        Handle([this] { Form_Activate(state_, ports_); });
    }
}

QAction* FormMain::TopMenuAction(shb::TopMenu menu) const {
    switch (menu) {
        case shb::TopMenu::CopyRight:
            return menuCopyRight_;
        case shb::TopMenu::Limit:
            return menuLimit_;
        case shb::TopMenu::KaFa:
            return menuKaFa_;
        case shb::TopMenu::Dmx:
            return menuDmxAction_;
    }
    // Any value other than the four cases yields nullptr, which SetTopMenuVisible checks for.
    return nullptr;
}

int FormMain::ServerMenuCount() {
    return static_cast<int>(menuAi_.size());
}

void FormMain::SetServerMenuCaption(int index, const QString& caption) {
    // Out-of-range indexes are ignored here, because Menu_AI uses at() and would throw.
    if (index < 0 || index >= ServerMenuCount()) return;
    Menu_AI(index)->setText(caption);
}

void FormMain::AddServerMenuItem(const QString& caption) {
    // The new item's index is the current ServerMenuCount(); it goes below the existing server
    // items and above the separator.
    menuDmx_->insertAction(menuDmxSeparator_, NewServerAction(caption));
}

bool FormMain::ServerMenuChecked(int index) {
    // An out-of-range index reads as unticked.
    return index >= 0 && index < ServerMenuCount() && Menu_AI(index)->isChecked();
}

void FormMain::SetServerMenuChecked(int index, bool checked) {
    if (index < 0 || index >= ServerMenuCount()) return;
    Menu_AI(index)->setChecked(checked);
}

void FormMain::SetTopMenuVisible(shb::TopMenu menu, bool visible) {
    if (QAction* action = TopMenuAction(menu)) action->setVisible(visible);
    // Refitting after each change makes the startup note appear when the last top menu is hidden
    // and disappear when the first one returns.
    FitMenuBar();
}

// The menu bar keeps its place while every top menu is hidden, so that nothing
// moves when they return; a note of what the program does fills it meanwhile.
void FormMain::FitMenuBar() {
    bool anyShown = false;
    for (shb::TopMenu menu :
         {shb::TopMenu::CopyRight, shb::TopMenu::Limit, shb::TopMenu::KaFa, shb::TopMenu::Dmx})
        anyShown = anyShown || TopMenuAction(menu)->isVisible();
    startupNote_->setVisible(!anyShown);
    // The menu bar height was fixed in the constructor, so the window height stays at 631 pixels
    // plus that height whether or not the menus are shown.
    setFixedSize(TwipsToPixels(kClientWidth), TwipsToPixels(kClientHeight) + menuBar()->height());
}

void FormMain::SetSendEnabled(bool enabled) {
    cmdSend_->setEnabled(enabled);
}
void FormMain::SetNextEnabled(bool enabled) {
    cmdNext_->setEnabled(enabled);
}

// The box keeps line breaks as LF; the logic sees them as CR LF.
QString FormMain::InputText() {
    QString text;
    AppendReplacing(text, txtInput_->toPlainText(), u"\n", u"\r\n");
    return text;
}

void FormMain::SetInputText(const QString& text) {
    QString plain = text;
    // Only CR LF pairs become LF, and a lone CR is kept; for example "a\r\nb" becomes "a\nb".
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtInput_->setPlainText(plain);
}

quint32 FormMain::InputColor() {
    return inputColor_;
}

void FormMain::SetInputColor(quint32 bgr) {
    // Masked to 24 bits: 0x01FF0000 is stored as 0xFF0000 (blue), and InputColor returns the
    // masked value.
    inputColor_ = bgr & 0xFFFFFF;
    QPalette palette = txtInput_->palette();
    palette.setColor(QPalette::Text, FromBgr(inputColor_));
    txtInput_->setPalette(palette);
}

int FormMain::ChkValue(int index) {
    // An out-of-range index reads as 0; otherwise the result is 1 when ticked and 0 when not.
    return index >= 0 && index < 3 && Chk(index)->isChecked() ? 1 : 0;
}

void FormMain::SetChkValue(int index, int value) {
    if (index < 0 || index >= 3) return;
    // Any nonzero value, such as 2, ticks the box. toggled fires only when the state changes, so
    // Chk_Click runs only when the value differs.
    Chk(index)->setChecked(value != 0);
}

void FormMain::SetTimerEnabled(bool enabled) {
    // Once the run is ending the timer cannot be restarted; a request to enable it stops it
    // instead.
    if (enabled && !lifetime_.Ending()) {
        timer1_->start();
    } else {
        timer1_->stop();
    }
}

void FormMain::SetWindowEnabled(bool enabled) {
    setEnabled(enabled);
}

void FormMain::SetMousePointer(int pointer) {
    const bool busy = pointer == kBusyPointer;
    // The flag keeps each setOverrideCursor paired with one restoreOverrideCursor; Qt stacks
    // override cursors, and repeated busy calls push only once.
    if (busy == busyPointer_) return;
    busyPointer_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void FormMain::ShowBanner() {
    // frameGeometry includes the title bar and borders, so a banner placed at the client origin is
    // at least as large as the client area.
    cmdG_->setGeometry(0, 0, frameGeometry().width(), frameGeometry().height());
    cmdG_->show();
    // Raised above the sibling controls created after it, such as webOutput_ and the check boxes.
    cmdG_->raise();
}

void FormMain::HideBanner() {
    cmdG_->hide();
}

void FormMain::SetBannerCaption(const QString& caption) {
    cmdG_->setText(caption);
}

void FormMain::DoEvents() {
    if (lifetime_.Ending()) return;
    // Runs a nested event loop, so other handlers may run inside the caller's handler; once the
    // run is ending, nothing is processed.
    QCoreApplication::processEvents();
}

void FormMain::ShowAboutBox() {
    Menu_CopyRight_Click();
}

void FormMain::EndProgram() {
    // Unlike a user close, this hides the window without a close event; Form_Unload performs the
    // same first two steps.
    timer1_->stop();
    lifetime_.End();
    hide();
}

}  // namespace shb

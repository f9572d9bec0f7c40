// The ports through which the program's logic reaches the platform.
// Plain interfaces over QtCore types: the logic is tested with small fakes,
// the window library supplies the Qt implementations (src/platform/qt).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace shb {

// A runtime error with the number, source and description the user may see.
// Every operation that "raises an error" throws this (or a subclass).
class Error : public std::exception {
  public:
    Error(int number, QString source, QString description)
        : number_(number),
          source_(std::move(source)),
          description_(std::move(description)),
          what_(description_.toUtf8()) {}
    int Number() const noexcept { return number_; }
    const QString& Source() const noexcept { return source_; }
    const QString& Description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

  private:
    int number_;
    QString source_;
    QString description_;
    QByteArray what_;
};

// One HTTP exchange. A new object is created for every operation.
// Errors (bad URL, name resolution, connection, time-out, broken transfer)
// are thrown as shb::Error with a clear description.
class HttpRequest {
  public:
    virtual ~HttpRequest() = default;
    // Time-outs in milliseconds: name resolution, connection, sending, receiving.
    virtual void SetTimeouts(int resolveMs, int connectMs, int sendMs, int receiveMs) = 0;
    virtual void Open(const QString& method, const QString& url, bool async) = 0;
    virtual void SetRequestHeader(const QString& name, const QString& value) = 0;
    virtual void Send(const QByteArray& body = {}) = 0;
    // Blocks until the response is complete or the transfer failed (throws).
    // OnResponseFinished, when set, runs once when a response (any status) is
    // complete, before WaitForResponse returns.
    virtual void WaitForResponse() = 0;
    virtual int Status() const = 0;
    virtual QByteArray ResponseBody() const = 0;
    // The body as text, decoded by the charset of the response (UTF-8 when none).
    virtual QString ResponseText() const = 0;

    std::function<void()> OnResponseFinished;
};

// Each transfer phase (name resolution, connection, sending, receiving) of every request.
inline constexpr int kTransferTimeoutMs = 60000;

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual std::unique_ptr<HttpRequest> CreateRequest() = 0;
    // Opens a connection to the host of url ahead of a request that will
    // follow; sends nothing and reports nothing.
    virtual void Preconnect(const QString& /*url*/) {}
};

// Per-user settings: application, section, key; all values are text.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual QString GetSetting(const QString& application, const QString& section,
                               const QString& key, const QString& defaultValue) = 0;
    virtual void SaveSetting(const QString& application, const QString& section, const QString& key,
                             const QString& value) = 0;
};

enum class MsgIcon { Critical = 16, Information = 64 };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Modal message box with an OK button; returns when the user closed it.
    virtual void MsgBox(const QString& text, MsgIcon icon, const QString& title) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;               // local date and time
    virtual float SecondsSinceMidnight() = 0;  // local, with fractions
};

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens a file path or a URL with its associated program; the result is not examined.
    virtual void Open(const QString& fileOrUrl) = 0;
    // Shows a local folder in the desktop's file manager; the result is not examined.
    virtual void OpenFolder(const QString& folder) = 0;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Puts a picture into the clipboard as an image; false when the bytes are no picture.
    virtual bool SetImage(const QByteArray& png) = 0;
};

// Who made a page written into the view. A page holding a server's text (an
// answer without a chart, a notice quoting an error body) runs no script and
// loads nothing: it cannot navigate, reload or call out on its own.
enum class PageOrigin { Program, Server };

// The embedded HTML view WebOutput.
class WebView {
  public:
    virtual ~WebView() = default;
    virtual void Navigate(const QString& url) = 0;
    // Writes one HTML string as the view's whole document and closes it.
    // Throws shb::Error when the view has no document to write to.
    virtual void WritePage(const QString& html, PageOrigin origin) = 0;
    virtual void Focus() = 0;
};

// What loading a stored chart page in a hidden page found.
struct ChartTrial {
    // False when nothing could be judged: the run is ending, or the file could not be read.
    bool Completed = false;
    // A canvas with painted pixels, or an SVG with shapes, of a visible size.
    bool Drawn = false;
    QStringList ScriptErrors;   // error messages of the page's console, in order
    QStringList FailedScripts;  // addresses of external scripts that did not load
    // The page had not finished loading when the time was up (a huge page):
    // an empty canvas then says nothing about the chart.
    bool GaveUp = false;
    // When asked for and drawn: the chart as PNG, twice its CSS size, on white.
    QByteArray Picture;
};

// Tries chart files before the user sees them.
class ChartRenderer {
  public:
    virtual ~ChartRenderer() = default;
    // Loads the file in a hidden page that may reach no other local file, and
    // judges it about 2 s after its load at the latest. Waits as HTTP requests do.
    // takePicture: a chart that draws is also taken as a picture from that page.
    virtual ChartTrial TryChart(const QString& path, bool takePicture) = 0;
};

enum class TopMenu { CopyRight, Limit, KaFa, Dmx };

// What the input box and the pointer show; start-up, the commands and the
// window must agree on them (the grey colour is how an untouched box is told).
inline constexpr quint32 kHintColor = 0xC0C0C0;  // light grey, 0x00BBGGRR
inline constexpr quint32 kTypingColor = 0x000000;
inline const QString kInputHint =
    QStringLiteral("\r\n\u3000\u3000请在这里输入对比数据以及制图要求 \u2026");
inline constexpr int kNormalPointer = 0;
inline constexpr int kBusyPointer = 11;  // hourglass

// The window's controls as far as the logic touches them.
class MainWindow {
  public:
    virtual ~MainWindow() = default;

    // Server menu (Menu_AI items, 0-based).
    virtual int ServerMenuCount() = 0;
    virtual void SetServerMenuCaption(int index, const QString& caption) = 0;
    virtual void AddServerMenuItem(const QString& caption) = 0;  // appended, unticked
    virtual bool ServerMenuChecked(int index) = 0;
    virtual void SetServerMenuChecked(int index, bool checked) = 0;

    virtual void SetTopMenuVisible(TopMenu menu, bool visible) = 0;

    virtual void SetSendEnabled(bool enabled) = 0;
    virtual void SetNextEnabled(bool enabled) = 0;

    // TxtInput; colours are 0x00BBGGRR like the classic toolkit's.
    virtual QString InputText() = 0;
    virtual void SetInputText(const QString& text) = 0;
    virtual quint32 InputColor() = 0;
    virtual void SetInputColor(quint32 bgr) = 0;

    // Chk(0..2): 0 unticked, 1 ticked. Setting a value raises Chk_Click again
    // in the real window when the value changes.
    virtual int ChkValue(int index) = 0;
    virtual void SetChkValue(int index, int value) = 0;

    virtual void SetTimerEnabled(bool enabled) = 0;

    // Busy state pieces.
    virtual void SetWindowEnabled(bool enabled) = 0;
    virtual void SetMousePointer(int pointer) = 0;  // kNormalPointer or kBusyPointer
    virtual void ShowBanner() = 0;  // CmdG moved over the whole window, visible, in front
    virtual void HideBanner() = 0;
    virtual void SetBannerCaption(const QString& caption) = 0;
    virtual void DoEvents() = 0;  // process pending window events once

    virtual void ShowAboutBox() = 0;  // Menu_CopyRight_Click
    virtual void EndProgram() = 0;    // ends the run; the caller returns at once
};

// The program's own place.
class ProgramEnv {
  public:
    virtual ~ProgramEnv() = default;
    virtual QString ProgramFolder() = 0;  // without any guarantee of a trailing separator
    // The user's documents folder (it may not exist yet); empty when there is none.
    virtual QString DocumentsFolder() = 0;
    // An environment variable's value; empty when it is not set.
    virtual QString Environment(const QString& name) = 0;
};

// What answers at the maker's host address on this machine.
enum class LocalAnswer {
    Nothing,    // the connection is refused
    MakerHost,  // it serves the reference pages
    Other,      // something that is no maker's host holds the port
};

struct LocalHostStart {
    enum class Outcome {
        NotInstalled,  // no host program beside this one
        Listening,     // started; it serves until the last run that joined it ends
        AddressInUse,  // it could not listen there
        Failed,
    };
    Outcome Result = Outcome::NotInstalled;
    QString Problem;  // Failed, AddressInUse: the host's own words
};

// The maker's host installed with the program (beside it), run by the program
// itself when nothing serves the built-in local address.
class LocalHost {
  public:
    virtual ~LocalHost() = default;
    // Counts this run among the users of a host that some run starts on address:
    // such a host ends with the last of them. Waits while such a host is ending.
    virtual void Join(const QString& address) = 0;
    virtual LocalAnswer Probe(const QString& address) = 0;
    // Starts the installed host on address and waits until it listens.
    virtual LocalHostStart Start(const QString& address) = 0;
};

// Every port the logic uses, handed to its operations.
struct Ports {
    HttpClient* http = nullptr;
    SettingsStore* settings = nullptr;
    Dialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    Shell* shell = nullptr;
    WebView* view = nullptr;
    MainWindow* window = nullptr;
    ProgramEnv* program = nullptr;
    ChartRenderer* renderer = nullptr;  // none: stored charts are not tried
    Clipboard* clipboard = nullptr;
    LocalHost* localHost = nullptr;  // none: no host is started by the program
};

}  // namespace shb

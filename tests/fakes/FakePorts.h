// Small in-memory fakes of the ports, shared by the logic tests.
#pragma once

#include "platform/Ports.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shb::fakes {

// What one request sent, as the fake saw it.
struct SentRequest {
    QString method;
    QString url;
    bool async = false;
    QList<std::pair<QString, QString>> headers;
    QByteArray body;
    // Set by Send, so a test can tell a request that was opened but never sent.
    bool sent = false;
    // Filled by SetTimeouts in the order of its four arguments; stays all zero when the code under
    // test never sets timeouts.
    int timeouts[4] = {0, 0, 0, 0};
};

// A scripted answer: a status and body, or an error thrown by WaitForResponse.
struct FakeAnswer {
    int status = 200;
    QByteArray body;
    std::optional<QString> error;  // description of the transfer error
    // The error stays empty, so WaitForResponse takes the status and body from this answer.
    static FakeAnswer Ok(const QByteArray& b, int s = 200) { return {s, b, std::nullopt}; }
    // Status 0 and an empty body are never read, because WaitForResponse throws before using them.
    static FakeAnswer Fail(const QString& description) { return {0, {}, description}; }
};

class FakeHttpClient;

// Writes everything the code under test sets into the owner's requests entry at index serial_, so
// the record outlives this object. Only the response is kept locally, in status_ and body_.
class FakeHttpRequest : public HttpRequest {
  public:
    FakeHttpRequest(FakeHttpClient& owner, int serial) : owner_(owner), serial_(serial) {}
    ~FakeHttpRequest() override;
    void SetTimeouts(int r, int c, int s, int v) override;
    void Open(const QString& method, const QString& url, bool async) override;
    void SetRequestHeader(const QString& name, const QString& value) override;
    void Send(const QByteArray& body) override;
    void WaitForResponse() override;
    int Status() const override { return status_; }
    QByteArray ResponseBody() const override { return body_; }
    QString ResponseText() const override { return QString::fromUtf8(body_); }
    int Serial() const { return serial_; }

  private:
    // The client must outlive every request it creates, because the destructor and every setter
    // reach through this reference.
    FakeHttpClient& owner_;
    int serial_;
    int status_ = 0;
    QByteArray body_;
};

// Answers requests from a queue (FIFO), or by a responder function when set.
class FakeHttpClient : public HttpClient {
  public:
    // Serials follow creation order. The first call raises created to 1 and hands out serial 0,
    // which is the index of the empty record just pushed, so requests[serial] stays valid for the
    // request's whole life.
    std::unique_ptr<HttpRequest> CreateRequest() override {
        ++created;
        requests.push_back({});
        return std::make_unique<FakeHttpRequest>(*this, created - 1);
    }
    // Queued answers are used only while responder is unset.
    void Queue(FakeAnswer a) { answers.push_back(std::move(a)); }
    void Preconnect(const QString& url) override { preconnected.append(url); }

    std::deque<FakeAnswer> answers;
    QStringList preconnected;
    // When set, it takes priority over the queue and receives the request as recorded so far, so
    // it can answer by URL, header or body.
    std::function<FakeAnswer(const SentRequest&)> responder;
    std::vector<SentRequest> requests;  // index = serial
    int created = 0;
    // Counted by the request destructor; comparing it with created shows whether every request was
    // released.
    int destroyed = 0;
    // Thrown by Open for URLs that do not start with http:// or https://.
    bool rejectBadUrls = true;
};

inline FakeHttpRequest::~FakeHttpRequest() {
    ++owner_.destroyed;
}
inline void FakeHttpRequest::SetTimeouts(int r, int c, int s, int v) {
    auto& t = owner_.requests[serial_].timeouts;
    t[0] = r;
    t[1] = c;
    t[2] = s;
    t[3] = v;
}
inline void FakeHttpRequest::Open(const QString& method, const QString& url, bool async) {
    if (owner_.rejectBadUrls && !url.startsWith(QStringLiteral("http://")) &&
        !url.startsWith(QStringLiteral("https://")))
        throw Error(-2147012891, QStringLiteral("WinHttp.WinHttpRequest"),
                    QStringLiteral("无效的 URL"));
    auto& r = owner_.requests[serial_];
    r.method = method;
    r.url = url;
    r.async = async;
}
// Headers are kept in call order, and a repeated name is stored again rather than replaced.
inline void FakeHttpRequest::SetRequestHeader(const QString& name, const QString& value) {
    owner_.requests[serial_].headers.push_back({name, value});
}
// Only records the body; the answer is chosen later, in WaitForResponse.
inline void FakeHttpRequest::Send(const QByteArray& body) {
    auto& r = owner_.requests[serial_];
    r.body = body;
    r.sent = true;
}
// Answer priority is responder, then the queue front, then a fixed failure. An unscripted request
// therefore throws instead of silently returning a success.
inline void FakeHttpRequest::WaitForResponse() {
    FakeAnswer a;
    if (owner_.responder) {
        a = owner_.responder(owner_.requests[serial_]);
    } else if (!owner_.answers.empty()) {
        a = owner_.answers.front();
        owner_.answers.pop_front();
    } else {
        a = FakeAnswer::Fail(QStringLiteral("无法与服务器建立连接"));
    }
    // On error, status_ and body_ keep their earlier values, which are 0 and empty for a fresh
    // request, and the finished callback does not run.
    if (a.error) throw Error(-2147012867, QStringLiteral("WinHttp.WinHttpRequest"), *a.error);
    status_ = a.status;
    body_ = a.body;
    // Runs only after status and body are stored, so the callback can read them through Status and
    // ResponseBody.
    if (OnResponseFinished) OnResponseFinished();
}

class FakeSettings : public SettingsStore {
  public:
    QString GetSetting(const QString& a, const QString& s, const QString& k,
                       const QString& def) override {
        auto it = values.find(Key(a, s, k));
        return it == values.end() ? def : *it;
    }
    void SaveSetting(const QString& a, const QString& s, const QString& k,
                     const QString& v) override {
        values[Key(a, s, k)] = v;
        ++writes;
    }
    // Joins the three parts with '/', so ("App", "Sec", "K") is stored under "App/Sec/K".
    static QString Key(const QString& a, const QString& s, const QString& k) {
        return a + u'/' + s + u'/' + k;
    }
    QMap<QString, QString> values;
    // Counts every SaveSetting, including one that stores an unchanged value.
    int writes = 0;
};

struct ShownBox {
    QString text;
    MsgIcon icon;
    QString title;
};

class FakeDialogs : public Dialogs {
  public:
    void MsgBox(const QString& text, MsgIcon icon, const QString& title) override {
        boxes.push_back({text, icon, title});
        // Runs after the box is recorded, so a test can react while the code under test is still
        // inside MsgBox.
        if (onBox) onBox();
    }
    std::vector<ShownBox> boxes;
    std::function<void()> onBox;
};

class FakeClock : public Clock {
  public:
    QDateTime Now() override { return now; }
    // A test can pin seconds apart from now. Otherwise the value comes from now's time of day, so
    // 10:00:00.500 gives 36000.5.
    float SecondsSinceMidnight() override {
        if (seconds) return *seconds;
        const QTime t = now.time();
        return float(t.msecsSinceStartOfDay()) / 1000.0f;
    }
    QDateTime now{QDate(2025, 3, 3), QTime(9, 5, 3)};
    std::optional<float> seconds;
};

class FakeShell : public Shell {
  public:
    void Open(const QString& target) override { opened.push_back(target); }
    void OpenFolder(const QString& folder) override { foldersOpened.push_back(folder); }
    QStringList opened;
    QStringList foldersOpened;
};

class FakeClipboard : public Clipboard {
  public:
    // Always reports success and keeps the bytes in call order.
    bool SetImage(const QByteArray& png) override {
        images.push_back(png);
        return true;
    }
    std::vector<QByteArray> images;
};

class FakeWebView : public WebView {
  public:
    void Navigate(const QString& url) override { navigations.push_back(url); }
    // The throw happens before anything is recorded, so a failed write adds neither a page nor an
    // origin.
    void WritePage(const QString& html, PageOrigin origin) override {
        if (failWrites)
            throw Error(91, QStringLiteral("WebOutput"), QStringLiteral("没有可写入的文档"));
        pages.push_back(html);
        origins.push_back(origin);
    }
    void Focus() override { ++focused; }
    QStringList navigations;
    QStringList pages;
    std::vector<PageOrigin> origins;  // one per page
    int focused = 0;
    bool failWrites = false;
};

// Records every control change; the event log keeps the order of the calls.
class FakeMainWindow : public MainWindow {
  public:
    // Starts with one unchecked server menu item, so ServerMenuCount is 1 before any
    // AddServerMenuItem call.
    FakeMainWindow() { menu.push_back({QStringLiteral("Doubao"), false}); }

    int ServerMenuCount() override { return int(menu.size()); }
    // at() throws std::out_of_range for an index past the end, so a bad index fails the test
    // instead of writing out of bounds.
    void SetServerMenuCaption(int i, const QString& c) override { menu.at(size_t(i)).caption = c; }
    void AddServerMenuItem(const QString& c) override { menu.push_back({c, false}); }
    bool ServerMenuChecked(int i) override { return menu.at(size_t(i)).checked; }
    void SetServerMenuChecked(int i, bool c) override { menu.at(size_t(i)).checked = c; }

    void SetTopMenuVisible(TopMenu m, bool v) override {
        topMenus[int(m)] = v;
        Log(QStringLiteral("menu%1=%2").arg(int(m)).arg(v));
    }
    void SetSendEnabled(bool e) override {
        sendEnabled = e;
        Log(QStringLiteral("send=%1").arg(e));
    }
    void SetNextEnabled(bool e) override {
        nextEnabled = e;
        Log(QStringLiteral("next=%1").arg(e));
    }
    QString InputText() override { return inputText; }
    void SetInputText(const QString& t) override { inputText = t; }
    quint32 InputColor() override { return inputColor; }
    void SetInputColor(quint32 c) override { inputColor = c; }
    int ChkValue(int i) override { return chk[i]; }
    // onChkChanged fires only on a real change, and after the value is stored, so a handler
    // reading ChkValue sees the new value. Setting the same value twice fires only once.
    void SetChkValue(int i, int v) override {
        const bool changed = chk[i] != v;
        chk[i] = v;
        if (changed && onChkChanged) onChkChanged(i);
    }
    void SetTimerEnabled(bool e) override {
        timerEnabled = e;
        Log(QStringLiteral("timer=%1").arg(e));
    }
    void SetWindowEnabled(bool e) override {
        windowEnabled = e;
        Log(QStringLiteral("window=%1").arg(e));
    }
    void SetMousePointer(int v) override {
        pointer = v;
        Log(QStringLiteral("pointer=%1").arg(v));
    }
    void ShowBanner() override {
        bannerVisible = true;
        Log(QStringLiteral("banner=1"));
    }
    void HideBanner() override {
        bannerVisible = false;
        Log(QStringLiteral("banner=0"));
    }
    void SetBannerCaption(const QString& caption) override {
        bannerCaption = caption;
        Log(QStringLiteral("caption=") + caption);
    }
    void DoEvents() override {
        ++doEvents;
        Log(QStringLiteral("doevents"));
    }
    void ShowAboutBox() override {
        ++aboutShown;
        Log(QStringLiteral("about"));
    }
    void EndProgram() override {
        ended = true;
        Log(QStringLiteral("end"));
    }

    // Only visibility and enable changes and one-shot actions are logged. Menu items, input text,
    // input colour and check values are not logged, so events alone cannot show when those
    // changed.
    void Log(const QString& e) { events.push_back(e); }

    struct Item {
        QString caption;
        bool checked;
    };
    std::vector<Item> menu;
    // Indexed by int(TopMenu); every top menu starts visible.
    bool topMenus[4] = {true, true, true, true};
    bool sendEnabled = true;
    bool nextEnabled = false;
    QString inputText;
    quint32 inputColor = 0;
    int chk[3] = {0, 0, 0};
    std::function<void(int)> onChkChanged;  // the toolkit's click event on a value change
    bool timerEnabled = false;
    bool windowEnabled = true;
    int pointer = 0;
    bool bannerVisible = false;
    QString bannerCaption;
    int doEvents = 0;
    int aboutShown = 0;
    bool ended = false;
    QStringList events;
};

class FakeProgramEnv : public ProgramEnv {
  public:
    QString ProgramFolder() override { return folder; }
    QString DocumentsFolder() override { return documents; }
    // QMap::value returns an empty QString for an unknown name, so unset variables read as empty.
    QString Environment(const QString& name) override { return environment.value(name); }
    QString folder;
    QString documents;  // none unless a test gives one
    QMap<QString, QString> environment;
};

// Answers trials from a queue; a chart that draws when the queue is empty.
class FakeChartRenderer : public ChartRenderer {
  public:
    // Each call is recorded before it is answered. A queued trial replaces the default drawn one.
    // The configured picture overrides the trial's Picture only when a picture is asked for and
    // the trial drew; otherwise the queued Picture is returned unchanged.
    ChartTrial TryChart(const QString& path, bool takePicture) override {
        tried.push_back(path);
        picturesAsked.push_back(takePicture);
        ChartTrial trial = Drawn();
        if (!trials.empty()) {
            trial = trials.front();
            trials.pop_front();
        }
        if (takePicture && trial.Drawn) trial.Picture = picture;
        return trial;
    }
    // Sets Completed and Drawn; every other field keeps its ChartTrial default.
    static ChartTrial Drawn() {
        ChartTrial trial;
        trial.Completed = true;
        trial.Drawn = true;
        return trial;
    }
    std::deque<ChartTrial> trials;
    QStringList tried;
    std::vector<bool> picturesAsked;
    QByteArray picture;  // what a drawn chart gives when asked; none unless a test sets it
};

// All fakes together, with Ports pointing at them.
struct FakePlatform {
    FakeHttpClient http;
    FakeSettings settings;
    FakeDialogs dialogs;
    FakeClock clock;
    FakeShell shell;
    FakeWebView view;
    FakeMainWindow window;
    FakeProgramEnv program;
    FakeChartRenderer renderer;
    FakeClipboard clipboard;

    // The result holds raw pointers into this object, so this FakePlatform must outlive every user
    // of the Ports. A copy of it would still point at the original fakes.
    Ports ports() {
        Ports p;
        p.http = &http;
        p.settings = &settings;
        p.dialogs = &dialogs;
        p.clock = &clock;
        p.shell = &shell;
        p.view = &view;
        p.window = &window;
        p.program = &program;
        p.renderer = &renderer;
        p.clipboard = &clipboard;
        return p;
    }
};

}  // namespace shb::fakes

// The whole program against the real maker's web host: the window with Qt's
// own HTTP and web view, the host started as its own process on a free port.
// Only the settings store, the shell, the dialogs and the program folder are
// fakes, so nothing of the user's is read or written.
#include "ScriptedServer.h"
#include "WebViewTestSupport.h"

#include "chart/OutputView.h"
#include "config/SettingKeys.h"
#include "fakes/FakePorts.h"
#include "platform/qt/QtWebView.h"
#include "window/FormMain.h"
#include "window/InputPlaceholder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace shb;
using namespace testsupport;

namespace {

// Bounds in milliseconds for each wait on the host process: its start, its first output line, and
// its exit before and after a kill.
constexpr int kHostStartMs = 15000;

// Menu texts the tests compare; each must equal a name line in the host configurations below.
const QString kOfflineEngine = QStringLiteral("本机离线引擎");
const QString kKeyedEngine = QStringLiteral("备用离线引擎");
const QString kDeadServer = QStringLiteral("失效服务器");

// Two rows on the host's own engine; the first needs its key.
const QString kTwoEngines = QStringLiteral(
    "[server]\n"
    "name = 本机离线引擎\n"
    "endpoint = {self}/v1/chat/completions\n"
    "key = e2e-key\n"
    "model = offline\n"
    "\n"
    "[server]\n"
    "name = 备用离线引擎\n"
    "endpoint = {self}/v1/chat/completions\n");

// Nothing listens on port 1: the connection is refused at once.
const QString kDeadThenEngine = QStringLiteral(
    "[server]\n"
    "name = 失效服务器\n"
    "endpoint = http://127.0.0.1:1/v1/chat/completions\n"
    "\n"
    "[server]\n"
    "name = 本机离线引擎\n"
    "endpoint = {self}/v1/chat/completions\n");

// The figures typed for every bar ask; the chart checks expect these three labels with 120, 80 and
// 95.
const QString kFigures = QStringLiteral("苹果 120，香蕉 80，橙子 95");
const QString kResultLink = QStringLiteral("已经为您生成了统计图，点击这里查看");
const QString kRetryNotice = QStringLiteral(
    "请点击右上方按钮重试。<br><br>　　如果重试后还是提交失败，系统将自动为你切换服务器。");
const QString kSwitchSentence = QStringLiteral("系统已自动为你切换服务器，");
// A chart file name. Group 1 is the fourteen-digit yyyyMMddHHmmss stamp; group 2 is a run of
// underscores, empty for the first file in the bar test.
const QRegularExpression kChartName(QStringLiteral("^(\\d{14})Bar(_*)\\.html$"));

// Reads the server row through the setting keys the program itself uses, so a test can check that
// a switch was stored.
QString StoredServerRow(fakes::FakeSettings& settings) {
    return settings.values.value(fakes::FakeSettings::Key(
        settingkeys::kServerApp, settingkeys::kServerSection, settingkeys::kServerKey));
}

// A missing or unreadable file gives empty bytes, so the checks that follow fail instead of
// throwing.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The JSON of the page's chart-data block, or an empty object.
QJsonObject ChartData(const QByteArray& page) {
    // Non-greedy with dot matching newlines, so the capture spans a multi-line block and stops at
    // its first closing script tag. A missing block or invalid JSON gives an empty object.
    static const QRegularExpression block(
        QStringLiteral("<script type=\"application/json\" id=\"chart-data\">(.*?)</script>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = block.match(QString::fromUtf8(page));
    if (!match.hasMatch()) return {};
    return QJsonDocument::fromJson(match.captured(1).toUtf8()).object();
}

// The content of the last message of a request body.
QString LastMessage(const QByteArray& body) {
    // A body without a messages array, or with an empty one, gives an empty string.
    const QJsonArray messages =
        QJsonDocument::fromJson(body).object().value(QStringLiteral("messages")).toArray();
    return messages.isEmpty() ? QString() : messages.last()[QStringLiteral("content")].toString();
}

// A chart that needs a library from a host that cannot be reached (nothing
// listens on port 1), and one that draws by itself.
const QString kUnreachableLibrary = QStringLiteral("http://127.0.0.1:1/chart.umd.min.js");
// Prose comes before the page, as in a model's answer. The script loads from port 1, so Chart
// stays undefined and the canvas stays blank.
const QString kChartNeedingLibrary =
    QStringLiteral(
        "好的，下面是统计图：\n<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script "
        "src=\"%1\"></script>"
        "</head><body><canvas id=\"c\" width=\"600\" height=\"400\"></canvas><script>"
        "new Chart(document.getElementById('c'), {type: 'bar', data: {labels: ['苹果', '香蕉', "
        "'橙子'],"
        " datasets: [{data: [120, 80, 95]}]}});</script></body></html>")
        .arg(kUnreachableLibrary);
// Draws three bars on the canvas with fillRect and needs no outside script.
const QString kChartDrawingItself = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><canvas id=\"c\" "
    "width=\"600\" "
    "height=\"400\"></canvas><script>const g = document.getElementById('c').getContext('2d');"
    "[120, 80, 95].forEach((v, i) => { g.fillStyle = ['#4e79a7', '#f28e2b', '#e15759'][i];"
    " g.fillRect(60 + i * 160, 360 - v * 2.5, 100, v * 2.5); });</script></body></html>");
// The opening of the request the program sends after a chart fails to display; the repair test
// matches the request's last message against it.
const QString kRepairRequestStart = QStringLiteral("刚才的统计图在浏览器中没有正常显示：");

// Items that are not strings become empty strings.
QStringList Strings(const QJsonValue& array) {
    QStringList list;
    for (const QJsonValue& item : array.toArray()) list << item.toString();
    return list;
}

// The values of the first series entry as doubles; a missing series gives an empty list.
QList<double> FirstSeries(const QJsonObject& data) {
    QList<double> values;
    for (const QJsonValue& v :
         data.value(QStringLiteral("series"))[0][QStringLiteral("values")].toArray())
        values << v.toDouble();
    return values;
}

// Each test starts its own host and program, with a fresh temporary folder as the program folder,
// so one test never sees another's chart files.
class EndToEnd : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // Every message box is a failure, since no test here expects one. The form is reset before the
    // host stops because it owns the fakes; the raw pointers to them dangle from then on.
    void TearDown() override {
        if (form_) {
            for (const fakes::ShownBox& box : dialogs_->boxes)
                ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
            form_->close();
            form_.reset();  // the fakes go with it
        }
        StopHost();
    }

    // The host on a free loopback port with the given server sections.
    void StartHost(const QString& servers) {
        const QString config = folder_.filePath(QStringLiteral("host.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(servers.toUtf8());
        file.close();
        host_.setProgram(QStringLiteral(SHB_HOST_EXECUTABLE));
        // Port 0 lets the host pick a free port. The host prints its address as the first line on
        // standard output, and the loop below waits for that line.
        host_.setArguments({QStringLiteral("--config"), config, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1:0")});
        host_.setReadChannel(QProcess::StandardOutput);
        host_.start();
        ASSERT_TRUE(host_.waitForStarted(kHostStartMs)) << host_.errorString().toStdString();
        const QDeadlineTimer deadline(kHostStartMs);
        // Stops waiting once a line is there, the process has exited, or the deadline has passed;
        // the assertion below then reports which.
        while (!host_.canReadLine() && host_.state() == QProcess::Running && !deadline.hasExpired())
            host_.waitForReadyRead(int(deadline.remainingTime()));
        ASSERT_TRUE(host_.canReadLine()) << host_.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(host_.readLine()).trimmed();
        const QString scheme = QStringLiteral("http://");
        ASSERT_TRUE(address.startsWith(scheme + QStringLiteral("127.0.0.1:")))
            << address.toStdString();
        // Kept as host and port without the scheme, the form ProgramSettings::MakerHost takes.
        makerHost_ = address.mid(scheme.size());
    }

    // TearDown calls this even when no host was started, hence the early return.
    void StopHost() {
        if (host_.state() == QProcess::NotRunning) return;
        // The host must still be running at the end, so a crash during the test fails it here.
        EXPECT_EQ(host_.state(), QProcess::Running);  // it served the whole test
        // Terminate first for an orderly exit; kill only if that times out.
        host_.terminate();
        if (!host_.waitForFinished(kHostStartMs)) {
            host_.kill();
            host_.waitForFinished(kHostStartMs);
        }
    }

    // The program as it starts, up to the end of the start-up timer.
    void StartProgram() {
        // The services own the fakes. The raw pointers kept here let the tests inspect them until
        // TearDown resets the form.
        FormMainServices services;
        auto settings = std::make_unique<fakes::FakeSettings>();
        settings_ = settings.get();
        // storedSettings_ is copied here, so a test must fill it before calling StartProgram.
        settings_->values = storedSettings_;
        services.settings = std::move(settings);
        auto shell = std::make_unique<fakes::FakeShell>();
        shell_ = shell.get();
        services.shell = std::move(shell);
        auto dialogs = std::make_unique<fakes::FakeDialogs>();
        dialogs_ = dialogs.get();
        services.dialogs = std::move(dialogs);
        auto program = std::make_unique<fakes::FakeProgramEnv>();
        program->folder = folder_.path();
        services.program = std::move(program);
        // Keeps the program's end from quitting the test application.
        services.quitApplicationOnEnd = false;

        form_ = std::make_unique<FormMain>(
            ProgramSettings{.MakerHost = makerHost_, .WeChatDomain = {}}, std::move(services));
        // Records each successful load on the shbpage scheme, the scheme of the pages the program
        // writes into the view; WrittenPageAfter waits for this value to change.
        QObject::connect(form_->WebOutput()->page(), &QWebEnginePage::loadingChanged, form_.get(),
                         [this](const QWebEngineLoadingInfo& info) {
                             if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                                 info.url().scheme() == QStringLiteral("shbpage"))
                                 lastWrittenPage_ = info.url();
                         });
        form_->Load();
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        // Interval 0 lets the start-up timer fire at once.
        form_->Timer1()->setInterval(0);  // its second adds nothing here
        // Waits for either outcome of the timer, send enabled or the program ending. A failed
        // configuration then ends the wait at once, and the next assertion reports it.
        ASSERT_TRUE(WaitUntil(
            [&] { return form_->cmdSend()->isEnabled() || form_->RunLifetime().Ending(); }));
        ASSERT_FALSE(form_->RunLifetime().Ending());
    }

    // As a user types: into the box (entering it clears the hint), at the
    // cursor or over what is selected; the text arrives as an input method's.
    void Type(const QString& text, bool overAll = false) {
        QPlainTextEdit* box = form_->TxtInput();
        box->setFocus(Qt::MouseFocusReason);
        // With everything selected, the committed text replaces the box's whole content.
        if (overAll) box->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
        // The typing colour confirms that entering the box cleared the hint.
        EXPECT_EQ(form_->InputColor(), kTypingColor);
    }

    // Presses a command; the ask runs inside the click. Returns the HTML of the
    // page written into the view afterwards.
    QString Press(QPushButton* command) {
        // Taken before the click, so only a page written by this click counts.
        const QUrl before = lastWrittenPage_;
        QTest::mouseClick(command, Qt::LeftButton);
        // The ask runs inside the click, so the form must be enabled again when the click returns.
        EXPECT_TRUE(form_->isEnabled());
        return WrittenPageAfter(before);
    }

    // Every written page has a fresh address. A page asked for while the view
    // still reloads it comes back empty: ask again until it holds the body.
    QString WrittenPageAfter(const QUrl& before) {
        // Shared pointers, because a toHtml callback may arrive after this method has returned and
        // must still write into live memory.
        auto html = std::make_shared<QString>();
        auto pending = std::make_shared<bool>(false);
        QWebEnginePage* page = form_->WebOutput()->page();
        WaitUntil([&] {
            if (lastWrittenPage_ == before) return false;
            // <center> marks the written page's body; an empty or still-reloading page lacks it,
            // so the wait asks again.
            if (html->contains(QStringLiteral("<center>"))) return true;
            // Only one toHtml request is in flight at a time; the callback clears the flag so the
            // next poll can ask again.
            if (!*pending) {
                *pending = true;
                page->toHtml([html, pending](const QString& text) {
                    *html = text;
                    *pending = false;
                });
            }
            return false;
        });
        // The view must still show the written page, not some page it navigated to.
        EXPECT_EQ(form_->WebOutput()->url(), lastWrittenPage_);
        return *html;
    }

    // The first ask of a session: bar chart of the figures.
    QString AskForBarChart() {
        // Checks the first chart box, whose value becomes 1, before the first ask goes out through
        // cmdSend.
        QTest::mouseClick(form_->Chk(0), Qt::LeftButton);
        EXPECT_EQ(form_->ChkValue(0), 1);
        Type(kFigures);
        // The box keeps the hint's line break and two full-width spaces before the typed text.
        EXPECT_EQ(form_->InputText(), QStringLiteral("\r\n　　") + kFigures);
        return Press(form_->cmdSend());
    }

    // Charts are written under Chart in the program folder, which is the temporary folder.
    QDir ChartDir() const { return QDir(folder_.filePath(QStringLiteral("Chart"))); }
    // The chart files; a chart that draws has its picture beside it.
    QStringList ChartFiles() const {
        // Sorted by name, so files with different stamps come in time order, and within one stamp
        // Bar.html sorts before Bar_.html because '.' comes before '_'.
        return ChartDir().entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    }
    QStringList Pictures() const {
        return ChartDir().entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir folder_;
    QProcess host_;
    // The host:port read from the host's first output line.
    QString makerHost_;
    // Given to the fake settings store when the program starts.
    QMap<QString, QString> storedSettings_;
    std::unique_ptr<FormMain> form_;
    fakes::FakeSettings* settings_ = nullptr;
    fakes::FakeShell* shell_ = nullptr;
    fakes::FakeDialogs* dialogs_ = nullptr;
    QUrl lastWrittenPage_;  // the written page the view showed last
};

// Stored row 2 is restored. The menu holds the host's two names in order with the second checked,
// and the endpoint is the host's own address with {self} resolved. Before any ask, cmdNext is
// disabled and the input shows the placeholder.
TEST_F(EndToEnd, startUp_fillsTheServerMenuFromTheHostAndRestoresTheStoredRow) {
    ASSERT_NO_FATAL_FAILURE(StartHost(kTwoEngines));
    storedSettings_[fakes::FakeSettings::Key(settingkeys::kServerApp, settingkeys::kServerSection,
                                             settingkeys::kServerKey)] = QStringLiteral("2");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    ASSERT_EQ(form_->ServerMenuCount(), 2);
    EXPECT_EQ(form_->Menu_AI(0)->text(), kOfflineEngine);
    EXPECT_EQ(form_->Menu_AI(1)->text(), kKeyedEngine);
    EXPECT_FALSE(form_->Menu_AI(0)->isChecked());
    EXPECT_TRUE(form_->Menu_AI(1)->isChecked());
    EXPECT_TRUE(form_->cmdSend()->isEnabled());
    EXPECT_FALSE(form_->cmdNext()->isEnabled());
    for (TopMenu menu : {TopMenu::Dmx, TopMenu::CopyRight, TopMenu::Limit, TopMenu::KaFa})
        EXPECT_TRUE(form_->TopMenuAction(menu)->isVisible()) << int(menu);
    EXPECT_FALSE(form_->Timer1()->isActive());
    EXPECT_EQ(form_->State().ActiveEndpoint,
              QStringLiteral("http://") + makerHost_ + QStringLiteral("/v1/chat/completions"));
    EXPECT_EQ(form_->InputText(), PlaceholderText());
}

TEST_F(EndToEnd, barAsk_storesTheChartOpensItAndShowsTheResultPage) {
    ASSERT_NO_FATAL_FAILURE(StartHost(kTwoEngines));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(form_->Menu_AI(0)->isChecked());  // the row whose key the engine checks
    const QDateTime asked = QDateTime::currentDateTime();

    const QString page = AskForBarChart();

    const QDateTime answered = QDateTime::currentDateTime();
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QRegularExpressionMatch name = kChartName.match(files[0]);
    ASSERT_TRUE(name.hasMatch()) << files[0].toStdString();
    EXPECT_TRUE(name.captured(2).isEmpty());
    const QDateTime stamp =
        QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_TRUE(stamp.isValid());
    // The stamp has whole seconds, so it must fall within one second either side of the ask.
    EXPECT_GE(stamp, asked.addSecs(-1));
    EXPECT_LE(stamp, answered.addSecs(1));

    const QString path = QDir::toNativeSeparators(ChartDir().filePath(files[0]));
    const QByteArray bytes = ReadAll(path);
    // The file starts with the UTF-8 byte-order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<canvas"));
    const QJsonObject data = ChartData(bytes);
    EXPECT_EQ(data.value(QStringLiteral("type")).toString(), QStringLiteral("bar"));
    EXPECT_EQ(
        Strings(data.value(QStringLiteral("labels"))),
        (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("橙子")}));
    EXPECT_EQ(FirstSeries(data), (QList<double>{120, 80, 95}));

    // The shell opened the file once, by its native path.
    EXPECT_EQ(shell_->opened, QStringList{path});
    EXPECT_TRUE(page.contains(kResultLink)) << page.toStdString();
    // The picture beside it, and the links to it.
    EXPECT_EQ(Pictures(), QStringList{name.captured(0).replace(QStringLiteral(".html"),
                                                               QStringLiteral(".png"))});
    EXPECT_TRUE(page.contains(QStringLiteral("复制图片"))) << page.toStdString();
    EXPECT_TRUE(form_->cmdNext()->isEnabled());
    EXPECT_TRUE(form_->CmdG()->isHidden());
}

// A follow-up through cmdNext writes a second file and leaves the first in place; the shell has
// opened both, first then second.
TEST_F(EndToEnd, followUp_redrawsAsPieInASecondFileOfTheSameKind) {
    ASSERT_NO_FATAL_FAILURE(StartHost(kTwoEngines));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(AskForBarChart().contains(kResultLink));
    const QStringList first = ChartFiles();
    ASSERT_EQ(first.size(), 1);

    Type(QStringLiteral("改成饼图"), true);
    ASSERT_EQ(form_->InputText(), QStringLiteral("改成饼图"));
    const QString page = Press(form_->cmdNext());

    EXPECT_TRUE(page.contains(kResultLink)) << page.toStdString();
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    ASSERT_TRUE(files.contains(first[0]));
    // The new file is the name that is not in the first listing, whatever the sort order.
    QString second = files[0] == first[0] ? files[1] : files[0];
    EXPECT_TRUE(kChartName.match(second).hasMatch()) << second.toStdString();
    const QByteArray firstBytes = ReadAll(ChartDir().filePath(first[0]));
    const QByteArray secondBytes = ReadAll(ChartDir().filePath(second));
    EXPECT_EQ(ChartData(firstBytes).value(QStringLiteral("type")).toString(),
              QStringLiteral("bar"));
    const QJsonObject pie = ChartData(secondBytes);
    EXPECT_EQ(pie.value(QStringLiteral("type")).toString(), QStringLiteral("pie"));
    EXPECT_EQ(
        Strings(pie.value(QStringLiteral("labels"))),
        (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("橙子")}));
    EXPECT_TRUE(secondBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(shell_->opened, (QStringList{QDir::toNativeSeparators(ChartDir().filePath(first[0])),
                                           QDir::toNativeSeparators(ChartDir().filePath(second))}));
}

// The first server refuses connections. The first failure only asks for a retry and keeps row 1.
// The second failure switches to row 2 and stores it, and the third ask reaches the engine and
// draws.
TEST_F(EndToEnd, deadFirstServer_asksForARetryThenSwitchesAndTheNextAskDraws) {
    ASSERT_NO_FATAL_FAILURE(StartHost(kDeadThenEngine));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_EQ(form_->Menu_AI(0)->text(), kDeadServer);
    ASSERT_TRUE(form_->Menu_AI(0)->isChecked());

    const QString retry = AskForBarChart();
    EXPECT_TRUE(retry.contains(QStringLiteral("发送请求失败: "))) << retry.toStdString();
    EXPECT_TRUE(retry.contains(kRetryNotice)) << retry.toStdString();
    EXPECT_FALSE(retry.contains(kSwitchSentence));
    EXPECT_TRUE(ChartFiles().isEmpty());
    EXPECT_TRUE(form_->Menu_AI(0)->isChecked());
    EXPECT_TRUE(form_->cmdNext()->isEnabled());  // a failed ask still enables follow-ups

    // Still on row 1, so this ask fails again, and this second failure is the one that switches.
    const QString switched = Press(form_->cmdSend());
    EXPECT_TRUE(switched.contains(kSwitchSentence)) << switched.toStdString();
    EXPECT_FALSE(switched.contains(kRetryNotice));
    EXPECT_TRUE(ChartFiles().isEmpty());
    EXPECT_FALSE(form_->Menu_AI(0)->isChecked());
    EXPECT_TRUE(form_->Menu_AI(1)->isChecked());
    EXPECT_EQ(StoredServerRow(*settings_), QStringLiteral("2"));

    const QString drawn = Press(form_->cmdSend());
    EXPECT_TRUE(drawn.contains(kResultLink)) << drawn.toStdString();
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(kChartName.match(files[0]).hasMatch()) << files[0].toStdString();
    EXPECT_EQ(shell_->opened, QStringList{QDir::toNativeSeparators(ChartDir().filePath(files[0]))});
    EXPECT_TRUE(form_->Menu_AI(1)->isChecked());
}

// A chat-completions answer holding the content, as a model server sends it.
std::string ModelAnswer(const QString& content, const char* finishReason) {
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("finish_reason"), QLatin1String(finishReason)}};
    // Compact JSON as a std::string, the form ScriptedServer::Response takes.
    return QJsonDocument(QJsonObject{{QStringLiteral("id"), QStringLiteral("chatcmpl-e2e")},
                                     {QStringLiteral("choices"), QJsonArray{choice}}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// The host's config section of a server row on the scripted model server.
QString ModelRow(const ScriptedServer& model) {
    // No key or model line, unlike the row in the cookie test.
    return QStringLiteral("[server]\nname = 测试模型\nendpoint = %1\n")
        .arg(model.Url("/v1/chat/completions"));
}

// A chart page whose chart-data block holds the given JSON arrays as labels and values and draws
// one fillRect; the value check compares the typed figures with these arrays.
QString ModelPage(const char* labels, const char* values) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head><meta "
               "charset=\"utf-8\"><title>水果销量</title></head>\n"
               "<body>\n<canvas id=\"chart\"></canvas>\n"
               "<script type=\"application/json\" "
               "id=\"chart-data\">{\"title\":\"水果销量\",\"labels\":%1,"
               "\"series\":[{\"name\":\"销量\",\"values\":%2}]}</script>\n"
               "<script>\nfunction drawChart() {\n  const g = "
               "document.getElementById('chart').getContext('2d');\n"
               "  g.fillStyle = '#4e79a7';\n  g.fillRect(20, 30, 40, "
               "100);\n}\ndrawChart();\n</script>\n"
               "</body>\n</html>")
        .arg(QLatin1String(labels), QLatin1String(values));
}

// The page's lines under the result link, as text.
QString ResultLines(const QString& page) {
    // Empty when the link is missing, so a missing result compares unequal.
    const qsizetype at = page.indexOf(kResultLink);
    if (at < 0) return QString();
    QString rest = page.mid(at + kResultLink.size());
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Each <br><br> becomes '|' before the tags are stripped, so the expected strings mark line
    // breaks with '|'.
    rest.replace(QStringLiteral("<br><br>"), QStringLiteral("|")).remove(tags);
    // The picture's links, under a chart that draws, are no line of the check.
    return rest.remove(QStringLiteral("|复制图片　　打开图表文件夹")).trimmed();
}

// With SHB_E2E_SHOTS set to a folder, the window as the user sees it there,
// once the result page's picture is in.
void Shot(FormMain& window, const char* name) {
    const QString folder = qEnvironmentVariable("SHB_E2E_SHOTS");
    if (folder.isEmpty()) return;
    // Waits until the first image has loaded, so the shot shows the picture; without the variable
    // nothing waits.
    WaitUntil([&] {
        return RunJs(*window.WebOutput(),
                     QStringLiteral(
                         "document.images.length > 0 && document.images[0].naturalWidth > 0"))
            .toBool();
    });
    QDir().mkpath(folder);
    window.grab().save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// The scripted server answers each connection with the next entry in order: a dropped connection,
// a fenced answer with a cookie, an answer cut at the length limit with another cookie, and an
// answer with an invented item. AutoRepair set to 0 keeps the cut chart from causing a second
// POST.
TEST_F(EndToEnd, scriptedModelServer_onePostPerClickNoCookiesAndEveryAnswerSaidRight) {
    using Drop = ScriptedServer::Drop;
    ScriptedServer model;
    const QString fruits = ModelPage("[\"苹果\",\"香蕉\",\"橙子\"]", "[120,80,95]");
    // Ends four characters into the last drawChart, so the page stops mid-script as a
    // length-limited answer would.
    const QString cutFruits = fruits.left(fruits.lastIndexOf(QStringLiteral("drawChart")) + 4);
    const QString invented = ModelPage("[\"苹果\",\"香蕉\",\"橙子\",\"葡萄\"]", "[120,80,95,70]");
    const QString fence = QStringLiteral("好的，这是您要的柱形图：\n\n```html\n");
    const QString fenceEnd = QStringLiteral("\n```\n\n说明：柱子的颜色各不相同。");
    model.Script({
        {Drop::Close, {}},
        {Drop::None, ScriptedServer::Response(ModelAnswer(fence + fruits + fenceEnd, "stop"),
                                              "Set-Cookie: session=abc123; Path=/\r\n")},
        {Drop::None, ScriptedServer::Response(ModelAnswer(cutFruits, "length"),
                                              "Set-Cookie: other=1; Path=/\r\n")},
        {Drop::None, ScriptedServer::Response(ModelAnswer(fence + invented + fenceEnd, "stop"))},
    });
    ASSERT_NO_FATAL_FAILURE(StartHost(
        QStringLiteral("[server]\nname = 测试模型\nendpoint = %1\nkey = sk-e2e\nmodel = m\n")
            .arg(model.Url("/v1/chat/completions"))));
    // One click, one POST: the cut chart does not display, and is only said so.
    storedSettings_[fakes::FakeSettings::Key(QStringLiteral("Shuhuibao"), QStringLiteral("Chart"),
                                             QStringLiteral("AutoRepair"))] = QStringLiteral("0");
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // 1. The connection is dropped: one POST, one notice, no file.
    const QString dropped = AskForBarChart();
    EXPECT_EQ(model.Posts().size(), 1U);
    EXPECT_EQ(dropped.count(QStringLiteral("发送请求失败: ")), 1) << dropped.toStdString();
    EXPECT_TRUE(ChartFiles().isEmpty());

    // 2. A fenced answer with prose: the file holds the page alone, all figures are there.
    const QString correct = Press(form_->cmdSend());
    EXPECT_EQ(model.Posts().size(), 2U);
    QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 1);
    QString expected = fruits;
    // The stored file holds only the page, without fence or prose, with each newline turned into
    // CRLF followed by two full-width spaces.
    expected.replace(u'\n', QStringLiteral("\r\n　　"));
    EXPECT_EQ(ReadAll(ChartDir().filePath(files[0])),
              QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    EXPECT_EQ(ResultLines(correct), QStringLiteral("|数值核对：您输入的数值都画在了图中。"))
        << correct.toStdString();
    Shot(*form_, "result-correct");

    // 3. A follow-up cut at the length limit: stored whole, said so.
    Type(QStringLiteral("把标题改成水果销量统计"), true);
    const QString cut = Press(form_->cmdNext());
    EXPECT_EQ(model.Posts().size(), 3U);
    files = ChartFiles();
    ASSERT_EQ(files.size(), 2);
    expected = cutFruits;
    expected.replace(u'\n', QStringLiteral("\r\n　　"));
    // files[1] is the later of the two by name order.
    EXPECT_EQ(ReadAll(ChartDir().filePath(files[1])),
              QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    EXPECT_EQ(ResultLines(cut),
              QStringLiteral(
                  "|这张统计图可能无法正常显示：画布是空的。可以点击“提交修改要求”，请 AI 修改。"
                  "|回答达到了模型的长度上限，统计图可能不完整。可以减少数据项后重新绘制，"
                  "或输入“请接着写完”再点“提交修改要求”。|数值核对：图中的数值都是您输入过的。"))
        << cut.toStdString();
    Shot(*form_, "result-truncated");

    // 4. A new ask whose answer invents an item.
    Type(kFigures, true);
    const QString made = Press(form_->cmdSend());
    EXPECT_EQ(model.Posts().size(), 4U);
    files = ChartFiles();
    ASSERT_EQ(files.size(), 3);
    // 70 is the invented item's value and is not among the typed figures.
    EXPECT_EQ(ResultLines(made), QStringLiteral("|数值核对：图中的 70 不是您输入的，请核对。"))
        << made.toStdString();
    Shot(*form_, "result-invented");

    // Four clicks, four POSTs; no cookie ever went back; the key went as it is.
    for (const ScriptedServer::Request& post : model.Posts()) {
        // The cookies set by the second and third answers must never come back in a request, and
        // every request carries the row's key as a bearer token.
        EXPECT_EQ(post.head.find("Cookie"), std::string::npos) << post.head;
        EXPECT_NE(post.head.find("Authorization: Bearer sk-e2e\r\n"), std::string::npos)
            << post.head;
    }
    // Three opens, one for each ask that wrote a file; the dropped first ask opened nothing.
    EXPECT_EQ(shell_->opened.size(), 3);
}

// With SHB_E2E_SHOTS set, the window as it is now (pages without pictures).
void ShotNow(FormMain& window, const char* name) {
    const QString folder = qEnvironmentVariable("SHB_E2E_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window.grab().save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// What a model server may send that is no chart, and a chart behind reasoning.
TEST_F(EndToEnd, scriptedModelServer_failuresNeverLookLikeChartsAndServerPagesStayQuiet) {
    using Drop = ScriptedServer::Drop;
    ScriptedServer model;
    const QString target = model.Url("/target");
    // An error body that quotes HTML with a canvas, which must not be taken for a chart.
    const std::string echo =
        R"({"error":{"message":"messages[0]: <!DOCTYPE html><html><canvas id=c></canvas>"}})";
    // A 500 page whose script navigates to the model server's /target.
    const std::string navigating = "<html><body>服务器内部错误<script>location.href='" +
                                   target.toStdString() + "?script'</script></body></html>";
    const QString fruits = ModelPage("[\"苹果\",\"香蕉\",\"橙子\"]", "[120,80,95]");
    const std::string whole = ModelAnswer(fruits, "stop");
    // One answer per press, in order: the 400 echo, the navigating 500, a page cut before any
    // canvas, a chart behind a think block, and a whole answer whose declared length is 100 bytes
    // more than is sent before the connection drops.
    model.Script({
        {Drop::None,
         "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: " +
             std::to_string(echo.size()) + "\r\n\r\n" + echo},
        {Drop::None,
         "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n"
         "Content-Length: " +
             std::to_string(navigating.size()) + "\r\n\r\n" + navigating},
        {Drop::None,
         ScriptedServer::Response(ModelAnswer(
             QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title>水果"), "length"))},
        {Drop::None,
         ScriptedServer::Response(ModelAnswer(
             QStringLiteral("<think>\n先列出三种水果，再用 <canvas> 画柱子。\n</think>\n\n") +
                 fruits,
             "stop"))},
        {Drop::AfterSending,
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
             std::to_string(whole.size() + 100) + "\r\n\r\n" + whole},
    });
    ASSERT_NO_FATAL_FAILURE(StartHost(ModelRow(model)));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    // 1. An error body that echoes the request's reference page: a notice only.
    const QString echoed = AskForBarChart();
    EXPECT_TRUE(echoed.contains(QStringLiteral("HTTP错误 400"))) << echoed.toStdString();
    EXPECT_FALSE(echoed.contains(kResultLink));
    EXPECT_TRUE(ChartFiles().isEmpty());
    EXPECT_TRUE(shell_->opened.isEmpty());

    // 2. An error page that navigates: shown, quiet, and it reaches nothing.
    const QString page = Press(form_->cmdSend());
    EXPECT_TRUE(page.contains(QStringLiteral("服务器内部错误"))) << page.toStdString();
    const auto reachedTarget = [&] {
        for (const std::string& head : model.Others())
            if (head.find("/target") != std::string::npos) return true;
        return false;
    };
    // No request for /target may reach the server within 1.5 seconds, and the view must still show
    // the written page.
    EXPECT_FALSE(WaitUntil(reachedTarget, 1500));
    EXPECT_EQ(form_->WebOutput()->url(), lastWrittenPage_);
    EXPECT_TRUE(ChartFiles().isEmpty());
    ShotNow(*form_, "notice-navigating-500");

    // 3. Cut at the length limit before any canvas: said above what came.
    const QString half = Press(form_->cmdSend());
    EXPECT_TRUE(half.contains(QStringLiteral("回答达到了模型的长度上限"))) << half.toStdString();
    EXPECT_TRUE(ChartFiles().isEmpty());
    ShotNow(*form_, "answer-cut-before-the-chart");

    // 4. Reasoning before the page: the file starts with the page.
    const QString reasoned = Press(form_->cmdSend());
    EXPECT_TRUE(reasoned.contains(kResultLink)) << reasoned.toStdString();
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 1);
    // The think block is left out, so the file begins with the byte-order mark and then the page's
    // doctype.
    EXPECT_TRUE(ReadAll(ChartDir().filePath(files[0])).startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));
    Shot(*form_, "result-after-reasoning");

    // 5. A body cut before its declared length: a broken connection, no chart.
    const QString cut = Press(form_->cmdSend());
    EXPECT_TRUE(cut.contains(QStringLiteral("发送请求失败: "))) << cut.toStdString();
    EXPECT_TRUE(cut.contains(QStringLiteral("没有完整收到"))) << cut.toStdString();
    // The earlier chart stays the only file and the only open.
    EXPECT_EQ(ChartFiles().size(), 1);
    EXPECT_EQ(shell_->opened.size(), 1);
    // Five presses, five POSTs.
    EXPECT_EQ(model.Posts().size(), 5U);
}

// The first answer needs an unreachable library, so it doesn't display. Within the same click the
// program sends a second POST naming the failed script and the browser's error. The second answer
// draws, and only that second file is opened and linked.
TEST_F(EndToEnd, chartThatDoesNotDisplay_isRepairedWithinTheSameClick) {
    ScriptedServer model;
    model.Script({{ScriptedServer::Drop::None,
                   ScriptedServer::Response(ModelAnswer(kChartNeedingLibrary, "stop"))},
                  {ScriptedServer::Drop::None,
                   ScriptedServer::Response(ModelAnswer(kChartDrawingItself, "stop"))}});
    ASSERT_NO_FATAL_FAILURE(StartHost(ModelRow(model)));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    const QString page = AskForBarChart();

    const std::vector<ScriptedServer::Request> posts = model.Posts();
    ASSERT_EQ(posts.size(), 2U);
    const QString repair = LastMessage(QByteArray::fromStdString(posts[1].body));
    EXPECT_TRUE(repair.startsWith(kRepairRequestStart + QStringLiteral("引用的外部脚本无法加载：") +
                                  kUnreachableLibrary))
        << repair.toStdString();
    EXPECT_TRUE(repair.contains(QStringLiteral("Chart is not defined"))) << repair.toStdString();
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    const QString second = QDir::toNativeSeparators(ChartDir().filePath(files[1]));
    EXPECT_TRUE(ReadAll(second).contains("fillRect"));
    EXPECT_EQ(shell_->opened, QStringList{second});
    EXPECT_TRUE(page.contains(LinkTargetForPath(second))) << page.toStdString();
    // The first file's name does not appear on the page.
    EXPECT_FALSE(page.contains(files[0])) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("已自动修复"))) << page.toStdString();
    EXPECT_TRUE(form_->CmdG()->isHidden());
    Shot(*form_, "result-repaired");
}

// Both answers need the unreachable library. After one repair attempt the second file is opened
// anyway, and the page gives the reason and says one repair was tried.
TEST_F(EndToEnd, repairThatDoesNotDisplayEither_isOpenedWithTheReason) {
    ScriptedServer model;
    const std::string broken = ScriptedServer::Response(ModelAnswer(kChartNeedingLibrary, "stop"));
    model.Script({{ScriptedServer::Drop::None, broken}, {ScriptedServer::Drop::None, broken}});
    ASSERT_NO_FATAL_FAILURE(StartHost(ModelRow(model)));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    const QString page = AskForBarChart();

    // Only one repair is tried, so there are two POSTs and no more.
    EXPECT_EQ(model.Posts().size(), 2U);
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(shell_->opened, QStringList{QDir::toNativeSeparators(ChartDir().filePath(files[1]))});
    EXPECT_TRUE(
        page.contains(QStringLiteral("这张统计图可能无法正常显示：引用的外部脚本无法加载：") +
                      kUnreachableLibrary))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("等。自动修复了一次，仍未成功。")))
        << page.toStdString();
    Shot(*form_, "result-repair-failed");
}

}  // namespace

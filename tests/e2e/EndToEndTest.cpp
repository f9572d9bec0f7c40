// The whole program against the real maker's web host: the window with Qt's
// own HTTP and web view, the host started as its own process on a free port.
// Only the settings store, the shell, the dialogs and the program folder are
// fakes, so nothing of the user's is read or written.
#include "LoopbackServer.h"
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

constexpr int kHostStartMs = 15000;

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

const QString kFigures = QStringLiteral("苹果 120，香蕉 80，橙子 95");
const QString kResultLink = QStringLiteral("已经为您生成了统计图，点击这里查看");
const QString kRetryNotice = QStringLiteral(
    "请点击右上方按钮重试。<br><br>　　如果重试后还是提交失败，系统将自动为你切换服务器。");
const QString kSwitchSentence = QStringLiteral("系统已自动为你切换服务器，");
const QRegularExpression kChartName(QStringLiteral("^(\\d{14})Bar(_*)\\.html$"));

QString StoredServerRow(fakes::FakeSettings& settings) {
    return settings.values.value(fakes::FakeSettings::Key(
        settingkeys::kServerApp, settingkeys::kServerSection, settingkeys::kServerKey));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The JSON of the page's chart-data block, or an empty object.
QJsonObject ChartData(const QByteArray& page) {
    static const QRegularExpression block(
        QStringLiteral("<script type=\"application/json\" id=\"chart-data\">(.*?)</script>"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = block.match(QString::fromUtf8(page));
    if (!match.hasMatch()) return {};
    return QJsonDocument::fromJson(match.captured(1).toUtf8()).object();
}

// A model server of the test's own on a free loopback port: answers with the
// scripted pages in turn (the last one again when they run out) and keeps
// every request body.
class ScriptedModel {
public:
    explicit ScriptedModel(QStringList pages) : pages_(std::move(pages)) {
        server_.Routes().Post("/v1/chat/completions", [this](const httplib::Request& req,
                                                             httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            const QString page = pages_.value(std::min(bodies_.size(), pages_.size() - 1));
            bodies_ << QByteArray::fromStdString(req.body);
            const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                      {QStringLiteral("content"), page}};
            const QJsonObject answer{{QStringLiteral("choices"),
                                      QJsonArray{QJsonObject{{QStringLiteral("message"), message}}}}};
            res.set_content(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(),
                            "application/json");
        });
        server_.Start();
    }

    // The host's config section of a server row that points here.
    QString ServerSection() const {
        return QStringLiteral("[server]\nname = 测试模型\nendpoint = ") +
               server_.Url("/v1/chat/completions") + u'\n';
    }

    QList<QByteArray> Bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }

private:
    LoopbackServer server_;
    std::mutex mutex_;
    QStringList pages_;
    QList<QByteArray> bodies_;
};

// The content of the last message of a request body.
QString LastMessage(const QByteArray& body) {
    const QJsonArray messages = QJsonDocument::fromJson(body).object().value(QStringLiteral("messages")).toArray();
    return messages.isEmpty() ? QString() : messages.last()[QStringLiteral("content")].toString();
}

// A chart that needs a library from a host that cannot be reached (nothing
// listens on port 1), and one that draws by itself.
const QString kUnreachableLibrary = QStringLiteral("http://127.0.0.1:1/chart.umd.min.js");
const QString kChartNeedingLibrary = QStringLiteral(
    "好的，下面是统计图：\n<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script src=\"%1\"></script>"
    "</head><body><canvas id=\"c\" width=\"600\" height=\"400\"></canvas><script>"
    "new Chart(document.getElementById('c'), {type: 'bar', data: {labels: ['苹果', '香蕉', '橙子'],"
    " datasets: [{data: [120, 80, 95]}]}});</script></body></html>").arg(kUnreachableLibrary);
const QString kChartDrawingItself = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><canvas id=\"c\" width=\"600\" "
    "height=\"400\"></canvas><script>const g = document.getElementById('c').getContext('2d');"
    "[120, 80, 95].forEach((v, i) => { g.fillStyle = ['#4e79a7', '#f28e2b', '#e15759'][i];"
    " g.fillRect(60 + i * 160, 360 - v * 2.5, 100, v * 2.5); });</script></body></html>");
const QString kRepairRequestStart = QStringLiteral("刚才的统计图在浏览器中没有正常显示：");

QStringList Strings(const QJsonValue& array) {
    QStringList list;
    for (const QJsonValue& item : array.toArray()) list << item.toString();
    return list;
}

QList<double> FirstSeries(const QJsonObject& data) {
    QList<double> values;
    for (const QJsonValue& v : data.value(QStringLiteral("series"))[0][QStringLiteral("values")].toArray())
        values << v.toDouble();
    return values;
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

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
        host_.setArguments({QStringLiteral("--config"), config, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1:0")});
        host_.setReadChannel(QProcess::StandardOutput);
        host_.start();
        ASSERT_TRUE(host_.waitForStarted(kHostStartMs)) << host_.errorString().toStdString();
        const QDeadlineTimer deadline(kHostStartMs);
        while (!host_.canReadLine() && host_.state() == QProcess::Running && !deadline.hasExpired())
            host_.waitForReadyRead(int(deadline.remainingTime()));
        ASSERT_TRUE(host_.canReadLine()) << host_.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(host_.readLine()).trimmed();
        const QString scheme = QStringLiteral("http://");
        ASSERT_TRUE(address.startsWith(scheme + QStringLiteral("127.0.0.1:"))) << address.toStdString();
        makerHost_ = address.mid(scheme.size());
    }

    void StopHost() {
        if (host_.state() == QProcess::NotRunning) return;
        EXPECT_EQ(host_.state(), QProcess::Running);  // it served the whole test
        host_.terminate();
        if (!host_.waitForFinished(kHostStartMs)) {
            host_.kill();
            host_.waitForFinished(kHostStartMs);
        }
    }

    // The program as it starts, up to the end of the start-up timer.
    void StartProgram() {
        FormMainServices services;
        auto settings = std::make_unique<fakes::FakeSettings>();
        settings_ = settings.get();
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
        services.quitApplicationOnEnd = false;

        form_ = std::make_unique<FormMain>(ProgramSettings{makerHost_, {}}, std::move(services));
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
        form_->Timer1()->setInterval(0);  // its second adds nothing here
        ASSERT_TRUE(WaitUntil([&] { return form_->cmdSend()->isEnabled() || form_->RunLifetime().Ending(); }));
        ASSERT_FALSE(form_->RunLifetime().Ending());
    }

    // As a user types: into the box (entering it clears the hint), at the
    // cursor or over what is selected; the text arrives as an input method's.
    void Type(const QString& text, bool overAll = false) {
        QPlainTextEdit* box = form_->TxtInput();
        box->setFocus(Qt::MouseFocusReason);
        if (overAll) box->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
        EXPECT_EQ(form_->InputColor(), kTypingColor);
    }

    // Presses a command; the ask runs inside the click. Returns the HTML of the
    // page written into the view afterwards.
    QString Press(QPushButton* command) {
        const QUrl before = lastWrittenPage_;
        QTest::mouseClick(command, Qt::LeftButton);
        EXPECT_TRUE(form_->isEnabled());
        return WrittenPageAfter(before);
    }

    // Every written page has a fresh address. A page asked for while the view
    // still reloads it comes back empty: ask again until it holds the body.
    QString WrittenPageAfter(const QUrl& before) {
        auto html = std::make_shared<QString>();
        auto pending = std::make_shared<bool>(false);
        QWebEnginePage* page = form_->WebOutput()->page();
        WaitUntil([&] {
            if (lastWrittenPage_ == before) return false;
            if (html->contains(QStringLiteral("<center>"))) return true;
            if (!*pending) {
                *pending = true;
                page->toHtml([html, pending](const QString& text) {
                    *html = text;
                    *pending = false;
                });
            }
            return false;
        });
        EXPECT_EQ(form_->WebOutput()->url(), lastWrittenPage_);
        return *html;
    }

    // The first ask of a session: bar chart of the figures.
    QString AskForBarChart() {
        QTest::mouseClick(form_->Chk(0), Qt::LeftButton);
        EXPECT_EQ(form_->ChkValue(0), 1);
        Type(kFigures);
        EXPECT_EQ(form_->InputText(), QStringLiteral("\r\n　　") + kFigures);
        return Press(form_->cmdSend());
    }

    // Keeps a picture of the window when SHB_E2E_SCREENSHOTS names a folder.
    void Screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("SHB_E2E_SCREENSHOTS");
        if (!folder.isEmpty()) form_->grab().save(QDir(folder).filePath(name));
    }

    QDir ChartDir() const { return QDir(folder_.filePath(QStringLiteral("Chart"))); }
    QStringList ChartFiles() const { return ChartDir().entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder_;
    QProcess host_;
    QString makerHost_;
    QMap<QString, QString> storedSettings_;
    std::unique_ptr<FormMain> form_;
    fakes::FakeSettings* settings_ = nullptr;
    fakes::FakeShell* shell_ = nullptr;
    fakes::FakeDialogs* dialogs_ = nullptr;
    QUrl lastWrittenPage_;  // the written page the view showed last
};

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
    EXPECT_EQ(form_->State().ActiveEndpoint, QStringLiteral("http://") + makerHost_ +
                                                 QStringLiteral("/v1/chat/completions"));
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
    const QDateTime stamp = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_TRUE(stamp.isValid());
    EXPECT_GE(stamp, asked.addSecs(-1));
    EXPECT_LE(stamp, answered.addSecs(1));

    const QString path = QDir::toNativeSeparators(ChartDir().filePath(files[0]));
    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<canvas"));
    const QJsonObject data = ChartData(bytes);
    EXPECT_EQ(data.value(QStringLiteral("type")).toString(), QStringLiteral("bar"));
    EXPECT_EQ(Strings(data.value(QStringLiteral("labels"))),
              (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("橙子")}));
    EXPECT_EQ(FirstSeries(data), (QList<double>{120, 80, 95}));

    EXPECT_EQ(shell_->opened, QStringList{path});
    EXPECT_TRUE(page.contains(kResultLink)) << page.toStdString();
    EXPECT_TRUE(form_->cmdNext()->isEnabled());
    EXPECT_TRUE(form_->CmdG()->isHidden());
}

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
    QString second = files[0] == first[0] ? files[1] : files[0];
    EXPECT_TRUE(kChartName.match(second).hasMatch()) << second.toStdString();
    const QByteArray firstBytes = ReadAll(ChartDir().filePath(first[0]));
    const QByteArray secondBytes = ReadAll(ChartDir().filePath(second));
    EXPECT_EQ(ChartData(firstBytes).value(QStringLiteral("type")).toString(), QStringLiteral("bar"));
    const QJsonObject pie = ChartData(secondBytes);
    EXPECT_EQ(pie.value(QStringLiteral("type")).toString(), QStringLiteral("pie"));
    EXPECT_EQ(Strings(pie.value(QStringLiteral("labels"))),
              (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("橙子")}));
    EXPECT_TRUE(secondBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(shell_->opened, (QStringList{QDir::toNativeSeparators(ChartDir().filePath(first[0])),
                                           QDir::toNativeSeparators(ChartDir().filePath(second))}));
}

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

TEST_F(EndToEnd, chartThatDoesNotDisplay_isRepairedWithinTheSameClick) {
    ScriptedModel model({kChartNeedingLibrary, kChartDrawingItself});
    ASSERT_NO_FATAL_FAILURE(StartHost(model.ServerSection()));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    const QString page = AskForBarChart();

    const QList<QByteArray> bodies = model.Bodies();
    ASSERT_EQ(bodies.size(), 2);
    const QString repair = LastMessage(bodies[1]);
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
    EXPECT_FALSE(page.contains(files[0])) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("已自动修复"))) << page.toStdString();
    EXPECT_TRUE(form_->CmdG()->isHidden());
    Screenshot(QStringLiteral("repaired.png"));
}

TEST_F(EndToEnd, repairThatDoesNotDisplayEither_isOpenedWithTheReason) {
    ScriptedModel model({kChartNeedingLibrary});
    ASSERT_NO_FATAL_FAILURE(StartHost(model.ServerSection()));
    ASSERT_NO_FATAL_FAILURE(StartProgram());

    const QString page = AskForBarChart();

    EXPECT_EQ(model.Bodies().size(), 2);
    const QStringList files = ChartFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(shell_->opened, QStringList{QDir::toNativeSeparators(ChartDir().filePath(files[1]))});
    EXPECT_TRUE(page.contains(QStringLiteral("这张统计图可能无法正常显示：引用的外部脚本无法加载：") +
                              kUnreachableLibrary))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("等。自动修复了一次，仍未成功。"))) << page.toStdString();
    Screenshot(QStringLiteral("repair-failed.png"));
}

}  // namespace

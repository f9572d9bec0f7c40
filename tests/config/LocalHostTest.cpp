// Whether the program starts the maker's host installed with it, uses one that
// runs, or tells the user why none can run on the built-in address.
#include "ConfigTestSupport.h"

#include "config/LocalHost.h"
#include "config/Startup.h"
#include "session/MakerHost.h"

#include <deque>

using namespace shb;
using shb::testing::ConfigTest;

namespace {

using Outcome = LocalHostStart::Outcome;

// Records each call as its verb and address, and answers probes from a queue: each probe takes the
// front answer, and once the queue is empty every probe answers Nothing.
class FakeLocalHost : public LocalHost {
  public:
    void Join(const QString& address) override { calls << QStringLiteral("join ") + address; }
    LocalAnswer Probe(const QString& address) override {
        calls << QStringLiteral("probe ") + address;
        const LocalAnswer answer = answers.empty() ? LocalAnswer::Nothing : answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }
    LocalHostStart Start(const QString& address) override {
        calls << QStringLiteral("start ") + address;
        return start;
    }
    std::deque<LocalAnswer> answers;
    // By default a start succeeds with the host listening.
    LocalHostStart start{Outcome::Listening, {}};
    QStringList calls;
};

class LocalHostTest : public ConfigTest {
  protected:
    // Every test here starts from the built-in default address, with the fake host plugged into
    // the fixture's ports.
    LocalHostTest() {
        s.Settings.MakerHost = QLatin1String(kDefaultMakerHost);
        s.Settings.MakerHostBuiltIn = true;
        p.localHost = &host;
    }
    FakeLocalHost host;
};

const QString kPortTaken = QStringLiteral(
    "本机端口 8930 已被其他程序占用，数绘宝无法在这里启动制作方网站。\n请关闭占用该端口的程序"
    "后再打开数绘宝，或用设置 MakerHost 指定另一个制作方网站。");

TEST_F(LocalHostTest, whatAnswersDecidesWhetherAHostIsStartedAndWhatTheUserIsTold) {
    struct Row {
        const char* name;
        std::deque<LocalAnswer> answers;
        LocalHostStart start;
        QStringList calls;  // after join
        QString box;        // empty: the start-up goes on
    };
    const QString probe = QStringLiteral("probe 127.0.0.1:8930");
    const QString start = QStringLiteral("start 127.0.0.1:8930");
    // Traced from the rows: after join, a probe that finds Nothing leads to a start. Listening or
    // NotInstalled end there with no box. AddressInUse leads to one more probe, where a host of
    // another run is used, another holder gives the port-taken box, and Nothing gives a box
    // carrying the start message. Failed shows its message with no second probe.
    const Row rows[] = {
        {"nothing answers: started",
         {LocalAnswer::Nothing},
         {Outcome::Listening, {}},
         {probe, start},
         {}},
        {"a host of another run answers: used", {LocalAnswer::MakerHost}, {}, {probe}, {}},
        {"something else holds the port", {LocalAnswer::Other}, {}, {probe}, kPortTaken},
        {"no host installed: left to the configuration fetch",
         {LocalAnswer::Nothing},
         {Outcome::NotInstalled, {}},
         {probe, start},
         {}},
        {"another run's host came first",
         {LocalAnswer::Nothing, LocalAnswer::MakerHost},
         {Outcome::AddressInUse, QStringLiteral("cannot listen")},
         {probe, start, probe},
         {}},
        {"taken by something else meanwhile",
         {LocalAnswer::Nothing, LocalAnswer::Other},
         {Outcome::AddressInUse, QStringLiteral("cannot listen")},
         {probe, start, probe},
         kPortTaken},
        {"it cannot listen and nothing is there",
         {LocalAnswer::Nothing, LocalAnswer::Nothing},
         {Outcome::AddressInUse, QStringLiteral("shuhuibao-host: cannot listen on 127.0.0.1:8930")},
         {probe, start, probe},
         QStringLiteral("无法启动本机的制作方网站（shuhuibao-host）：\nshuhuibao-host: cannot "
                        "listen on 127.0.0.1:8930")},
        {"the host fails",
         {LocalAnswer::Nothing},
         {Outcome::Failed, QStringLiteral("conf:3: unknown setting")},
         {probe, start},
         QStringLiteral("无法启动本机的制作方网站（shuhuibao-host）：\nconf:3: unknown setting")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets fresh fakes, so boxes, ended flags and calls from earlier rows do not
        // carry over.
        fakes::FakePlatform platform;
        Ports ports = platform.ports();
        FakeLocalHost local;
        local.answers = row.answers;
        local.start = row.start;
        ports.localHost = &local;
        // StartLocalMakerHost returns true exactly when no box is shown. A shown box also ends the
        // window, and in every row it has the same title and the information icon.
        EXPECT_EQ(StartLocalMakerHost(s, ports), row.box.isEmpty());
        // In every row join comes first, with the built-in address, before any probe.
        EXPECT_EQ(local.calls, QStringList{QStringLiteral("join 127.0.0.1:8930")} + row.calls);
        EXPECT_EQ(platform.window.ended, !row.box.isEmpty());
        if (row.box.isEmpty()) {
            EXPECT_TRUE(platform.dialogs.boxes.empty());
        } else {
            ASSERT_EQ(platform.dialogs.boxes.size(), 1u);
            EXPECT_EQ(platform.dialogs.boxes[0].text, row.box);
            EXPECT_EQ(platform.dialogs.boxes[0].title, QStringLiteral("数绘宝AI"));
            EXPECT_EQ(platform.dialogs.boxes[0].icon, MsgIcon::Information);
        }
    }
}

// A host named by option, environment or setting is never replaced: when it does
// not answer the configuration fetch says so ("无法连接到服务器！").
TEST_F(LocalHostTest, aHostTheUserNamed_isLeftAlone) {
    // With the host not built in, nothing is joined, probed or started, and the start-up goes on.
    s.Settings.MakerHostBuiltIn = false;
    EXPECT_TRUE(StartLocalMakerHost(s, p));
    EXPECT_TRUE(host.calls.isEmpty());
    // An address named in any one of the three sources makes the choice not built in, even when it
    // equals the built-in address.
    for (const auto& [command, environment, setting] : {std::tuple{"127.0.0.1:8930", "", ""},
                                                        {"", "127.0.0.1:8930", ""},
                                                        {"", "", "127.0.0.1:8930"}}) {
        fakes::FakeSettings settings;
        // The stored setting is written only when the row gives a non-empty one, so an absent
        // setting is tested rather than an empty one.
        if (*setting)
            settings.values[fakes::FakeSettings::Key(
                QStringLiteral("Shuhuibao"), QStringLiteral("Host"), QStringLiteral("MakerHost"))] =
                QLatin1String(setting);
        EXPECT_FALSE(
            ChooseMakerHost(QLatin1String(command), QLatin1String(environment), settings).BuiltIn);
    }
    fakes::FakeSettings none;
    // Only when all three sources are empty is the choice built in.
    EXPECT_TRUE(ChooseMakerHost({}, {}, none).BuiltIn);
}

// The host is there before the welcome page is asked for; a start-up that ends
// shows no page and arms no timer.
TEST_F(LocalHostTest, formLoad_startsTheHostBeforeTheWelcomePageOrEndsWithoutIt) {
    // Clearing the host lets the load resolve it, which the checks below show to be the built-in
    // address.
    s.Settings.MakerHost.clear();  // resolved by the load: the built-in address
    Form_Load(s, p);
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("join 127.0.0.1:8930"),
                                       QStringLiteral("probe 127.0.0.1:8930"),
                                       QStringLiteral("start 127.0.0.1:8930")}));
    // The welcome page is the one navigation, and it is on the built-in address.
    ASSERT_EQ(f.view.navigations.size(), 1);
    EXPECT_TRUE(f.view.navigations[0].startsWith(QStringLiteral("http://127.0.0.1:8930/")));

    SessionState taken;
    // This second load copies the settings the first load left, and meets a port held by something
    // else.
    taken.Settings = s.Settings;
    fakes::FakePlatform platform;
    Ports ports = platform.ports();
    FakeLocalHost occupied;
    occupied.answers = {LocalAnswer::Other};
    ports.localHost = &occupied;
    Form_Load(taken, ports);
    // An ended start-up opens no page and leaves the timer off.
    EXPECT_TRUE(platform.window.ended);
    EXPECT_TRUE(platform.view.navigations.isEmpty());
    EXPECT_FALSE(platform.window.timerEnabled);
}

}  // namespace

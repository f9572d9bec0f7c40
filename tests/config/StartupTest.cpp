/*
 * Checks the start-up steps that run before any configuration reply: deriving the client number
 * from a date-and-time seed, formatting the time text, encoding the stored client identity, and
 * Form_Load. Form_Load reads stored settings into SessionState and prepares the window. The
 * ClientIdentity tests follow one seed through each stage: text seed, doubled seed, step array,
 * digit string and grouped number. The ConfigTest cases run Form_Load against fake settings,
 * program folder, view and HTTP ports, then check the state, stored values, navigations and window
 * events.
 */
#include "ConfigTestSupport.h"

#include "codec/TextCodec.h"
#include "config/ClientIdentity.h"
#include "config/Startup.h"
#include "session/MakerHost.h"

#include <QDir>
#include <QLocale>

using namespace shb;
using shb::testing::ConfigTest;

namespace {

// The identity derived from the fixture's start values on a first run; both the first-run test and
// the unusable-identity test expect it.
const QString kExampleId = QStringLiteral("PC-5738-1700-8738-1065");

// Reads the identity exactly as stored, that is, encoded as EncodeClientId gives it, under the key
// Form_Load uses.
QString StoredIdentity(fakes::FakeSettings& settings) {
    return settings.values.value(fakes::FakeSettings::Key(
        QStringLiteral("PCID"), QStringLiteral("PCID"), QStringLiteral("QMX")));
}

void StoreIdentity(fakes::FakeSettings& settings, const QString& value) {
    settings.values[fakes::FakeSettings::Key(QStringLiteral("PCID"), QStringLiteral("PCID"),
                                             QStringLiteral("QMX"))] = value;
}

}  // namespace

// One seed followed through every stage. The seed ends with the time text 45296.52 without its
// point, and ExtendSeed repeats it to twenty characters. The step array and n lead to a 17-digit
// string, and the number is that string without its leading 6, in four groups of four.
TEST(ClientIdentity, firstRunExample_everyStepMatches) {
    const QString seed = IdentitySeed(QDate(2025, 3, 7), 45296.52f);
    EXPECT_EQ(seed, QStringLiteral("5374529652"));
    const QString doubled = ExtendSeed(seed);
    EXPECT_EQ(doubled, QStringLiteral("53745296525374529652"));

    const ClientNumberSteps steps = ClientNumberStepsOf(doubled);
    const std::array<qint32, 10> a = {670, 860, 487, 1243, 481, 670, 865, 487, 1238, 481};
    EXPECT_EQ(steps.a, a);
    EXPECT_EQ(steps.n, 6);
    EXPECT_EQ(steps.digits, QStringLiteral("65738170087381065"));
    EXPECT_EQ(DeriveClientNumber(doubled), QStringLiteral("5738-1700-8738-1065"));
}

TEST(ClientIdentity, digitStringWithFours_carriesEights) {
    // 31 December 2024 at noon: the digit string is 56001069675089456.
    const QString seed = ExtendSeed(IdentitySeed(QDate(2024, 12, 31), 43200.0f));
    // Here the sixteen digits after the first read 6001069675089456, yet the number shows 9856
    // where they read 9456: the 4 is written as 8.
    EXPECT_EQ(ClientNumberStepsOf(seed).digits, QStringLiteral("56001069675089456"));
    EXPECT_EQ(DeriveClientNumber(seed), QStringLiteral("6001-0696-7508-9856"));
}

// A four-character seed doubles to 8, then 16, then 32 characters, stopping once it reaches
// twenty. A seed of exactly twenty is returned as it is. An empty seed gives an empty number.
TEST(ClientIdentity, seedExtension_stopsAtTwentyCharacters) {
    EXPECT_EQ(ExtendSeed(QStringLiteral("1234")).size(), 32);
    const QString twenty = QStringLiteral("12345678901234567890");
    EXPECT_EQ(ExtendSeed(twenty), twenty);
    EXPECT_EQ(DeriveClientNumber(QString()), QString());
}

// Seeds that are very short, not digits, or not ASCII still give 19 characters: four groups joined
// by three hyphens.
TEST(ClientIdentity, shortOrOddSeed_givesFourGroupsWithoutCrashing) {
    for (const QString& seed :
         {QStringLiteral("1"), QStringLiteral("abc"), QStringLiteral("\u6570\u7ed8\u5b9d\uffff")}) {
        const QString number = DeriveClientNumber(seed);
        EXPECT_EQ(number.size(), 19) << seed.toStdString();
        EXPECT_EQ(number.count(u'-'), 3) << seed.toStdString();
    }
}

// TimeText writes the value with '.' whatever the default locale and drops a zero fraction, so
// 43200.0 gives 43200, while 0.5 stays 0.5.
TEST(TimeText, generalNumberFormat_sevenDigitsNoLocale) {
    QLocale::setDefault(QLocale(QLocale::German));  // a comma locale must not leak in
    const struct {
        float seconds;
        const char* text;
    } rows[] = {
        {45296.52f, "45296.52"}, {43200.0f, "43200"}, {0.0f, "0"},
        {86399.99f, "86399.99"}, {0.5f, "0.5"},       {3600.25f, "3600.25"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TimeText(row.seconds), QLatin1String(row.text)) << row.text;
    // Restores the C locale so later tests in the same process don't format with German's comma.
    QLocale::setDefault(QLocale::c());
}

// The encoding keeps the length, changes the text and decodes back to it, for ASCII identities and
// Chinese characters alike; empty stays empty.
TEST(ClientIdCodec, encodeThenDecode_givesTextBack) {
    for (const QString& text : {kExampleId, QStringLiteral("PC-0000-9999-1234-5678"),
                                QStringLiteral("\u6570\u7ed8\u5b9d")}) {
        const QString stored = EncodeClientId(text);
        EXPECT_EQ(stored.size(), text.size());
        EXPECT_NE(stored, text);
        EXPECT_EQ(DecodeClientId(stored), text);
    }
    EXPECT_EQ(EncodeClientId(QString()), QString());
}

TEST(ClientIdCodec, codeOutsideCodePage_decodesToEmpty) {
    // U+1F600 has no code in code page 936; a trail byte of 0xFE shifted up leaves the page.
    const QString highTrail = AnsiToText(QByteArray("\xB0\xFE"));
    // The two bytes must decode to exactly one character, or this case would not test the shifted
    // trail byte.
    ASSERT_EQ(highTrail.size(), 1);
    for (const QString& text : {QStringLiteral("PC-\U0001F600"), QStringLiteral("PC") + highTrail})
        EXPECT_EQ(DecodeClientId(text), QString()) << text.toStdString();
}

// A first run with nothing stored. The identity is derived and stored encoded, the user key is
// empty, the server row defaults to 1, and the input gets the grey hint. The view navigates to the
// face page with the identity and an empty UK. Seven doevents follow, then send and the four top
// menus are disabled and the timer starts.
TEST_F(ConfigTest, formLoadFirstRun_generatesStoresAndPreparesWindow) {
    f.program.folder = QStringLiteral("/opt/shb");
    Form_Load(s, p);

    // A separator is appended to a folder that lacks one.
    EXPECT_EQ(s.AppFolder, QStringLiteral("/opt/shb") + QDir::separator());
    EXPECT_EQ(s.ClientId, kExampleId);
    EXPECT_EQ(StoredIdentity(f.settings), EncodeClientId(kExampleId));
    EXPECT_EQ(s.UserKey, QString());
    EXPECT_EQ(s.ActiveServer, 1);
    EXPECT_EQ(s.FailureCount, 0);
    EXPECT_EQ(f.window.inputColor, 0xC0C0C0u);
    EXPECT_EQ(f.window.inputText,
              QStringLiteral("\r\n\u3000\u3000请在这里输入对比数据以及制图要求 \u2026"));
    EXPECT_EQ(f.view.navigations,
              QStringList{QStringLiteral("http://cfg.test:8930/AI/Chart/Face?PC=") + kExampleId +
                          QStringLiteral("&UK=")});
    QStringList expected(7, QStringLiteral("doevents"));
    expected << QStringLiteral("send=0") << QStringLiteral("menu0=0") << QStringLiteral("menu1=0")
             << QStringLiteral("menu2=0") << QStringLiteral("menu3=0") << QStringLiteral("timer=1");
    EXPECT_EQ(f.window.events, expected);
    // Only a connection to the maker's host while the timer runs, no request.
    ASSERT_EQ(f.http.preconnected.size(), 1);
    EXPECT_TRUE(f.http.preconnected[0].startsWith(QStringLiteral("http://cfg.test:8930/")));
    EXPECT_EQ(f.http.created, 0);
}

TEST_F(ConfigTest, formLoadLaterRun_reusesStoredIdentityAndUserKey) {
    const QString id = QStringLiteral("PC-1111-2222-3333-5555");
    StoreIdentity(f.settings, EncodeClientId(id));
    f.settings.values[fakes::FakeSettings::Key(QStringLiteral("Zirvo"), QStringLiteral("Ukey"),
                                               QStringLiteral("Sn"))] = QStringLiteral("key 1&x");
    Form_Load(s, p);
    EXPECT_EQ(s.ClientId, id);
    EXPECT_EQ(s.UserKey, QStringLiteral("key 1&x"));
    // Reading a usable stored identity and key writes nothing back.
    EXPECT_EQ(f.settings.writes, 0);
    // The user key goes into the address with its space written as %20 and its ampersand left as
    // it is.
    EXPECT_TRUE(f.view.navigations.front().endsWith(QStringLiteral("?PC=") + id +
                                                    QStringLiteral("&UK=key%201&x")));
}

// Stored values that don't decode to a usable ASCII identity are replaced by the freshly derived
// one, which is then stored encoded.
TEST_F(ConfigTest, formLoadUnusableStoredIdentity_isReplacedAndStored) {
    const QString unusable[] = {
        QStringLiteral("\u0001\u0002"),                  // decodes to control characters
        EncodeClientId(QStringLiteral("\u6570\u7ed8")),  // decodes, but not ASCII
        QStringLiteral("PC-\U0001F600"),                 // outside the code page
    };
    for (const QString& stored : unusable) {
        fakes::FakeSettings settings;
        StoreIdentity(settings, stored);
        // Each case gets its own settings store through a copy of the ports, so one case's write
        // can't satisfy the next.
        Ports ports = p;
        ports.settings = &settings;
        SessionState state;
        state.Settings = s.Settings;
        Form_Load(state, ports);
        EXPECT_EQ(state.ClientId, kExampleId);
        EXPECT_EQ(StoredIdentity(settings), EncodeClientId(kExampleId));
    }
}

// Form_Load keeps any whole number that fits in qint16, with surrounding spaces trimmed, including
// 0 and negatives; the start-up timer later brings these into range. Absent, empty, non-numeric
// and fractional text gives 1, and so does 99999, which is above 32767.
TEST_F(ConfigTest, formLoadStoredServerChoice_readsWholeNumbersElseOne) {
    const struct {
        const char* stored;  // nullptr: absent
        qint16 row;
    } rows[] = {
        {nullptr, 1}, {"2", 2}, {"7", 7},   {"0", 0},   {"-3", -3},
        {" 3 ", 3},   {"", 1},  {"abc", 1}, {"2.5", 1}, {"99999", 1},
    };
    for (const auto& row : rows) {
        fakes::FakeSettings settings;
        if (row.stored)
            settings.values[fakes::FakeSettings::Key(
                QStringLiteral("ZirvoAI"), QStringLiteral("CurApi"), QStringLiteral("Srt"))] =
                QLatin1String(row.stored);
        Ports ports = p;
        ports.settings = &settings;
        SessionState state;
        Form_Load(state, ports);
        EXPECT_EQ(state.ActiveServer, row.row) << (row.stored ? row.stored : "(absent)");
    }
}

// A root folder already ends in a separator, so it is used unchanged.
TEST_F(ConfigTest, formLoadFolderEndingInSeparator_getsNoSecond) {
    const QString root = QDir::rootPath();  // "/" here, "C:/" style elsewhere
    f.program.folder = root;
    Form_Load(s, p);
    EXPECT_EQ(s.AppFolder, root);
}

// With Settings cleared, the host comes from the environment variable, trimmed, and the WeChat
// domain from the stored setting, lower-cased. The first navigation then uses that host.
TEST_F(ConfigTest, formLoadWithoutHost_resolvesHostAndDomain) {
    s.Settings = {};
    f.program.environment[QLatin1String(kMakerHostEnv)] = QStringLiteral(" env.host:1 ");
    f.settings.values[fakes::FakeSettings::Key(QStringLiteral("Shuhuibao"), QStringLiteral("Host"),
                                               QStringLiteral("WeChatDomain"))] =
        QStringLiteral("WX.Example");
    Form_Load(s, p);
    EXPECT_EQ(s.Settings.MakerHost, QStringLiteral("env.host:1"));
    EXPECT_EQ(s.Settings.WeChatDomain, QStringLiteral("wx.example"));
    EXPECT_TRUE(f.view.navigations.front().startsWith(QStringLiteral("http://env.host:1/AI/")));
}

// Form_Activate focuses the view once, and an Error thrown by Focus does not escape.
TEST_F(ConfigTest, formActivate_focusesViewAndIgnoresErrors) {
    struct RefusingView : fakes::FakeWebView {
        void Focus() override {
            throw Error(5, QStringLiteral("WebOutput"), QStringLiteral("cannot take focus"));
        }
    } refusing;
    Form_Activate(s, p);
    EXPECT_EQ(f.view.focused, 1);
    Ports ports = p;
    ports.view = &refusing;
    EXPECT_NO_THROW(Form_Activate(s, ports));
}

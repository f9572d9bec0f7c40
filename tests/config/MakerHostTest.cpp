/*
 * Checks the address and URL helpers. It covers how the maker host is chosen from the command
 * line, the environment and the stored settings, and how the domain setting is normalized. It also
 * covers how the configuration, welcome, picture and reference page URLs are built from a host and
 * raw values.
 */
#include "session/MakerHost.h"

#include "fakes/FakePorts.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace shb;

namespace {

// Builds fake settings under the same application and section keys the resolvers read; a null
// argument leaves that key absent rather than empty.
fakes::FakeSettings HostSettings(const char* makerHost, const char* weChatDomain) {
    fakes::FakeSettings settings;
    const QString app = QStringLiteral("Shuhuibao");
    const QString section = QStringLiteral("Host");
    if (makerHost)
        settings.values[fakes::FakeSettings::Key(app, section, QStringLiteral("MakerHost"))] =
            QLatin1String(makerHost);
    if (weChatDomain)
        settings.values[fakes::FakeSettings::Key(app, section, QStringLiteral("WeChatDomain"))] =
            QLatin1String(weChatDomain);
    return settings;
}

}  // namespace

TEST(MakerHost, resolution_firstNonBlankSourceWins) {
    const struct {
        const char* commandLine;
        const char* environment;
        const char* stored;  // nullptr: absent
        const char* host;
    } rows[] = {
        {"cli:1", "env:2", "store:3", "cli:1"},
        {"  ", " env:2 ", "store:3", "env:2"},
        {"", "", " store:3\t", "store:3"},
        {"", "", "   ", kDefaultMakerHost},
        {"", "", nullptr, kDefaultMakerHost},
        // The host's own address line, pasted, names the same host.
        {"http://127.0.0.1:8930", "env:2", nullptr, "127.0.0.1:8930"},
        {" HTTP://h.test:81/ ", "", nullptr, "h.test:81"},
        {"", "http://env:2//", nullptr, "env:2"},
        {"", "", "http://store:3/", "store:3"},
        {"http://", "/", nullptr, kDefaultMakerHost},
    };
    for (const auto& row : rows) {
        fakes::FakeSettings settings = HostSettings(row.stored, nullptr);
        EXPECT_EQ(ResolveMakerHost(QLatin1String(row.commandLine), QLatin1String(row.environment),
                                   settings),
                  QLatin1String(row.host))
            << row.commandLine << "|" << row.environment;
    }
}

TEST(MakerHost, weChatDomain_storedLowerCasedElseDefault) {
    // Surrounding blanks are trimmed and the stored value is lower-cased; with nothing stored, the
    // default domain comes back.
    fakes::FakeSettings stored = HostSettings(nullptr, " WeiXin.QQ.com ");
    EXPECT_EQ(ResolveWeChatDomain(stored), QStringLiteral("weixin.qq.com"));
    fakes::FakeSettings absent;
    EXPECT_EQ(ResolveWeChatDomain(absent), QLatin1String(kDefaultWeChatDomain));
}

TEST(MakerHost, storedValuesWithUnsafeCharacters_giveAValidUrlThatCarriesThemWhole) {
    const QString host = QStringLiteral("h.test:81");
    const QString values[] = {
        QStringLiteral("a b"),    QStringLiteral("50%"),  QStringLiteral("a|b"),
        QStringLiteral("a\"b"),   QStringLiteral("a^b"),  QStringLiteral("{k}"),
        QStringLiteral("a`b"),    QStringLiteral("<k>"),  QStringLiteral("a\\b"),
        QStringLiteral("a#b"),    QStringLiteral("%zz"),  QStringLiteral("全 角"),
        QStringLiteral("tab\tk"), QStringLiteral("end%"),
    };
    for (const QString& value : values) {
        // Both URL kinds must parse in strict mode and give back each value whole after full
        // decoding. So spaces, a lone or malformed %, #, and the other listed characters must be
        // escaped in both the PC and UK fields.
        for (const QString& url : {ConfigurationUrl(host, value, value, QStringLiteral("1.5")),
                                   WelcomePageUrl(host, value, value)}) {
            const QUrl parsed(url, QUrl::StrictMode);
            ASSERT_TRUE(parsed.isValid())
                << url.toStdString() << ": " << parsed.errorString().toStdString();
            const QUrlQuery query(parsed);
            EXPECT_EQ(query.queryItemValue(QStringLiteral("PC"), QUrl::FullyDecoded), value)
                << url.toStdString();
            EXPECT_EQ(query.queryItemValue(QStringLiteral("UK"), QUrl::FullyDecoded), value)
                << url.toStdString();
        }
    }
    // What may travel raw stays as typed, an escape already there included.
    EXPECT_EQ(
        ConfigurationUrl(host, QStringLiteral("PC-1"), QStringLiteral("k&y=数%41+"),
                         QStringLiteral("0")),
        QStringLiteral("http://h.test:81/AI/Agent/?AG=Chart&PC=PC-1&UK=k&y=数%41+&TM=0&V=2.0"));
}

TEST(MakerHost, urls_plainHttpWithValuesUnencoded) {
    const QString host = QStringLiteral("h.test:81");
    // Values travel as given wherever the URL stays valid. The empty key leaves UK= with nothing
    // after it, a space becomes %20 while & and = and non-ASCII text stay raw, and the time
    // argument is copied as passed, before a fixed V=2.0.
    EXPECT_EQ(ConfigurationUrl(host, QStringLiteral("PC-1"), QString(), QStringLiteral("43200")),
              QStringLiteral("http://h.test:81/AI/Agent/?AG=Chart&PC=PC-1&UK=&TM=43200&V=2.0"));
    EXPECT_EQ(ConfigurationUrl(host, QStringLiteral("PC 1"), QStringLiteral("k&y=数"),
                               QStringLiteral("45296.52")),
              QStringLiteral(
                  "http://h.test:81/AI/Agent/?AG=Chart&PC=PC%201&UK=k&y=数&TM=45296.52&V=2.0"));
    EXPECT_EQ(WelcomePageUrl(host, QStringLiteral("PC-1"), QString()),
              QStringLiteral("http://h.test:81/AI/Chart/Face?PC=PC-1&UK="));
    EXPECT_EQ(ResultPictureUrl(host), QStringLiteral("http://h.test:81/AI/Chart/Face/ChartAI.png"));
    // Reference pages use a lower-case path and the style number as given, for styles 0 to 2.
    for (int style = 0; style < 3; ++style)
        EXPECT_EQ(ReferencePageUrl(host, style),
                  QStringLiteral("http://h.test:81/ai/chart/demo/chart%1.html").arg(style));
}

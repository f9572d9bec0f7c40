// The operator's config file and the configuration reply built from it.
#include "ConfigService.h"
#include "HostConfig.h"
#include "HostTestPrint.h"
#include "codec/Mybas.h"
#include "codec/ServerTableFormat.h"
#include "config/ServiceConfig.h"
#include "fakes/FakePorts.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace shb::host;
using namespace Qt::StringLiterals;

namespace {

// Returns a lookup that keeps its own copy of the variables. A name that is not in the map gives
// nullopt, so an unset variable is told apart from one set to an empty string.
EnvLookup FakeEnv(QMap<QString, QString> vars) {
    return [vars](const QString& name) -> std::optional<QString> {
        if (!vars.contains(name)) return std::nullopt;
        return vars.value(name);
    };
}

// Every parse test sees the same two variables: SHB_KEY, which kGoodFile names with key_env, and
// SHB_CRLF_KEY, whose value holds CR LF so that a key read from the environment is checked for
// control characters too.
HostConfig Parse(const QString& text) {
    return ParseHostConfig(text, FakeEnv({{u"SHB_KEY"_s, u"sk-from-env"_s},
                                          {u"SHB_CRLF_KEY"_s, u"k\r\nX-Injected: 1"_s}}));
}

// Uses EXPECT rather than ASSERT, so a reply without the configuration prefix still gets decoded
// and the test goes on. Decoding must raise no dialog box. Only the text after the prefix is
// decoded.
QString Decoded(const QString& reply) {
    shb::fakes::FakeDialogs dialogs;
    EXPECT_TRUE(reply.startsWith(shb::table::kConfigPrefix)) << qPrintable(reply);
    const QString text =
        shb::DecodeServicePayload(reply.mid(shb::table::kConfigPrefix.size()), dialogs);
    EXPECT_TRUE(dialogs.boxes.empty());
    return text;
}

// Covers a trailing # comment on a setting and on a section header, non-ASCII values, a server
// with no key, a key taken from key_env, and columns 5 and 6. The prompt lines may hold '|' or
// start with '[' without opening a section, and the # line inside the prompt is dropped.
const QString kGoodFile =
    uR"(# comment
listen = 0.0.0.0:9000  # all interfaces
min_version = 2.1
notice = 请升级

[server]  # the offline engine
name = 本机
endpoint = {self}/v1/chat/completions

[server]
name = DeepSeek
endpoint = https://api.deepseek.com/chat/completions
key_env = SHB_KEY
model = deepseek-chat
column5 = five
column6 = six

[prompt]
第一行 | 可以有竖线
# a comment inside the prompt
[注意] 这行也是提示词
)"_s;

// The first server has no key and gets an empty QString. The prompt lines are joined with \n, the
// comment line is left out and no newline is added at the end.
TEST(HostConfigFile, goodFileGivesAllSettings) {
    const HostConfig c = Parse(kGoodFile);
    EXPECT_EQ(c.listen, u"0.0.0.0:9000"_s);
    EXPECT_EQ(c.minVersion, u"2.1"_s);
    EXPECT_EQ(c.notice, u"请升级"_s);
    ASSERT_EQ(c.servers.size(), 2);
    EXPECT_EQ(c.servers[0].name, u"本机"_s);
    EXPECT_EQ(c.servers[0].key, QString());
    EXPECT_EQ(c.servers[1].key, u"sk-from-env"_s);
    EXPECT_EQ(c.servers[1].model, u"deepseek-chat"_s);
    EXPECT_EQ(c.servers[1].column6, u"six"_s);
    EXPECT_EQ(c.prompt, u"第一行 | 可以有竖线\n[注意] 这行也是提示词"_s);
}

// The environment is empty, so the shipped file must need no key_env. A file with no [prompt]
// section leaves the optional prompt unset.
TEST(HostConfigFile, shippedFileLoads) {
    const HostConfig c =
        LoadHostConfigFile(QStringLiteral(SHB_SOURCE_DIR "/host/shuhuibao-host.conf"), FakeEnv({}));
    ASSERT_EQ(c.servers.size(), 1);
    EXPECT_TRUE(c.servers[0].endpoint.startsWith(u"{self}"_s));
    EXPECT_TRUE(c.servers[0].key.isEmpty());
    EXPECT_FALSE(c.prompt.has_value());
}

// The name becomes the generated test's name. line is the line the error must report. problem only
// has to appear somewhere in the message.
struct BrokenFile {
    const char* name;
    QString text;
    int line;
    const char* problem;  // a piece of the message
};

class BrokenConfig : public testing::TestWithParam<BrokenFile> {};

// The test fails if Parse returns. Any exception other than ConfigError escapes and fails the test
// as well.
TEST_P(BrokenConfig, reportsLineAndProblem) {
    const BrokenFile& b = GetParam();
    try {
        Parse(b.text);
        FAIL() << "no error for " << b.name;
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.Line(), b.line);
        EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(b.problem))) << qPrintable(e.Problem());
    }
}

const QString kRow = u"[server]\nname = a\nendpoint = http://x/v1\n"_s;

const BrokenFile kBroken[] = {
    {"noEquals", u"listen 127.0.0.1:1\n"_s + kRow, 1, "expected name = value"},
    {"unknownGlobal", u"port = 1\n"_s + kRow, 1, "unknown setting 'port'"},
    {"unknownSection", kRow + u"[servers]\n"_s, 4, "unknown section [servers]"},
    {"unknownServerKey", kRow + u"url = x\n"_s, 4, "unknown setting 'url'"},
    {"duplicateKey", kRow + u"name = b\n"_s, 4, "'name' given twice"},
    {"missingEndpoint", u"\n[server]\nname = a\n"_s, 2, "endpoint="},
    {"missingName", u"[server]\nendpoint = http://x\n"_s, 1, "name="},
    {"barInField", kRow + u"model = a|b\n"_s, 4, "must not contain '|'"},
    {"markerInField", kRow + u"model = [SystemPrompt]\n"_s, 4, "[SystemPrompt]"},
    {"notGbk", kRow + u"model = 😀\n"_s, 4, "GBK"},
    {"promptNotGbk", kRow + u"[prompt]\nok\n한국어\n"_s, 6, "GBK"},
    {"keyAndKeyEnv", kRow + u"key = k\nkey_env = SHB_KEY\n"_s, 5, "either key= or key_env="},
    {"keyEnvUnset", kRow + u"key_env = NOT_SET\n"_s, 4, "NOT_SET"},
    {"emptyKeyBeforeModel", kRow + u"model = m\n"_s, 1, "key is empty while a later field is set"},
    {"lineBreakInKeyEnv", kRow + u"key_env = SHB_CRLF_KEY\n"_s, 4, "key must not contain control"},
    {"controlInField", kRow + u"key = a\rb\n"_s, 4, "key must not contain control"},
    {"tabInEndpoint", u"[server]\nname = a\nendpoint = http://x/\tv1\n"_s, 3,
     "endpoint must not contain control"},
    {"controlInNotice", u"min_version = 2.1\nnotice = a\x01b\n"_s + kRow, 2,
     "notice must not contain control"},
    {"badVersion", u"min_version = two\n"_s + kRow, 1, "dotted numbers"},
    {"badListen", u"listen = localhost\n"_s + kRow, 1, "HOST:PORT"},
    {"noticeWithoutVersion", u"notice = x\n"_s + kRow, 1, "min_version="},
    {"noServer", u"listen = 127.0.0.1:1\n\n"_s, 3, "no [server] section"},
    {"twoPrompts", kRow + u"[prompt]\na\n[prompt]\n"_s, 6, "second [prompt]"},
};

// Names each instance after BrokenFile::name, so a failure shows which file it was.
INSTANTIATE_TEST_SUITE_P(Files, BrokenConfig, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenFile>& info) {
                             return std::string(info.param.name);
                         });

TEST(HostConfigFile, unreadableFileIsLineZero) {
    try {
        LoadHostConfigFile(u"/nonexistent/shb.conf"_s, FakeEnv({}));
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.Line(), 0);
    }
}

// Port 0 and bracketed IPv6 are accepted. An unbracketed IPv6 address, a missing port, a port over
// 65535, an empty host and a host with a space all give no value.
TEST(ListenAddress, parsesHostAndPort) {
    EXPECT_EQ(ParseListenAddress(u"127.0.0.1:0"_s)->port, 0);
    EXPECT_EQ(ParseListenAddress(u"[::1]:8930"_s)->host, u"::1"_s);
    for (const QString& bad : {u"::1:80"_s, u"host"_s, u"a:70000"_s, u":80"_s, u"a b:1"_s})
        EXPECT_FALSE(ParseListenAddress(bad)) << qPrintable(bad);
}

// Clearing min_version and notice makes the reply a table rather than an update notice. Each row
// ends in "||", and its trailing empty fields are dropped: row 0 stops after the endpoint because
// its key is empty. {self} becomes the base URL given here. ParseServerTable pads every row back
// to six fields.
TEST(ConfigurationReply, decodesToRowsWithoutTrailingEmptyFields) {
    HostConfig c = Parse(kGoodFile);
    c.minVersion.clear();
    c.notice.clear();
    const QString decoded = Decoded(ConfigurationReply(c, u"http://127.0.0.1:8930"_s, u"2.0"_s));
    const shb::table::Payload payload = shb::table::SplitPayload(decoded);
    EXPECT_EQ(
        payload.tableText,
        u"本机|http://127.0.0.1:8930/v1/chat/completions||"
        u"DeepSeek|https://api.deepseek.com/chat/completions|sk-from-env|deepseek-chat|five|six||"_s);
    const QList<QStringList> rows = shb::table::ParseServerTable(payload.tableText, 100);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(
        rows[0],
        (QStringList{u"本机"_s, u"http://127.0.0.1:8930/v1/chat/completions"_s, {}, {}, {}, {}}));
    EXPECT_EQ(rows[1][5], u"six"_s);
    // The prompt comes after the table and survives the round trip unchanged.
    EXPECT_EQ(payload.prompt, *c.prompt);
}

// The host's writer and the program's reader speak one format.
TEST(ConfigurationReply, programReadsWhatTheHostWrites) {
    // notice stays set here. With min_version cleared the reply is still a table, which is why the
    // load below succeeds.
    HostConfig c = Parse(kGoodFile);
    c.minVersion.clear();
    shb::fakes::FakePlatform f;
    shb::SessionState s;
    // The fake HTTP port answers with the reply built here. The client's own loader therefore
    // parses exactly what the host wrote.
    s.Settings.MakerHost = u"cfg.test:8930"_s;
    f.http.Queue(shb::fakes::FakeAnswer::Ok(
        ConfigurationReply(c, u"http://127.0.0.1:8930"_s, u"2.0"_s).toUtf8()));

    ASSERT_TRUE(shb::LoadServiceConfiguration(s, f.ports()));

    ASSERT_EQ(s.Servers.size(), 2u);
    EXPECT_EQ(s.Servers[0].DisplayName, u"本机"_s);
    EXPECT_EQ(s.Servers[0].Endpoint, u"http://127.0.0.1:8930/v1/chat/completions"_s);
    EXPECT_EQ(s.Servers[1].Key, u"sk-from-env"_s);
    EXPECT_EQ(s.Servers[1].Model, u"deepseek-chat"_s);
    EXPECT_EQ(s.Servers[1].Column6, u"six"_s);
    EXPECT_EQ(s.SystemPrompt, *c.prompt);
}

// A file without [prompt] sends the marker followed by the host's built-in prompt.
TEST(ConfigurationReply, builtInPromptWithoutPromptSection) {
    const HostConfig c = Parse(kRow);
    const QString decoded = Decoded(ConfigurationReply(c, u"http://h:1"_s, u"2.0"_s));
    EXPECT_TRUE(decoded.endsWith(shb::table::kPromptMarker + DefaultHostPrompt));
}

// An empty [prompt] section is not the same as no section: the reply is the table alone, with no
// marker and no built-in prompt.
TEST(ConfigurationReply, emptyPromptSectionLeavesMarkerOut) {
    const HostConfig c = Parse(kRow + u"[prompt]\n\n"_s);
    EXPECT_EQ(Decoded(ConfigurationReply(c, u"http://h:1"_s, u"2.0"_s)), u"a|http://x/v1||"_s);
}

// Version 2.0 is below 2.1, so the reply is "NewVer:" plus the notice, with no prefix or encoding.
// A version that cannot be parsed is treated as older. Versions are compared part by part as
// numbers, so 10.0 counts as newer than 2.1.
TEST(ConfigurationReply, olderClientGetsUpdateNotice) {
    const HostConfig c = Parse(u"min_version = 2.1\nnotice = 请升级\n"_s + kRow);
    EXPECT_EQ(ConfigurationReply(c, u"http://h:1"_s, u"2.0"_s), u"NewVer:请升级"_s);
    EXPECT_EQ(ConfigurationReply(c, u"http://h:1"_s, u"garbage"_s), u"NewVer:请升级"_s);
    EXPECT_TRUE(
        ConfigurationReply(c, u"http://h:1"_s, u"2.1"_s).startsWith(shb::table::kConfigPrefix));
    EXPECT_TRUE(
        ConfigurationReply(c, u"http://h:1"_s, u"10.0"_s).startsWith(shb::table::kConfigPrefix));
}

// A missing part counts as zero, and each part compares as a number, so 2.9 is below 2.10. An
// empty string sorts below 0.1.
TEST(CompareVersions, comparesDottedNumbers) {
    EXPECT_EQ(CompareVersions(u"2.0"_s, u"2.0.0"_s), 0);
    EXPECT_LT(CompareVersions(u"2.0"_s, u"2.0.1"_s), 0);
    EXPECT_LT(CompareVersions(u"2.9"_s, u"2.10"_s), 0);
    EXPECT_GT(CompareVersions(u"10.0"_s, u"9.9"_s), 0);
    EXPECT_LT(CompareVersions(u""_s, u"0.1"_s), 0);
}

}  // namespace

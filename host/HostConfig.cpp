/*
 * Reads the operator's line-based config text into a HostConfig: global settings come before any
 * section, then [server] and [prompt] sections follow. One Parser walks the lines in order and
 * sends each to GlobalValue, ServerValue or the prompt buffer, according to the section that is
 * open. Every section header, and the end of the text, goes through FinishSection, which checks
 * and stores the section just closed. Each problem throws ConfigError with a 1-based line, so
 * parsing stops at the first fault. LoadHostConfigFile reads the file and decodes it as strict
 * UTF-8 before handing it to ParseHostConfig.
 */
#include "HostConfig.h"

#include "codec/ServerTableFormat.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

namespace shb::host {

using namespace Qt::StringLiterals;

const QString DefaultHostPrompt =
    u"你是数绘宝统计图智能体，擅长把用户零散的对比数据画成清晰、美观的统计图。"
    u"请这样作答：一、从用户的文字里准确找出每一项的名称和数值，名称照用户的写法，"
    u"数值用用户的单位，不要编造数据；二、严格参照给你的参考代码，保留页面的结构、"
    u"样式和脚本，只替换 id 为 chart-data 的数据块（type、title、unit、labels、"
    u"series），数据块必须是合法的 JSON；三、直接输出完整的 HTML 页面，不要加解释，"
    u"也不要用 Markdown 代码块包起来；四、用户要求修改时（换图形、改标题、改颜色、"
    u"排序、显示数值或百分比），在上一次的页面上修改，再输出完整页面；五、用户没有"
    u"给出可以画图的数据时，用一两句话请用户补充数据，不要输出页面。"_s;

EnvLookup ProcessEnvironment() {
    // A variable that is set but empty yields an empty string, not nullopt; FinishServer rejects
    // both alike.
    return [](const QString& name) -> std::optional<QString> {
        const QByteArray n = name.toLocal8Bit();
        if (!qEnvironmentVariableIsSet(n.constData())) return std::nullopt;
        return qEnvironmentVariable(n.constData());
    };
}

bool FitsCodePage936(const QString& text) {
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return false;
    // Encoding alone is not enough: the bytes are decoded back and compared, so only text that
    // survives the round trip unchanged passes.
    QStringDecoder decoder("GBK");
    return QString(decoder.decode(bytes)) == text;
}

std::optional<ListenAddress> ParseListenAddress(const QString& text) {
    // Splits at the last colon so the port is what follows it: "[::1]:8930" gives host "::1" and
    // port 8930, while "::1:8930" is refused because the unbracketed host still holds colons.
    const qsizetype colon = text.lastIndexOf(u':');
    // A colon at index 0 means an empty host, and -1 means no colon at all; both are malformed.
    if (colon <= 0) return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[')) {
        // A bracket pair around nothing, "[]", is under three characters and is refused.
        if (!host.endsWith(u']') || host.size() < 3) return std::nullopt;
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(u':')) {
        return std::nullopt;  // a bare IPv6 address needs brackets
    }
    // Hosts are limited to ASCII letters, digits, dots, hyphens and the colons of an IPv6 address,
    // so a name with any other letters is refused.
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'-' && c != u':')
            return std::nullopt;
    }
    bool ok = false;
    // An empty or non-numeric port leaves ok false; port 0 is accepted.
    const int port = text.mid(colon + 1).toInt(&ok);
    if (!ok || port < 0 || port > 65535) return std::nullopt;
    return ListenAddress{host, port};
}

namespace {

// A control character in a value would reach a header or a row of the reply
// as it is: "key = k\r\nX-Other: 1" would add a header to every chat request.
bool HasControlCharacter(const QString& text) {
    // Catches the C0 controls, tab, CR and LF among them, and DEL; every character above 127
    // passes.
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127) return true;
    return false;
}

bool IsDottedNumber(const QString& text) {
    if (text.isEmpty()) return false;
    // "2.1" and "10" pass, while "", "2.", ".1" and "2..1" fail because an empty part is refused.
    for (const QString& part : text.split(u'.')) {
        if (part.isEmpty()) return false;
        for (const QChar c : part)
            if (c < u'0' || c > u'9') return false;
    }
    return true;
}

// The six fields in reply order, with the names the file uses.
constexpr const char16_t* kFieldNames[] = {u"name",  u"endpoint", u"key",
                                           u"model", u"column5",  u"column6"};

// Values of one [server] section while it is still open; headerLine and the per-name lines let
// FinishServer point an error at the line that caused it.
struct PendingServer {
    int headerLine = 0;
    QHash<QString, QString> values;
    QHash<QString, int> lines;
};

// One-pass line parser holding the config being built and the open section, so each instance
// parses exactly one text.
class Parser {
  public:
    explicit Parser(const EnvLookup& env) : env_(env) {}

    HostConfig Run(const QString& text) {
        QStringList lines = text.split(u'\n');
        // A UTF-8 byte order mark decodes to U+FEFF at the start of the first line and would
        // otherwise keep a header or name there from being recognized.
        if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF))) lines.first().remove(0, 1);
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            // split leaves the CR of a CRLF line ending on each line.
            if (line.endsWith(u'\r')) line.chop(1);
            Line(i + 1, line);
        }
        // Closes the last section, which no later header ends.
        FinishSection();
        // Reported at the last line number, since no single line is at fault.
        if (config_.servers.isEmpty())
            throw ConfigError(int(lines.size()),
                              u"no [server] section: the program needs at least one server"_s);
        if (!config_.notice.isEmpty() && config_.minVersion.isEmpty())
            throw ConfigError(noticeLine_, u"notice= is shown only together with min_version="_s);
        return config_;
    }

  private:
    enum class Section { Global, Server, Prompt };

    void Line(int number, const QString& line) {
        // Order matters: headers are recognized before comment and blank lines are dropped, and
        // inside [prompt] the raw line, not the trimmed one, is kept.
        QString trimmed = line.trimmed();
        // "listen = 127.0.0.1:8930  # comment": a blank then "#" ends the setting.
        for (const QString& mark : {u" #"_s, u"\t#"_s})
            if (const qsizetype c = trimmed.indexOf(mark); c >= 0 && section_ != Section::Prompt)
                trimmed = trimmed.left(c).trimmed();
        // Inside [prompt] the inline-comment strip above is skipped, so a header such as "[server]
        // # next" or "[server]#x" is cut back to its brackets here and still recognized.
        QString header = trimmed;
        if (const qsizetype c = header.indexOf(u']');
            c >= 0 && header.startsWith(u'[') && header.mid(c + 1).trimmed().startsWith(u'#'))
            header = header.left(c + 1);
        if (header.startsWith(u'[') && header.endsWith(u']')) {
            const QString name = header.mid(1, header.size() - 2).trimmed();
            // Inside the prompt, only the known headers end it: "[注意]" is prompt text.
            if (section_ != Section::Prompt || name == u"server" || name == u"prompt") {
                StartSection(number, name);
                return;
            }
        }
        // A line starting with "#" is dropped even inside [prompt], so a prompt line cannot begin
        // with "#".
        if (trimmed.startsWith(u'#')) return;
        if (section_ == Section::Prompt) {
            // Checks the untrimmed line, which is what is stored: indentation and any " #" text
            // inside the prompt stay as written.
            if (!FitsCodePage936(line))
                throw ConfigError(number,
                                  u"the prompt must be text that code page 936 (GBK) can carry"_s);
            promptLines_.append(line);
            return;
        }
        // Outside the prompt, blank lines and lines starting with ";" are comments too.
        if (trimmed.isEmpty() || trimmed.startsWith(u';')) return;
        const qsizetype eq = trimmed.indexOf(u'=');
        // eq at 0 means an empty name, as in "= 5"; eq of -1 means the line has no "=" at all.
        if (eq <= 0) throw ConfigError(number, u"expected name = value"_s);
        const QString name = trimmed.left(eq).trimmed();
        const QString value = trimmed.mid(eq + 1).trimmed();
        if (section_ == Section::Global)
            GlobalValue(number, name, value);
        else
            ServerValue(number, name, value);
    }

    void StartSection(int number, const QString& name) {
        // Checks the section being left first, so a broken [server] is reported at its own header
        // before the new section begins.
        FinishSection();
        if (name == u"server") {
            section_ = Section::Server;
            server_ = PendingServer{number, {}, {}};
        } else if (name == u"prompt") {
            // config_.prompt is set once an earlier [prompt] has been closed, even if that section
            // was empty.
            if (config_.prompt) throw ConfigError(number, u"a second [prompt] section"_s);
            section_ = Section::Prompt;
            promptLines_.clear();
        } else {
            throw ConfigError(number,
                              u"unknown section [%1] (known: [server], [prompt])"_s.arg(name));
        }
    }

    void GlobalValue(int number, const QString& name, const QString& value) {
        if (HasControlCharacter(value))
            throw ConfigError(number, u"%1 must not contain control characters"_s.arg(name));
        // A global name given twice is not refused: the later line's value replaces the earlier
        // one.
        if (name == u"listen") {
            if (!ParseListenAddress(value))
                throw ConfigError(number, u"listen must be HOST:PORT, such as 127.0.0.1:8930"_s);
            // listen is checked but stored as written, brackets included.
            config_.listen = value;
        } else if (name == u"min_version") {
            if (!IsDottedNumber(value))
                throw ConfigError(number, u"min_version must be dotted numbers, such as 2.1"_s);
            config_.minVersion = value;
        } else if (name == u"notice") {
            // notice keeps its line so that Run can point there when min_version is missing.
            config_.notice = value;
            noticeLine_ = number;
        } else {
            throw ConfigError(number,
                              u"unknown setting '%1' (before any section: listen, "
                              u"min_version, notice)"_s.arg(name));
        }
    }

    void ServerValue(int number, const QString& name, const QString& value) {
        // key_env is accepted alongside the six reply fields; it never reaches the reply itself,
        // only the key it names.
        const bool known =
            name == u"key_env" || std::find(std::begin(kFieldNames), std::end(kFieldNames), name) !=
                                      std::end(kFieldNames);
        if (!known)
            throw ConfigError(number,
                              u"unknown setting '%1' in [server] (name, endpoint, key, "
                              u"key_env, model, column5, column6)"_s.arg(name));
        // Unlike global settings, a name repeated within one [server] section is refused.
        if (server_.values.contains(name))
            throw ConfigError(number, u"'%1' given twice in this [server] section"_s.arg(name));
        server_.values.insert(name, value);
        server_.lines.insert(name, number);
    }

    void FinishSection() {
        if (section_ == Section::Prompt) {
            // Leading and trailing blank lines of the prompt are dropped; a [prompt] with no text
            // still yields an empty prompt rather than nullopt.
            config_.prompt = promptLines_.join(u'\n').trimmed();
        } else if (section_ == Section::Server) {
            config_.servers.append(FinishServer(server_));
        }
        section_ = Section::Global;
    }

    // Takes s by non-const reference because a key_env lookup writes the resolved key into it.
    ServerRow FinishServer(PendingServer& s) const {
        const auto require = [&](const QString& name) {
            // value() gives an empty string for a missing name, so "name =" and a missing name
            // line fail alike.
            if (s.values.value(name).isEmpty())
                throw ConfigError(s.headerLine, u"this [server] needs a non-empty %1="_s.arg(name));
        };
        require(u"name"_s);
        require(u"endpoint"_s);
        if (s.values.contains(u"key_env"_s)) {
            const int line = s.lines.value(u"key_env"_s);
            if (s.values.contains(u"key"_s))
                throw ConfigError(line, u"give either key= or key_env=, not both"_s);
            const QString variable = s.values.value(u"key_env"_s);
            const std::optional<QString> key = env_(variable);
            if (!key || key->isEmpty())
                throw ConfigError(line,
                                  u"environment variable %1 (key_env) is not set"_s.arg(variable));
            // The resolved key stands in for key= and takes key_env's line, so the later checks on
            // key report errors there.
            s.values.insert(u"key"_s, *key);
            s.lines.insert(u"key"_s, line);
        }
        QString fields[6];
        int lastFilled = -1;
        for (int i = 0; i < 6; ++i) {
            const QString name = QString::fromUtf16(kFieldNames[i]);
            fields[i] = s.values.value(name);
            // A field given nowhere is reported at the section header.
            const int line = s.lines.value(name, s.headerLine);
            // The reply format has no escape: these would cut the row or the table.
            if (HasControlCharacter(fields[i]))
                throw ConfigError(
                    line, u"%1 must not contain control characters (CR, LF, tab, …)"_s.arg(name));
            if (fields[i].contains(u'|'))
                throw ConfigError(line, u"%1 must not contain '|'"_s.arg(name));
            if (fields[i].contains(table::kPromptMarker))
                throw ConfigError(line, u"%1 must not contain [SystemPrompt]"_s.arg(name));
            if (!FitsCodePage936(fields[i]))
                throw ConfigError(
                    line, u"%1 must be text that code page 936 (GBK) can carry"_s.arg(name));
            // lastFilled ends as the highest index that has a value.
            if (!fields[i].isEmpty()) lastFilled = i;
        }
        // Fields are positional in the reply, so a gap is refused: with model= set and key= empty,
        // index 2 is empty below lastFilled 3 and the section fails. name and endpoint are already
        // required, so a gap can only start at key.
        for (int i = 0; i < lastFilled; ++i) {
            if (fields[i].isEmpty())
                throw ConfigError(
                    s.headerLine,
                    u"%1 is empty while a later field is set: an empty field would end "
                    u"the row early in the reply (fill it, or leave the later fields out)"_s.arg(
                        QString::fromUtf16(kFieldNames[i])));
        }
        return ServerRow{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    }

    // Kept by reference, so the lookup must outlive the parser, as it does in ParseHostConfig.
    const EnvLookup& env_;
    HostConfig config_;
    Section section_ = Section::Global;
    // Meaningful only while section_ is Server; StartSection replaces it at each [server] header.
    PendingServer server_;
    QStringList promptLines_;
    int noticeLine_ = 0;
};

}  // namespace

HostConfig ParseHostConfig(const QString& text, const EnvLookup& env) {
    return Parser(env).Run(text);
}

HostConfig LoadHostConfigFile(const QString& path, const EnvLookup& env) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(0, u"cannot read the file: %1"_s.arg(file.errorString()));
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(file.readAll());
    // Strict decoding: invalid UTF-8 is refused rather than replaced.
    if (decoder.hasError()) throw ConfigError(0, u"the file is not UTF-8 text"_s);
    return ParseHostConfig(text, env);
}

}  // namespace shb::host

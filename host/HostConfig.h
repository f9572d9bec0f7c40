// The operator's config file of the maker's web host.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace shb::host {

// One row of the server table, in the column order the program reads.
struct ServerRow {
    QString name;
    QString endpoint;  // may hold kSelfPlaceholder
    QString key;       // resolved from key_env when that was given; never logged
    QString model;
    QString column5;
    QString column6;
};

struct HostConfig {
    QString listen;      // "host:port"; empty when the file gives none
    QString minVersion;  // empty: no update notice
    QString notice;
    std::optional<QString> prompt;  // nullopt: the built-in DefaultHostPrompt
    QList<ServerRow> servers;
};

// Stands for "http://host:port" of the running host in endpoint values.
inline constexpr char kSelfPlaceholder[] = "{self}";

// A broken config file: the 1-based line and what is wrong there.
class ConfigError : public std::runtime_error {
  public:
    ConfigError(int line, const QString& problem)
        : std::runtime_error(problem.toStdString()), line_(line), problem_(problem) {}
    int Line() const { return line_; }
    const QString& Problem() const { return problem_; }

  private:
    int line_;
    QString problem_;
};

// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<QString>(const QString& name)>;
EnvLookup ProcessEnvironment();

// Parses the config text. Throws ConfigError.
HostConfig ParseHostConfig(const QString& text, const EnvLookup& env);

// Reads and parses a file. Throws ConfigError (line 0 when the file cannot be read).
HostConfig LoadHostConfigFile(const QString& path, const EnvLookup& env);

// True when code page 936 carries the text unchanged (the payload is GBK inside).
bool FitsCodePage936(const QString& text);

// "host:port" split; nullopt when malformed. IPv6 hosts come in brackets.
struct ListenAddress {
    QString host;  // without brackets
    int port = 0;
};
std::optional<ListenAddress> ParseListenAddress(const QString& text);

// The system prompt served when the file has no [prompt] section.
extern const QString DefaultHostPrompt;

}  // namespace shb::host

/*
 * Builds the body the configuration service sends a client. When the client is older than the
 * configured minimum version, the body is the update prefix plus a notice. Otherwise the server
 * rows become table text, which is joined with the prompt, encoded by EncodeServicePayload and put
 * after the config prefix.
 */
#include "ConfigService.h"

#include "codec/Mybas.h"
#include "codec/ServerTableFormat.h"

namespace shb::host {

using namespace Qt::StringLiterals;

const QString DefaultUpdateNotice = u"数绘宝有新版本了，请下载安装新版本后再使用。"_s;

QString TableText(const QList<ServerRow>& rows, const QString& selfUrl) {
    QList<QStringList> table;
    for (const ServerRow& row : rows) {
        QString endpoint = row.endpoint;
        // Only the endpoint column gets the host's own URL put in; names, keys and models are used
        // as they stand.
        endpoint.replace(QLatin1String(kSelfPlaceholder), selfUrl);
        table.append({row.name, endpoint, row.key, row.model, row.column5, row.column6});
    }
    return table::FormatServerTable(table);
}

namespace {

QList<int> VersionParts(const QString& text) {
    QList<int> parts;
    for (const QString& piece : text.trimmed().split(u'.')) {
        bool ok = false;
        const int n = piece.toInt(&ok);
        // One bad piece makes the whole text empty, i.e. version 0. "2.x", "-1" and "" all give no
        // parts.
        if (!ok || n < 0) return {};
        parts.append(n);
    }
    return parts;
}

}  // namespace

int CompareVersions(const QString& a, const QString& b) {
    const QList<int> x = VersionParts(a);
    const QList<int> y = VersionParts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int u = i < x.size() ? x[i] : 0;
        const int v = i < y.size() ? y[i] : 0;
        // Trace: "2.0" against "2.0.1" compares 2=2, 0=0, then 0<1, so the result is -1.
        if (u != v) return u < v ? -1 : 1;
    }
    return 0;
}

QString ConfigurationReply(const HostConfig& config, const QString& selfUrl,
                           const QString& clientVersion) {
    // An empty minVersion turns the check off. A client version that is not a dotted number counts
    // as 0, so any minimum above 0 asks it to update.
    if (!config.minVersion.isEmpty() && CompareVersions(clientVersion, config.minVersion) < 0)
        return table::kUpdatePrefix +
               (config.notice.isEmpty() ? DefaultUpdateNotice : config.notice);
    const QString decoded = table::JoinPayload(TableText(config.servers, selfUrl),
                                               config.prompt.value_or(DefaultHostPrompt));
    return table::kConfigPrefix + EncodeServicePayload(decoded);
}

}  // namespace shb::host

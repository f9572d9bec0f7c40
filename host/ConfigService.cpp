#include "ConfigService.h"

#include "codec/Mybas.h"

namespace shb::host {

using namespace Qt::StringLiterals;

const QString DefaultUpdateNotice = u"数绘宝有新版本了，请下载安装新版本后再使用。"_s;

QString TableText(const QList<ServerRow>& rows, const QString& selfUrl) {
    QString text;
    for (const ServerRow& row : rows) {
        QStringList fields{row.name, row.endpoint, row.key, row.model, row.column5, row.column6};
        fields[1].replace(QLatin1String(kSelfPlaceholder), selfUrl);
        // "a|b||" and not "a|b|||||": the program reads the first "||" as the row's end.
        while (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
        text += fields.join(u'|');
        text += u"||"_s;
    }
    return text;
}

namespace {

QList<int> VersionParts(const QString& text) {
    QList<int> parts;
    for (const QString& piece : text.trimmed().split(u'.')) {
        bool ok = false;
        const int n = piece.toInt(&ok);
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
        if (u != v) return u < v ? -1 : 1;
    }
    return 0;
}

QString ConfigurationReply(const HostConfig& config, const QString& selfUrl,
                           const QString& clientVersion) {
    if (!config.minVersion.isEmpty() && CompareVersions(clientVersion, config.minVersion) < 0)
        return u"NewVer:"_s + (config.notice.isEmpty() ? DefaultUpdateNotice : config.notice);
    QString decoded = TableText(config.servers, selfUrl);
    const QString prompt = config.prompt.value_or(DefaultHostPrompt);
    // An empty prompt is left out, so that the program falls back to its own.
    if (!prompt.isEmpty()) decoded += u"[SystemPrompt]"_s + prompt;
    return u"ZirvoAI:"_s + EncodeServicePayload(decoded);
}

}  // namespace shb::host

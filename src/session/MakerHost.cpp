#include "session/MakerHost.h"

namespace shb {

namespace {

const QString kHostApplication = QStringLiteral("Shuhuibao");
const QString kHostSection = QStringLiteral("Host");

// The host's own address line ("http://127.0.0.1:8930") and a pasted address
// with a trailing "/" name the same host as "127.0.0.1:8930".
QString PlainHost(const QString& value) {
    QString host = value.trimmed();
    const QString scheme = QStringLiteral("http://");
    if (host.startsWith(scheme, Qt::CaseInsensitive)) host.remove(0, scheme.size());
    while (host.endsWith(u'/')) host.chop(1);
    return host;
}

QString HttpUrl(const QString& host, const QString& pathAndQuery) {
    return QStringLiteral("http://") + host + pathAndQuery;
}

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A query value as it is, except the characters that cannot travel raw: they
// would make the whole URL invalid (a blank, "|", "{", a lone "%" …) or end the
// query ("#"). An escape already there ("%41") stays as typed.
QString QueryValue(const QString& value) {
    static const QString unsafe = QStringLiteral(" \"#<>\\^`{|}");
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A "%" counts as an escape only when two hex digits follow it.
        const bool escape = c == u'%' && i + 2 < value.size() && IsHexDigit(value[i + 1]) &&
                            IsHexDigit(value[i + 2]);
        if (c.unicode() < 32 || c.unicode() == 127 || unsafe.contains(c) ||
            (c == u'%' && !escape)) {
            // For example, "a b%zz" gives "a%20b%25zz": the blank is 32, hex 20, and the lone "%"
            // is 37, hex 25. Other characters, non-ASCII included, pass raw.
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

MakerHostChoice ChooseMakerHost(const QString& commandLineValue, const QString& environmentValue,
                                SettingsStore& settings) {
    for (const QString& value : {commandLineValue, environmentValue}) {
        const QString host = PlainHost(value);
        if (!host.isEmpty()) return {host, false};
    }
    const QString stored = PlainHost(settings.GetSetting(kHostApplication, kHostSection,
                                                         QStringLiteral("MakerHost"), QString()));
    // BuiltIn is true only here, when no source named a host.
    if (stored.isEmpty()) return {QLatin1String(kDefaultMakerHost), true};
    return {stored, false};
}

QString ResolveMakerHost(const QString& commandLineValue, const QString& environmentValue,
                         SettingsStore& settings) {
    return ChooseMakerHost(commandLineValue, environmentValue, settings).Host;
}

QString ResolveWeChatDomain(SettingsStore& settings) {
    // A blank stored value counts as none, so the default domain is used.
    const QString stored =
        settings
            .GetSetting(kHostApplication, kHostSection, QStringLiteral("WeChatDomain"), QString())
            .trimmed();
    // Link hosts arrive lower-cased from the view, so compare against a lower-case domain.
    return (stored.isEmpty() ? QLatin1String(kDefaultWeChatDomain) : stored).toLower();
}

QString ConfigurationUrl(const QString& makerHost, const QString& clientId, const QString& userKey,
                         const QString& timeText) {
    // timeText goes in as given, unlike the two escaped values.
    return HttpUrl(makerHost, QStringLiteral("/AI/Agent/?AG=Chart&PC=") + QueryValue(clientId) +
                                  QStringLiteral("&UK=") + QueryValue(userKey) +
                                  QStringLiteral("&TM=") + timeText + QStringLiteral("&V=2.0"));
}

QString ReferencePageUrl(const QString& makerHost, int styleIndex) {
    // The index is written as a plain number: 1 gives chart1.html.
    return HttpUrl(makerHost, QStringLiteral("/ai/chart/demo/chart%1.html").arg(styleIndex));
}

QString WelcomePageUrl(const QString& makerHost, const QString& clientId, const QString& userKey) {
    return HttpUrl(makerHost, QStringLiteral("/AI/Chart/Face?PC=") + QueryValue(clientId) +
                                  QStringLiteral("&UK=") + QueryValue(userKey));
}

QString ResultPictureUrl(const QString& makerHost) {
    return HttpUrl(makerHost, QStringLiteral("/AI/Chart/Face/ChartAI.png"));
}

}  // namespace shb

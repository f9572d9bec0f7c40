/*
 * Makes the Song-style CJK family names resolve to kSongFallback outside Windows, by two routes
 * that share the four names from SongNames. A fontconfig file with aliases is written to the cache
 * folder and named by FONTCONFIG_FILE; fontconfig only reads that variable, so this must happen
 * before the application object. Qt's substitution table is filled afterwards for widgets. The
 * written file still includes the system configuration, so existing settings keep applying.
 */
#include "platform/qt/CjkFonts.h"

#include <QDir>
#include <QFont>
#include <QSaveFile>
#include <QStandardPaths>

namespace shb::qtport {
namespace {

const QStringList& SongNames() {
    // Built once on first use; both the Chinese and the Latin spellings are listed, so a request
    // by either name is matched.
    static const QStringList names{QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                   QStringLiteral("新宋体"), QStringLiteral("NSimSun")};
    return names;
}

}  // namespace

QString FontconfigWithSongAlias(const QString& systemConfig) {
    QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
        "<fontconfig>\n");
    // Each name gets an alias that prefers kSongFallback.
    for (const QString& name : SongNames()) {
        text += QStringLiteral(
                    "  <alias binding=\"same\"><family>%1</family>"
                    "<prefer><family>%2</family></prefer></alias>\n")
                    .arg(name, QLatin1String(kSongFallback));
    }
    // The system file is included after the aliases; ignore_missing avoids an error when it is
    // absent, and escaping keeps characters such as & in the path from breaking the XML.
    text += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n</fontconfig>\n")
                .arg(systemConfig.toHtmlEscaped());
    return text;
}

QString PrepareSongFontAlias() {
#ifdef Q_OS_WIN
    return {};
#else
    // An existing setting wins: it is returned unchanged and no file is written.
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return qEnvironmentVariable("FONTCONFIG_FILE");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/shuhuibao");
    // Each failure returns empty and leaves FONTCONFIG_FILE unset, so fontconfig keeps the system
    // configuration.
    if (!QDir().mkpath(folder)) return {};
    const QString path = folder + QStringLiteral("/fonts.conf");
    // QSaveFile replaces fonts.conf only on commit, so a half-written file is never read.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(FontconfigWithSongAlias(QStringLiteral("/etc/fonts/fonts.conf")).toUtf8());
    if (!file.commit()) return {};
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    return path;
#endif
}

void InstallSongFontSubstitutions() {
#ifndef Q_OS_WIN
    // WenQuanYi Micro Hei is tried when kSongFallback is not installed.
    for (const QString& name : SongNames()) {
        QFont::insertSubstitutions(
            name, {QLatin1String(kSongFallback), QStringLiteral("WenQuanYi Micro Hei")});
    }
#endif
}

}  // namespace shb::qtport

/*
 * Sets Chinese for Qt and the web engine. Before the application object, it sets a Chinese default
 * locale when the system one is C and adds a Chromium --lang flag. After it, the qtbase and
 * qtwebengine catalogs for the default locale are loaded, first from beside the executable and
 * then from Qt's path.
 */
#include "platform/qt/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shb::qtport {

void PrepareChineseLanguage() {
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(
            QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    // Chromium takes its language from its own flags, not from Qt's locale.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // An existing --lang flag is kept; otherwise one is appended, after a space only when other
    // flags exist.
    if (!flags.contains("--lang=")) {
        flags.append(flags.isEmpty() ? "" : " ").append("--lang=zh-CN");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

void InstallQtTranslations(QCoreApplication& app) {
    // Default-constructed, so it is the default locale, Chinese when PrepareChineseLanguage set
    // it.
    const QLocale locale;
    const QString folders[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& catalog : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto* translator = new QTranslator(&app);
        bool loaded = false;
        for (const QString& folder : folders) {
            loaded = translator->load(locale, catalog, QStringLiteral("_"), folder);
            if (loaded) break;
        }
        if (loaded) {
            QCoreApplication::installTranslator(translator);
        } else {
            // No folder had this catalog, so the unused translator is not kept.
            delete translator;
        }
    }
}

}  // namespace shb::qtport

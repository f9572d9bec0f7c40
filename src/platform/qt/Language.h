// Qt's own texts (buttons, context menus, network errors) and the web view's
// (its menus, Chromium's error pages) in Chinese, like the program's own.
#pragma once

class QCoreApplication;

namespace shb::qtport {

// Before the application object: a C/POSIX locale reads as Chinese (the program
// is Chinese throughout), and the web view starts with Chinese as its language.
void PrepareChineseLanguage();

// After the application object: Qt's translations for the locale, from the
// program's own "translations" folder (a Windows deployment) or Qt's.
void InstallQtTranslations(QCoreApplication& app);

}  // namespace shb::qtport

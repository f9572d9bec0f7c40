// The three information menus: the About box, the free-use note and the
// custom-development window WX.
#pragma once

#include "platform/Ports.h"

#include <QString>

namespace shb {

// The About box's contact values: settings "Shuhuibao"/"About"/"Site",
// "Hotline" and "WeChat"; the site defaults to the maker's web host.
struct ContactDetails {
    QString Site;
    QString Hotline;
    QString WeChat;
};
ContactDetails LoadContactDetails(SettingsStore& settings, const QString& makerHost);

QString AboutText(const ContactDetails& contact);
QString FreeUseText();

void Menu_CopyRight_Click(Dialogs& dialogs, const ContactDetails& contact);
void Menu_Limit_Click(Dialogs& dialogs);
// Creates WX afresh and shows it modally; returns when it is closed.
void Menu_KaFa_Click();

}  // namespace shb

/*
 * Provides the texts and actions behind the three information menus. The About text is assembled
 * from contact values read from the settings store, with fallbacks. The About and free-use texts
 * are shown as information boxes through the Dialogs port, and the custom-development menu opens
 * the WX dialog modally.
 */
#include "window/InformationMenus.h"

#include "window/WX.h"

#include <QLabel>

namespace shb {
namespace {

// CR LF twice puts a blank line between the paragraphs of the message boxes.
const QString kBreak = QStringLiteral("\r\n\r\n");

// No contact number is known to the program unless the operator sets one.
const QString kAskTheWebsite = QStringLiteral("见公司网站");

}  // namespace

// Reads from application "Shuhuibao", section "About"; a missing Site falls back to makerHost, and
// a missing Hotline or WeChat falls back to kAskTheWebsite.
ContactDetails LoadContactDetails(SettingsStore& settings, const QString& makerHost) {
    const QString app = QStringLiteral("Shuhuibao");
    const QString section = QStringLiteral("About");
    return {settings.GetSetting(app, section, QStringLiteral("Site"), makerHost),
            settings.GetSetting(app, section, QStringLiteral("Hotline"), kAskTheWebsite),
            settings.GetSetting(app, section, QStringLiteral("WeChat"), kAskTheWebsite)};
}

QString AboutText(const ContactDetails& contact) {
    // Three labelled contact lines follow the maker line, each separated by kBreak.
    return QStringLiteral("本工具由数绘宝软件有限公司开发") + kBreak +
           QStringLiteral("公司网站：") + contact.Site + kBreak + QStringLiteral("客服热线：") +
           contact.Hotline + kBreak + QStringLiteral("客服微信：") + contact.WeChat;
}

QString FreeUseText() {
    return QStringLiteral("本工具服务端是通过API接入DeepSeek、豆包等国内主流大模型。") + kBreak +
           QStringLiteral("目前您可以免费使用，但是未来不排除停用免费版的可能。");
}

void Menu_CopyRight_Click(Dialogs& dialogs, const ContactDetails& contact) {
    dialogs.MsgBox(AboutText(contact), MsgIcon::Information, QStringLiteral("关于"));
}

void Menu_Limit_Click(Dialogs& dialogs) {
    dialogs.MsgBox(FreeUseText(), MsgIcon::Information, QStringLiteral("关于免费的说明"));
}

void Menu_KaFa_Click() {
    // WX is created on the stack with no parent and is destroyed when the function returns.
    WX wx;
    wx.setWindowTitle(QStringLiteral("人工智能 AI 工具软件定制开发"));
    wx.Lab()->setText(QStringLiteral("您需要什么样的 AI 功能？欢迎垂询！"));
    wx.exec();
}

}  // namespace shb

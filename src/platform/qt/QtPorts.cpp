/*
 * Qt implementations of the small ports: settings through QSettings, a modal message box, the
 * clock, the desktop shell, a PNG placed on the clipboard, and the program's folders and
 * environment. A QSettings object is opened for each single read or write, already inside the
 * section's group. SaveSetting, MsgBox, Open, OpenFolder and SetImage do nothing once IsEnding
 * reports the shared Lifetime ending.
 */
#include "platform/qt/QtPorts.h"

#include "platform/qt/Lifetime.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTime>
#include <QUrl>

#include <memory>

namespace shb::qtport {
namespace {

// On Windows the application is a subkey of the registry path, elsewhere it names an INI file. In
// both cases the section becomes a group, so callers pass bare keys.
std::unique_ptr<QSettings> OpenSettings(const QString& application, const QString& section) {
#ifdef Q_OS_WIN
    auto settings = std::make_unique<QSettings>(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + application,
        QSettings::NativeFormat);
#else
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("shuhuibao"), application);
#endif
    settings->beginGroup(section);
    return settings;
}

}  // namespace

QString QtSettingsStore::GetSetting(const QString& application, const QString& section,
                                    const QString& key, const QString& defaultValue) {
    if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return defaultValue;
    const auto settings = OpenSettings(application, section);
    const QVariant value = settings->value(key);
    // A missing key reads as an invalid value and yields the default.
    return value.isValid() ? value.toString() : defaultValue;
}

void QtSettingsStore::SaveSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& value) {
    if (IsEnding(lifetime_) || application.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    auto settings = OpenSettings(application, section);
    settings->setValue(key, value);
    settings->sync();
}

void QtDialogs::MsgBox(const QString& text, MsgIcon icon, const QString& title) {
    if (IsEnding(lifetime_)) return;
    // Any icon other than Critical shows as Information, and exec blocks until OK is pressed.
    QMessageBox box(icon == MsgIcon::Critical ? QMessageBox::Critical : QMessageBox::Information,
                    title, text, QMessageBox::Ok, owner_.data());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QDateTime QtClock::Now() {
    return QDateTime::currentDateTime();
}

float QtClock::SecondsSinceMidnight() {
    // Milliseconds since 00:00 divided by 1000, so 01:00:00.500 gives 3600.5.
    return static_cast<float>(QTime(0, 0).msecsTo(QTime::currentTime()) / 1000.0);
}

QUrl QtShell::UrlFor(const QString& fileOrUrl) {
    // "C:\..." is a path, not a URL with the scheme "c".
    static const QRegularExpression urlPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (urlPattern.match(fileOrUrl).hasMatch()) return QUrl(fileOrUrl);
    return QUrl::fromLocalFile(fileOrUrl);
}

void QtShell::Open(const QString& fileOrUrl) {
    if (IsEnding(lifetime_) || fileOrUrl.isEmpty()) return;
    QDesktopServices::openUrl(UrlFor(fileOrUrl));
}

void QtShell::OpenFolder(const QString& folder) {
    // Paths that are missing or are not folders are ignored, and backslashes are turned into
    // slashes before the file URL is built.
    if (IsEnding(lifetime_) || folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)));
}

bool QtClipboard::SetImage(const QByteArray& png) {
    if (IsEnding(lifetime_)) return false;
    const QImage image = QImage::fromData(png, "PNG");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A body that is empty or not PNG decodes to a null image, so the caller gets false and the
    // clipboard is left untouched.
    if (image.isNull() || clipboard == nullptr) return false;
    clipboard->setImage(image);
    return true;
}

QString QtProgramEnv::ProgramFolder() {
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

QString QtProgramEnv::DocumentsFolder() {
    return QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString QtProgramEnv::Environment(const QString& name) {
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

}  // namespace shb::qtport

/*
 * Saves a chart's PNG beside its chart file, builds the result page's two picture links and acts
 * on clicks on them. ShowChart records the chart and its picture in the session's Shown and saves
 * the picture. PictureLinks reads Shown to build the links. PictureLink_BeforeNavigate rebuilds
 * the expected URL from Shown and compares it with the clicked one, so a link only acts while its
 * chart is still the one shown.
 */
#include "chart/ChartPicture.h"

#include "chart/ChartFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

namespace shb {

namespace {

// Pseudo-hosts of the two links; like the chart link's marker they never
// leave the view.
const QString kCopyMarker = QStringLiteral("shb.picture.copy");
const QString kFolderMarker = QStringLiteral("shb.folder.open");

// Each link names the chart it was made for, so that a link of an earlier
// page (the view's history) does nothing for a later chart.
QUrl LinkUrl(const QString& marker, const QString& chartPath) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(marker);
    // Only the file name goes into the path: "C:\charts\a.html" gives "/a.html", so two charts
    // with the same name in different folders yield equal URLs.
    url.setPath(u'/' + QFileInfo(QDir::fromNativeSeparators(chartPath)).fileName());
    return url;
}

QString Link(const QString& marker, const QString& chartPath, const QString& caption,
             const QString& tip) {
    // The href is unquoted, so FullyEncoded is needed to keep blanks and non-ASCII letters
    // percent-encoded and out of the attribute.
    return QStringLiteral("<a href=") + LinkUrl(marker, chartPath).toString(QUrl::FullyEncoded) +
           QStringLiteral(" title=\"") + tip + QStringLiteral("\"><font color=#666666>") + caption +
           QStringLiteral("</font></a>");
}

// What the user can do about it, rather than the system's English text.
QString WhyNotWritten(const QFile& file, const QString& path, qint64 size) {
    const QString folder = QFileInfo(path).absolutePath();
    // Checked in order: lack of room first, then a read-only volume or unwritable folder; only
    // when neither applies does Qt's own error text come back.
    if (NoRoomFor(path, size)) return QStringLiteral("磁盘空间不足");
    if (QStorageInfo(folder).isReadOnly() || !QFileInfo(folder).isWritable())
        return QStringLiteral("文件夹不允许写入");
    return file.errorString();
}

}  // namespace

QString PicturePathFor(const QString& chartPath) {
    // The extension is cut only when the last dot lies after the last separator: "C:\a.b\chart"
    // keeps its name and becomes "C:\a.b\chart.png", while "d/x.html" becomes "d/x.png".
    const qsizetype dot = chartPath.lastIndexOf(u'.');
    const qsizetype slash = std::max(chartPath.lastIndexOf(u'/'), chartPath.lastIndexOf(u'\\'));
    return (dot > slash ? chartPath.left(dot) : chartPath) + QStringLiteral(".png");
}

QString SavePictureFile(const QString& path, const QByteArray& png) {
    QFile file(path);
    // NewOnly fails on an existing file, so an earlier picture of the same name is never
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QFileInfo there(path);
        // A dangling symbolic link reports exists() as false, hence the separate isSymLink test.
        if (there.exists() || there.isSymLink()) return QStringLiteral("同名的文件已经存在");
        return WhyNotWritten(file, path, png.size());
    }
    // Success needs every byte written and flushed, no error after close, and the size on disk
    // equal to the PNG's size.
    bool written = file.write(png) == png.size() && file.flush();
    file.close();
    written =
        written && file.error() == QFileDevice::NoError && QFileInfo(path).size() == png.size();
    if (written) return QString();
    const QString reason = WhyNotWritten(file, path, png.size());
    // Reached only after the open with NewOnly succeeded, so the file removed is always the one
    // this call created.
    QFile::remove(path);  // ours, created above: no half picture stays
    return reason;
}

QString ShowChart(SessionState& s, const QString& chartPath, const QByteArray& png) {
    // Shown is set even without a picture, so PictureLinks then returns nothing for this chart.
    s.Shown = {chartPath, png};
    if (png.isEmpty()) return QString();
    const QString reason = SavePictureFile(PicturePathFor(chartPath), png);
    if (reason.isEmpty()) return QString();
    // The reason may be system text, so it is escaped before it goes into the page's HTML.
    return QStringLiteral("<font color=#c0504d>统计图的图片没能保存（") + reason.toHtmlEscaped() +
           QStringLiteral("），统计图本身已经保存好了。</font>");
}

QString PictureLinks(const SessionState& s) {
    if (s.Shown.Path.isEmpty() || s.Shown.Picture.isEmpty()) return QString();
    return Link(kCopyMarker, s.Shown.Path, QStringLiteral("复制图片"),
                QStringLiteral("复制后可以直接粘贴到 Word、PowerPoint 或微信里")) +
           QStringLiteral("　　") +
           Link(kFolderMarker, s.Shown.Path, QStringLiteral("打开图表文件夹"),
                QStringLiteral("统计图和它的图片都在这个文件夹里"));
}

bool PictureLink_BeforeNavigate(const SessionState& s, const Ports& p, const QString& url,
                                bool userStarted) {
    const bool copy = url.contains(kCopyMarker, Qt::CaseInsensitive);
    const bool folder = url.contains(kFolderMarker, Qt::CaseInsensitive);
    if (!copy && !folder) return false;
    // A marker URL is reported as handled even when it is not acted on, so the caller still
    // cancels navigations the page started itself.
    if (!userStarted || s.Shown.Path.isEmpty() || s.Shown.Picture.isEmpty()) return true;
    const QUrl clicked(url, QUrl::StrictMode);
    if (copy && clicked == LinkUrl(kCopyMarker, s.Shown.Path)) {
        // Without a clipboard port the click is swallowed and nothing is copied.
        if (p.clipboard != nullptr) p.clipboard->SetImage(s.Shown.Picture);
    } else if (folder && clicked == LinkUrl(kFolderMarker, s.Shown.Path)) {
        p.shell->OpenFolder(QDir::toNativeSeparators(
            QFileInfo(QDir::fromNativeSeparators(s.Shown.Path)).absolutePath()));
    }
    return true;
}

}  // namespace shb

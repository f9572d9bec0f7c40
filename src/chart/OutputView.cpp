#include "chart/OutputView.h"

#include "chart/AnswerCheck.h"
#include "chart/ChartFiles.h"
#include "chart/ChartPicture.h"
#include "chart/ChartTrial.h"
#include "session/MakerHost.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <exception>

namespace shb {

namespace {

const QString kLinkMarker = QStringLiteral("shb.file.path/");
const QString kPageHead = QStringLiteral("<html><body><br><center>");
constexpr int kBlankPageEventRounds = 6;

// Blanks, non-ASCII letters and backslashes survive the view's URL handling
// only percent-encoded; "/" is kept so the link still reads as a path.
QString EncodePathPart(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part, QByteArrayLiteral("/")));
}

bool HasDrive(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':' &&
           (path[2] == u'\\' || path[2] == u'/');
}

constexpr Qt::CaseSensitivity kFileNameCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

QString CleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
}

// Only a chart file may be opened through a link: the page shows model output,
// and a link there must not start any other program or file.
bool IsChartFile(const SessionState& s, const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0))) return false;
    if (!path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) return false;
    const QString file = CleanAbsolute(path);
    const QString folder = CleanAbsolute(ChartFolder(s));
    return QFileInfo(file).path().compare(folder, kFileNameCase) == 0;
}

bool IsWeChatUrl(const SessionState& s, const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return false;
    QString domain = s.Settings.WeChatDomain.toLower();
    if (domain.isEmpty()) domain = QString::fromLatin1(kDefaultWeChatDomain);
    const QString host = parsed.host();
    return host == domain || host.endsWith(u'.' + domain);
}

QString ChartLink(const QString& path, const QString& caption) {
    return QStringLiteral("<a href=http://") + LinkTargetForPath(path) +
           QStringLiteral(" ><font color=#666666>") + caption + QStringLiteral("</font></a>");
}

QString ResultPage(const SessionState& s, const QString& path, const QStringList& notes) {
    QString page = kPageHead + QStringLiteral("<img src=") +
                   ResultPictureUrl(s.Settings.MakerHost) +
                   QStringLiteral(" width=220 border=0 ><br><br>") +
                   ChartLink(path, QStringLiteral("已经为您生成了统计图，点击这里查看"));
    if (const QString links = PictureLinks(s); !links.isEmpty())
        page += QStringLiteral("<br><br>") + links;
    for (const QString& note : notes) page += QStringLiteral("<br><br>") + note;
    return page;
}

// A repair that brought no chart (a notice, a text): the first chart is still
// there to look at.
QString UnrepairedLine(const ChartRound& round) {
    if (!round.Repairing || round.BrokenPath.isEmpty()) return QString();
    return QStringLiteral("<br><br>　　") + UnrepairedNote(round) + QStringLiteral("<br><br>　　") +
           ChartLink(round.BrokenPath, QStringLiteral("点击这里查看第一次生成的统计图"));
}

}  // namespace

QString LinkTargetForPath(const QString& path) {
    if (HasDrive(path)) return path.left(1) + kLinkMarker + EncodePathPart(path.mid(3));
    // "shb.file.path" + "/home/…": the marker takes the path's leading "/".
    if (path.startsWith(u'/')) return kLinkMarker.chopped(1) + EncodePathPart(path);
    return kLinkMarker + EncodePathPart(path);  // a network path "\\server\share\…"
}

QString PathFromLink(const QString& url) {
    const qsizetype marker = url.indexOf(kLinkMarker, 0, Qt::CaseInsensitive);
    if (marker < 0) return QString();
    QString host = url.left(marker);
    const QString scheme = QStringLiteral("http://");
    if (host.startsWith(scheme, Qt::CaseInsensitive)) host.remove(0, scheme.size());
    const QString rest = QUrl::fromPercentEncoding(url.mid(marker + kLinkMarker.size()).toUtf8());
    if (host.isEmpty()) return rest.startsWith(QStringLiteral("\\\\")) ? rest : u'/' + rest;
    if (host.size() == 1 && host[0].isLetter() && host[0].unicode() < 128)
        return host + QStringLiteral(":\\") + rest;
    return QString();  // the marker somewhere else than our links put it
}

namespace {

// Writes the page over a blank one; a page made of server text may run no
// script and load nothing.
void Show(const Ports& p, const QString& page, PageOrigin origin) {
    p.view->Navigate(QStringLiteral("about:blank"));
    for (int i = 0; i < kBlankPageEventRounds; ++i) p.window->DoEvents();
    p.view->WritePage(page, origin);
}

// A text without a chart, shown as it came, under the length warning when cut.
void ShowText(SessionState& s, const Ports& p, const QString& text, bool truncated) {
    QString page = kPageHead;
    if (truncated) page += LengthLimitNote() + QStringLiteral("<br><br>");
    Show(p, page + text + UnrepairedLine(s.Round), PageOrigin::Server);
}

}  // namespace

void PresentAnswer(SessionState& s, const Ports& p, const QString& text, const AnswerFacts& facts) {
    s.Shown = {};  // the page goes, and its links with it
    const QString answer = WithoutReasoning(text);
    if (!answer.contains(QStringLiteral("<canvas"))) {
        ShowText(s, p, text, facts.Truncated);
        return;
    }
    const StoredChart chart = StoreChartFile(s, p, answer);
    if (!chart.Stored) {
        Show(p, kPageHead + QStringLiteral("保存文件时失败！"), PageOrigin::Program);
        return;
    }
    const QString path = QDir::toNativeSeparators(chart.Path);
    const TriedChart tried = TryStoredChart(s, p, path);
    const QStringList& faults = tried.Faults;
    if (!faults.isEmpty() && s.Round.RepairAllowed) {
        // The command asks for the repair next; nobody is shown a chart that
        // does not display.
        s.Round.RepairDue = true;
        s.Round.BrokenPath = path;
        s.Round.BrokenFaults = faults;
        return;
    }
    QStringList notes = ResultPageNotes(s, facts, ChartFileContent(answer));
    if (const QString trial = TrialNote(s.Round, tried); !trial.isEmpty()) notes.prepend(trial);
    if (const QString picture = ShowChart(s, path, tried.Picture); !picture.isEmpty())
        notes.prepend(picture);
    p.shell->Open(path);
    Show(p, ResultPage(s, path, notes), PageOrigin::Program);
}

void PresentNotice(SessionState& s, const Ports& p, const QString& notice) {
    s.Shown = {};
    ShowText(s, p, notice, false);
}

void WebOutput_BeforeNavigate2(SessionState& s, const Ports& p, const QString& url, bool& cancel,
                               bool userStarted) {
    try {
        if (IsWeChatUrl(s, url)) {
            cancel = true;
            if (userStarted) p.shell->Open(url);
            return;
        }
        if (PictureLink_BeforeNavigate(s, p, url, userStarted)) {
            cancel = true;
            return;
        }
        if (url.contains(kLinkMarker, Qt::CaseInsensitive)) {
            cancel = true;
            const QString path = PathFromLink(url);
            if (userStarted && IsChartFile(s, path)) p.shell->Open(QDir::toNativeSeparators(path));
        }
    } catch (const std::exception&) {
        // The shell's failures are not examined; the view keeps its page.
    }
}

}  // namespace shb

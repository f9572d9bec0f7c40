/*
 * Turns the renderer's trial of a stored chart into short fault items and the result page's HTML
 * lines. TryStoredChart shows the checking caption while the renderer runs, then restores the
 * caption and reduces the ChartTrial through FaultsOf. TrialNote and UnrepairedNote word the
 * outcome according to the round's repair state and the faults it recorded.
 */
#include "chart/ChartTrial.h"

namespace shb {

namespace {

constexpr int kErrorsNamed = 3;
constexpr int kErrorLength = 200;

constexpr int kFaultsShown = 2;

// The first faults, escaped, in one sentence: the page has one line for them.
QString FaultsForPage(const QStringList& faults) {
    // Three faults a, b, c become "a；b" followed by 等; escaping comes last, so text from scripts
    // cannot form markup.
    QString text = faults.mid(0, kFaultsShown).join(QStringLiteral("；"));
    if (faults.size() > kFaultsShown) text += u'等';
    return text.toHtmlEscaped();
}

QString Warning(const QString& html) {
    return QStringLiteral("<font color=#c0504d>") + html + QStringLiteral("</font>");
}

QString Shortened(const QString& text) {
    const QString line = text.simplified();
    // simplified() folds line breaks and runs of blanks into single spaces; a 250-character error
    // keeps its first 200 and gains an ellipsis.
    return line.size() <= kErrorLength ? line : line.left(kErrorLength) + u'…';
}

}  // namespace

QStringList FaultsOf(const ChartTrial& trial) {
    QStringList faults;
    // A trial that did not complete or gave up yields no faults, so it never triggers a repair.
    if (!trial.Completed || trial.GaveUp) return faults;
    for (const QString& url : trial.FailedScripts)
        faults << QStringLiteral("引用的外部脚本无法加载：") + url;
    // Every failed script is listed, but only the first three console errors.
    for (const QString& error : trial.ScriptErrors.mid(0, kErrorsNamed))
        faults << QStringLiteral("脚本错误：") + Shortened(error);
    if (!trial.Drawn) faults << QStringLiteral("画布是空的");
    return faults;
}

bool ChartSettingOn(const Ports& p, const QString& key) {
    // The default "1" makes a missing setting count as on.
    const QString value = p.settings
                              ->GetSetting(QStringLiteral("Shuhuibao"), QStringLiteral("Chart"),
                                           key, QStringLiteral("1"))
                              .trimmed()
                              .toLower();
    return value != u"0" && value != u"false" && value != u"off" && value != u"no";
}

TriedChart TryStoredChart(const SessionState& s, const Ports& p, const QString& path) {
    // Without a renderer the result has no faults, no picture and GaveUp false, so TrialNote adds
    // nothing.
    if (p.renderer == nullptr) return {};
    p.window->SetBannerCaption(kCheckingCaption);
    ChartTrial trial = p.renderer->TryChart(path, ChartSettingOn(p, QStringLiteral("SavePicture")));
    p.window->SetBannerCaption(s.Round.Repairing ? kRepairingCaption : kBusyCaption);
    // The picture is kept only for a chart that drew; GaveUp needs a completed trial as well.
    return {FaultsOf(trial), trial.Drawn ? std::move(trial.Picture) : QByteArray(),
            trial.Completed && trial.GaveUp};
}

QString TrialNote(const ChartRound& round, const TriedChart& tried) {
    const QStringList& faults = tried.Faults;
    // Checked in order: a repair that left no faults, then an unfinished check, then nothing to
    // say, and only then the faults.
    if (round.Repairing && faults.isEmpty()) {
        return QStringLiteral("<font color=#666666>第一次生成的统计图未能正常显示（") +
               FaultsForPage(round.BrokenFaults) + QStringLiteral("），已自动修复。</font>");
    }
    if (faults.isEmpty() && tried.GaveUp) {
        return QStringLiteral(
            "<font color=#666666>这张统计图的页面很大，程序没能在规定时间内检查完它能否正常显示。"
            "</font>");
    }
    if (faults.isEmpty()) return QString();
    QString line = QStringLiteral("这张统计图可能无法正常显示：") + FaultsForPage(faults) + u'。';
    if (round.Repairing) line += QStringLiteral("自动修复了一次，仍未成功。");
    return Warning(line + QStringLiteral("可以点击“提交修改要求”，请 AI 修改。"));
}

QString UnrepairedNote(const ChartRound& round) {
    return Warning(QStringLiteral("第一次生成的统计图未能正常显示（") +
                   FaultsForPage(round.BrokenFaults) +
                   QStringLiteral("），自动修复没有得到新的统计图。"));
}

}  // namespace shb

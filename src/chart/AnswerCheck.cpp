#include "chart/AnswerCheck.h"

#include "config/SessionState.h"

namespace shb {

namespace {

QString Warning(const QString& text) {
    return QStringLiteral("<font color=#c0504d>") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

}  // namespace

QString ChartFileContent(const QString& answer) {
    const qsizetype first = answer.indexOf(u'<');
    const QString content = first > 0 ? answer.mid(first) : answer;
    const QString end = QStringLiteral("</html>");
    const qsizetype last = content.lastIndexOf(end, -1, Qt::CaseInsensitive);
    return last < 0 ? content : content.left(last + end.size());
}

QStringList ResultPageNotes(const SessionState& s, const AnswerFacts& facts, const QString& chart) {
    QStringList notes;
    if (facts.Truncated) {
        notes << Warning(QStringLiteral("回答达到了模型的长度上限，统计图可能不完整。"
                                        "可以减少数据项后重新绘制，或输入“请接着写完”再点“提交修改要求”。"));
    }
    Q_UNUSED(s);
    Q_UNUSED(chart);
    return notes;
}

}  // namespace shb

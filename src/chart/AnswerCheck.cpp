#include "chart/AnswerCheck.h"

namespace shb {

QString ChartFileContent(const QString& answer) {
    const qsizetype first = answer.indexOf(u'<');
    const QString content = first > 0 ? answer.mid(first) : answer;
    const QString end = QStringLiteral("</html>");
    const qsizetype last = content.lastIndexOf(end, -1, Qt::CaseInsensitive);
    return last < 0 ? content : content.left(last + end.size());
}

}  // namespace shb

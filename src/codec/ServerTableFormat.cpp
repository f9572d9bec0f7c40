#include "codec/ServerTableFormat.h"

namespace shb::table {

QString FormatServerTable(const QList<QStringList>& rows) {
    QString text;
    for (QStringList fields : rows) {
        while (!fields.isEmpty() && fields.last().isEmpty()) fields.removeLast();
        text += fields.join(u'|');
        text += kRowTerminator;
    }
    return text;
}

QList<QStringList> ParseServerTable(const QString& tableText, qsizetype maxRows) {
    QStringList pieces = tableText.split(kRowTerminator);
    pieces.removeLast();
    const qsizetype rows = std::min(pieces.size(), maxRows);
    QList<QStringList> table;
    table.reserve(rows);
    for (qsizetype r = 0; r < rows; ++r) {
        // Fields after the sixth have no column; they are dropped.
        QStringList fields = pieces[r].split(u'|');
        fields.resize(kColumns);
        table.append(std::move(fields));
    }
    return table;
}

Payload SplitPayload(const QString& decoded) {
    const qsizetype marker = decoded.indexOf(kPromptMarker);
    if (marker > 0) return {decoded.left(marker), decoded.mid(marker + kPromptMarker.size())};
    return {decoded, std::nullopt};
}

QString JoinPayload(const QString& tableText, const QString& prompt) {
    // An empty prompt is left out, so that the program falls back to its own.
    return prompt.isEmpty() ? tableText : tableText + kPromptMarker + prompt;
}

}  // namespace shb::table

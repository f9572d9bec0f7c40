// The configuration reply's wire format, written by the maker's host and read
// by the program: "ZirvoAI:" + encoded payload, or "NewVer:" + notice. The
// decoded payload is rows of "|"-separated fields, each row ended by "||",
// optionally followed by "[SystemPrompt]" and the prompt. The grammar has no
// escape, so a field may hold neither "|" nor the prompt marker.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shb::table {

inline const QString kConfigPrefix = QStringLiteral("ZirvoAI:");
inline const QString kUpdatePrefix = QStringLiteral("NewVer:");
inline const QString kPromptMarker = QStringLiteral("[SystemPrompt]");
inline const QString kRowTerminator = QStringLiteral("||");
inline constexpr qsizetype kColumns = 6;

// Rows of up to six fields. Trailing empty fields are left out ("a|b||", not
// "a|b|||||"), since the reader ends a row at the first "||".
QString FormatServerTable(const QList<QStringList>& rows);

// The rows before each "||", each cut or padded to six fields; whatever follows
// the last "||" is ignored. At most maxRows rows are read.
QList<QStringList> ParseServerTable(const QString& tableText, qsizetype maxRows);

struct Payload {
    QString tableText;
    std::optional<QString> prompt;  // nullopt: no marker (or one at the very start)
};
// Splits a decoded payload at its first prompt marker. A marker at the very
// start counts as none and stays in the table text.
Payload SplitPayload(const QString& decoded);
QString JoinPayload(const QString& tableText, const QString& prompt);

}  // namespace shb::table

// What the result page says about a stored chart beyond its link.
#pragma once

#include <QString>
#include <QStringList>

namespace shb {

struct SessionState;

// What the response handling learnt about an answer besides its text.
struct AnswerFacts {
    bool Truncated = false;  // the model stopped at its length limit
};

// The chart file's text: from the first "<" to the end of the HTML document
// (after the last "</html>", any case) when there is one, so that a closing
// code fence or an explanation after the page stays out of the file.
QString ChartFileContent(const QString& answer);

// The lines the result page shows under its link, as HTML fragments.
// Add further checks here.
QStringList ResultPageNotes(const SessionState& s, const AnswerFacts& facts, const QString& chart);

}  // namespace shb

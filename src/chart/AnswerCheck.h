// What the result page says about a stored chart beyond its link: a cut-off
// answer, and whether the figures drawn are the figures the user typed.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace shb {

struct SessionState;

// What the response handling learnt about an answer besides its text.
struct AnswerFacts {
    bool Truncated = false;  // the model stopped at its length limit
};

// The answer without a reasoning block that opens it ("<think>…</think>" and
// the blanks after it): several models think aloud before the page, and the
// reasoning is no part of the chart. An unclosed block holds all that follows
// but a whole HTML document after it; with none, the result is empty.
QString WithoutReasoning(const QString& answer);

// The chart file's text: from the first "<" to the end of the HTML document
// (after the last "</html>", any case) when there is one, so that a closing
// code fence or an explanation after the page stays out of the file.
QString ChartFileContent(const QString& answer);

// The figures the chart draws (its chart-data block, else the data arrays of
// its scripts), each as a plain number, and whether any were found.
struct DrawnFigures {
    bool Found = false;
    std::vector<double> Values;
    QString Text;                // text of the data (labels, title …), to find typed figures in
    std::vector<double> Scales;  // 1 and every scale the chart states for its values (万 …)
};
DrawnFigures ReadDrawnFigures(const QString& chart);

// One line comparing the figures the user typed with the figures drawn, or
// empty when there is nothing sure to say. typed: the inputs of the
// conversation, first the ask; with follow-ups only drawn figures that were
// never typed are told (a figure may have been changed or removed on purpose).
QString FiguresLine(const QStringList& typed, const QString& chart);

// The warning for an answer cut at the model's length limit, as an HTML fragment:
// the same words above a text answer as under a stored chart.
QString LengthLimitNote();

// The lines the result page shows under its link, as HTML fragments.
// Add further checks here.
QStringList ResultPageNotes(const SessionState& s, const AnswerFacts& facts, const QString& chart);

}  // namespace shb

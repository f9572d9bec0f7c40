// What is stored of a chart answer.
#pragma once

#include <QString>

namespace shb {

// The chart file's text: from the first "<" to the end of the HTML document
// (after the last "</html>", any case) when there is one, so that a closing
// code fence or an explanation after the page stays out of the file.
QString ChartFileContent(const QString& answer);

}  // namespace shb

// The extraction cases kept as JSON Lines (tests/host/data/extract_cases.jsonl):
// what a user types and the data a careful person would draw from it.
#pragma once

#include "ChartData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>

namespace shb::host::test {

struct ExpectedSeries {
    std::optional<QString> name;  // nullopt: any name
    QList<double> values;
};

struct ExtractCase {
    std::string id;
    QString type;
    QString text;
    QStringList labels;
    QList<ExpectedSeries> series;
    std::optional<QString> unit;      // nullopt: not checked
    std::optional<QString> title;     // the title must contain it
    std::optional<QString> subtitle;  // the subtitle must contain it
    // A follow-up typed after the chart of the text: the labels and series are then those of
    // the chart after it, of type typeAfter.
    std::optional<QString> followUp;
    QString typeAfter;
};

// The cases of one file; a line that is no case makes the whole read fail (nullopt).
std::optional<QList<ExtractCase>> ReadCases(const QString& path, QString* error = nullptr);

// Empty when the data matches the case, else what differs, one point a line.
QString Mismatch(const ExtractCase& c, const ChartData& d);

// The corpus file in the source tree.
QString CorpusPath();
// The follow-up corpus beside it.
QString FollowUpCorpusPath();

// The cases of a corpus file, plus those of the file named by the environment variable
// when set (a batch under trial, or the open list of asks not read right yet), named
// "trial_…" beside the corpus ones.
QList<ExtractCase> CorpusWithTrials(const QString& path, const char* trialVariable);
void PrintTo(const ExtractCase& c, std::ostream* os);
// A case's id as a test name.
std::string CaseTestName(const std::string& id);

}  // namespace shb::host::test

/*
 * Loads chart-extraction test cases from JSON Lines files and compares a produced ChartData with a
 * case's expectations. ReadCases turns each non-blank line into an ExtractCase through CaseFrom,
 * and stops at the first line that is not a valid case. CorpusWithTrials reads the main corpus
 * plus an optional extra file named by an environment variable, and prefixes the extra cases' ids
 * with "trial_". Mismatch returns an empty string when everything matches, and otherwise one line
 * per difference. PrintTo and CaseTestName give the cases readable names in googletest output.
 */
#include "CaseCorpus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

namespace shb::host::test {

using namespace Qt::StringLiterals;

namespace {

// Absent keys and non-string values such as numbers or null both give nullopt, so an optional
// expectation is only checked when the JSON gives it as text.
std::optional<QString> OptionalText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

// Missing fields fall back: type becomes "bar", type_after becomes the case's type, and text
// becomes empty. Labels that are not strings become empty strings, and values that are not numbers
// become 0.
std::optional<ExtractCase> CaseFrom(const QJsonObject& o) {
    ExtractCase c;
    c.id = o.value(u"id"_s).toString().toStdString();
    c.type = o.value(u"type"_s).toString(u"bar"_s);
    c.text = o.value(u"text"_s).toString();
    for (const QJsonValue& l : o.value(u"labels"_s).toArray()) c.labels.append(l.toString());
    for (const QJsonValue& s : o.value(u"series"_s).toArray()) {
        ExpectedSeries e;
        e.name = OptionalText(s.toObject(), u"name"_s);
        for (const QJsonValue& v : s.toObject().value(u"values"_s).toArray())
            e.values.append(v.toDouble());
        c.series.append(e);
    }
    c.unit = OptionalText(o, u"unit"_s);
    c.title = OptionalText(o, u"title"_s);
    c.subtitle = OptionalText(o, u"subtitle"_s);
    c.followUp = OptionalText(o, u"followup"_s);
    c.typeAfter = o.value(u"type_after"_s).toString(c.type);
    // A text with nothing to chart has no labels and no series.
    if (c.id.empty() || (c.series.isEmpty() && !c.labels.isEmpty())) return std::nullopt;
    // Reached even when both labels and series are empty, which is the nothing-to-chart case;
    // series without labels are accepted as well.
    return c;
}

// Relative tolerance with a floor of 1. Near zero the bound is an absolute 1e-9, so 0 and 5e-10
// match; for values around 1e6 the allowed gap grows to 1e-3.
bool SameValue(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// Uses 12 significant digits, so 0.1+0.2 prints as 0.3.
QString Numbers(const QList<double>& values) {
    QStringList parts;
    for (const double v : values) parts.append(QString::number(v, 'g', 12));
    return parts.join(u", "_s);
}

}  // namespace

// One bad line discards every case read so far and reports path:line. Blank lines still advance
// lineNumber, so the reported number is the file's own line. Text that is not valid JSON yields a
// non-object document and is reported the same way.
std::optional<QList<ExtractCase>> ReadCases(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = u"cannot open "_s + path;
        return std::nullopt;
    }
    QList<ExtractCase> cases;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty()) continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        const std::optional<ExtractCase> c = doc.isObject() ? CaseFrom(doc.object()) : std::nullopt;
        if (!c) {
            if (error) *error = u"%1:%2: not a case"_s.arg(path).arg(lineNumber);
            return std::nullopt;
        }
        cases.append(*c);
    }
    return cases;
}

// Labels, series count and unit must match exactly. A series name is checked only where the case
// gives one, and title and subtitle need only contain the expected text. Values are compared for
// the series both sides have, so a count mismatch still reports details for the common prefix.
QString Mismatch(const ExtractCase& c, const ChartData& d) {
    QStringList out;
    if (d.labels != c.labels)
        out.append(
            u"labels: want [%1] got [%2]"_s.arg(c.labels.join(u", "_s), d.labels.join(u", "_s)));
    if (d.series.size() != c.series.size()) {
        QStringList names;
        for (const Series& s : d.series)
            names.append(s.name + u" ["_s + Numbers(s.values) + u"]"_s);
        out.append(u"series: want %1 got %2: %3"_s.arg(c.series.size())
                       .arg(d.series.size())
                       .arg(names.join(u"; "_s)));
    }
    for (qsizetype i = 0; i < std::min(d.series.size(), c.series.size()); ++i) {
        const ExpectedSeries& want = c.series[i];
        const Series& got = d.series[i];
        if (want.name && *want.name != got.name)
            out.append(u"series %1 name: want %2 got %3"_s.arg(i).arg(*want.name, got.name));
        bool same = want.values.size() == got.values.size();
        for (qsizetype k = 0; same && k < want.values.size(); ++k)
            same = SameValue(want.values[k], got.values[k]);
        if (!same)
            out.append(u"series %1 values: want [%2] got [%3]"_s.arg(i).arg(Numbers(want.values),
                                                                            Numbers(got.values)));
    }
    if (c.unit && *c.unit != d.unit)
        out.append(u"unit: want \"%1\" got \"%2\""_s.arg(*c.unit, d.unit));
    if (c.title && !d.title.contains(*c.title))
        out.append(u"title: want \"%1\" in \"%2\""_s.arg(*c.title, d.title));
    if (c.subtitle && !d.subtitle.contains(*c.subtitle))
        out.append(u"subtitle: want \"%1\" in \"%2\""_s.arg(*c.subtitle, d.subtitle));
    return out.join(u'\n');
}

// SHB_SOURCE_DIR is pasted in as a string literal, so the path is fixed at build time.
QString CorpusPath() {
    return QStringLiteral(SHB_SOURCE_DIR "/tests/host/data/extract_cases.jsonl");
}

QString FollowUpCorpusPath() {
    return QStringLiteral(SHB_SOURCE_DIR "/tests/host/data/followup_cases.jsonl");
}

// A file that cannot be read is recorded as a non-fatal googletest failure and contributes no
// cases, so cases from the other file still run. Only files whose path differs from path get the
// "trial_" prefix. If the variable names the main file itself, that file is read twice with
// unprefixed ids.
QList<ExtractCase> CorpusWithTrials(const QString& path, const char* trialVariable) {
    QList<ExtractCase> cases;
    QStringList paths{path};
    if (const QString extra = qEnvironmentVariable(trialVariable); !extra.isEmpty())
        paths.append(extra);
    for (const QString& p : paths) {
        QString error;
        const std::optional<QList<ExtractCase>> read = ReadCases(p, &error);
        if (!read) ADD_FAILURE() << error.toStdString();
        for (ExtractCase c : read.value_or(QList<ExtractCase>{})) {
            if (p != path) c.id = "trial_" + c.id;
            cases.append(c);
        }
    }
    return cases;
}

// Googletest finds this by argument-dependent lookup, so messages show the case id instead of a
// byte dump.
void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.id;
}

// Googletest parameter names allow only letters, digits and underscores, so every other byte
// becomes '_'. For example, "bar-2.a" becomes "bar_2_a", and a multi-byte UTF-8 character becomes
// one '_' per byte.
std::string CaseTestName(const std::string& id) {
    std::string name;
    for (const char ch : id) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

}  // namespace shb::host::test

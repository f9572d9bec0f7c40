// Final touches on the data read, whatever reader read it.
#pragma once

#include "ChartData.h"

#include <QString>
#include <QStringList>

namespace shb::host::engine {

// Series become labels and labels series.
ChartData Transposed(const ChartData& d);
// How many characters two names as long as each other differ in ("一班"/"二班": 1).
qsizetype CharsApart(QStringView a, QStringView b);
// "系列2": a series a table gave no name.
bool Unnamed(const Series& s);
// "销售额", "人均收入", "最低温": what is measured, as opposed to what it is measured of.
bool IsMeasureName(const QString& name);

// Periods run along the axis: when every series is named by a period ("2021年", "Q1")
// and the labels are not periods, the chart is turned around. In a bar or pie chart two or
// three periods over the items read stay series (the type is empty when not known).
void PutPeriodsOnAxis(ChartData& d, const QString& type);
// In a bar or pie chart, two or three periods compared ("今年/去年", "上月/本月", "上午/下午")
// over items are series, like states; a line chart keeps them on the axis.
void ComparedPeriodsInSeries(ChartData& d);
// States of one thing (改版前/改版后, 计划/实际, 男/女) as series, not labels.
void PutStatesInSeries(ChartData& d);
// Heads that open their sentences ("我们：…；竞品：…"), fewer than their items, as series.
void PutSentenceHeadsInSeries(ChartData& d, const QString& text);
// "新房和二手房…：北京新房1200套、二手房8600套": the first series' name out of the labels.
void SharedEndNamesFirstSeries(ChartData& d, const QString& text);
// "一班语文、数学…，二班…": the first series' name out of the first label, parallel to
// the second series' name.
void SubjectOutOfFirstLabel(ChartData& d);
// "A公司在建项目…，B公司…": the first series' name as long as the others', parallel to them.
void ParallelFirstSeriesName(ChartData& d);
// "早高峰/晚高峰排队车辆数": the last of names listed before their figures carries it.
void ParallelLastSeriesName(ChartData& d);

// The names of a range of days the text gives ("从周一到周日", "3月1日到3月10日"), or none.
QStringList RangeLabels(const QString& text);

// Items numbered 1, 2, … for want of names take the names of a range the text gives
// ("从周一到周日", "3月1日到3月10日") when it counts as many.
void LabelsFromRange(ChartData& d, const QString& text);

// Series of a table pasted without its header, named by a note on its columns.
void SeriesFromColumnNote(ChartData& d, const QString& text);

// "深圳常住人口", "广州", "东莞": a metric only one series name carries names the chart,
// not the series.
void MetricOutOfSeriesNames(ChartData& d);
// Whose the figures are, said at a name's start ("我校", "本市", "我们网点"); empty when none.
QString ScopeAtStart(const QString& name);
// Whose the figures are, an average, how long: out of the one series name saying them.
void HeadingOutOfSeriesNames(ChartData& d);
// Subjects, each opening its sentence, over the same items: the measure they are said with
// is no part of their names ("周杰得分为…。林峰得分为…", "城南社区的接种人数为…。城北社区为…").
void SubjectsOverMeasures(ChartData& d, const QString& text);
// "2022年计划招生450人、实际录取438人": states said with what was done name the series
// with it ("计划招生", "实际录取"), not as bare states.
void StatesWithTheirVerbs(ChartData& d, const QString& text);

// "男生和女生每天的时间分配" over series named "/" or by the title: the title's parts
// joined by 和/与/及 name the series.
void NamesFromTitle(ChartData& d);

// Labels and series names without blanks at their ends.
void TrimNames(ChartData& d);

}  // namespace shb::host::engine

// Items of one list are written alike ("一组…五组", "3日…9日", "机房 1…机房 3").
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host::engine {

// The form of a name: Chinese numerals, other ideographs, runs of digits and of letters each
// as one mark ("一组" and "五组" alike, "3日" and "12日" alike).
QString FormOf(QStringView name);

// "各机房机柜数 机房 1 有24个 机房 2 …": a first label that differs in form from the others,
// whose part after a blank is like them, carries the heading; the heading goes to the title.
void HeadingOutOfFirstLabel(ChartData& d, const QString& text);
// "服务器 A 负载 72%，服务器 B 负载 55%": a word every label ends with, after a blank, is what
// is measured, no part of the names.
void SharedWordOutOfLabels(ChartData& d);
// "哥哥每个月存钱：1月500…；弟弟每个月存钱：…", "小明各科成绩：…": words of a heading every
// label or every series name ends with go to the title, and those only the first series
// name carries ("我家每月电费：…；邻居家：…").
void HeadingTailOutOfNames(ChartData& d);

// "其中药品收入310万，检查收入240万，…，剩下的是其他收入": the measure the parts were said
// with stays in their names when the rest's name (the one label that carries it) does.
void MeasureKeptWithRest(ChartData& d, const QString& text);

// "CNC 1号 5次，CNC 2号 3次，注塑机 A 7次": a word some labels were said after, with a blank,
// is part of their names when the other labels are names of two words too.
void SeriesWordBackIntoLabels(ChartData& d, const QString& text);

// "老张加了12小时，老李8小时…", "卖出沙发23套、床18张…": a verb said with the first item
// only is none of its name.
void FirstItemWithoutItsVerb(ChartData& d, const QString& text);

}  // namespace shb::host::engine

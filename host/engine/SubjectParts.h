// What the readers of subjects share: where periods start, the names of lists per subject.
#pragma once

#include "ChartData.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace shb::host::engine {

// Where a period starts: "2021年", "1月", "Q1", "一季度", "周一", "上半年".
const QRegularExpression& PeriodStart();
// "C产品则从…", "小李依次为…": the name without the adverb after it.
QString WithoutNameTail(QString name);
// "张三、李四1月、2月的业绩分别为：张三12、15，李四10、14": one list a series, named by
// the words before it, over the items the heading lists; nullopt when the text is none.
std::optional<ChartData> ListsPerSubject(const QString& text);

}  // namespace shb::host::engine

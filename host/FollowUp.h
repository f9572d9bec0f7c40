// Change requests on a chart drawn before ("改成饼图", "标题改为…", "从大到小排序").
#pragma once

#include "ChartData.h"

#include <QString>

namespace shb::host {

struct FollowUp {
    enum class Kind {
        Changed,        // data holds the changed chart
        NewData,        // the request brings data of its own: data holds it, with the type to use
        NotUnderstood,  // nothing in the request could be applied
    };
    Kind kind = Kind::NotUnderstood;
    ChartData data;
};

FollowUp ApplyFollowUp(const ChartData& current, const QString& request);

// "柱形图"/"条形图"/"柱状图" → "bar", "曲线图"/"折线图" → "line", "饼图" → "pie":
// the chart type named last in the text, or empty.
QString MentionedType(const QString& text);

}  // namespace shb::host

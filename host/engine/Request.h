// The words around the data that speak to the tool, not of the data: "画柱状图",
// "标题叫“…”", "单位：万元", "（吨）". They are taken out before the data is read.
#pragma once

#include <QString>

namespace shb::host::engine {

struct AskParts {
    QString data;   // the text without the request clauses
    QString unit;   // a unit stated on its own ("单位：万元", "（%）"), or empty
    QString topic;  // what a unit note names ("市场份额（%）" → "市场份额"), or empty
};

AskParts SplitRequest(const QString& text);

}  // namespace shb::host::engine

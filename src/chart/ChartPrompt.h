// Chart style choice and the prompt with the style's reference page.
#pragma once

#include "session/SessionState.h"

namespace shb {

struct ChartStyle {
    QString Caption;  // check-box caption
    QString StyleWords;
    QString ChartKind;  // "Bar", "Line", "Pie"
};
const ChartStyle& StyleAt(int index);  // 0..2

void Chk_Click(SessionState& s, const Ports& p, qint16 index);
// The reference-code instruction, or empty text after telling the user why.
QString ComposeChartPrompt(SessionState& s, const Ports& p);

}  // namespace shb

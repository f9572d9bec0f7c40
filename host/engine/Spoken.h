// Text said aloud or typed as spoken: voice fillers and figures half in words.
#pragma once

#include <QString>

namespace shb::host::engine {

// "初三嗯是52%", "那个 各小组的积分 然后 A组86", "初一是百分之35": the fillers of a voice
// (嗯, 呃, a lone 那个 or 然后) say nothing; "百分之35" is "35%".
QString SpokenAsTyped(const QString& text);

}  // namespace shb::host::engine

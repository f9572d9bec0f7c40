// The markers that the program puts into a chart conversation and that the
// offline engine looks for: the reference page between the code markers in the
// system message, the style request after the data in the user message.
#pragma once

#include <QString>

namespace shb::prompt {

inline const QString kReferenceLead = QStringLiteral("请参照以下代码生成");
inline const QString kCodeStart = QStringLiteral("【参考代码开始】");
inline const QString kCodeEnd = QStringLiteral("【参考代码结束】");
inline const QString kRequestLead = QStringLiteral("。请按以上数据生成");

}  // namespace shb::prompt

// The configuration service's reply, as the program decodes it.
#pragma once

#include "HostConfig.h"

#include <QString>

namespace shb::host {

// Rows joined into the table text: fields by "|", no trailing empty fields,
// each row followed by "||". kSelfPlaceholder in endpoints becomes selfUrl.
QString TableText(const QList<ServerRow>& rows, const QString& selfUrl);

// The reply body for a client of version clientVersion: "NewVer:" + notice when
// the config asks for a newer version, else "ZirvoAI:" + payload.
QString ConfigurationReply(const HostConfig& config, const QString& selfUrl,
                           const QString& clientVersion);

// Compares dotted numbers ("2.0" < "2.0.1" < "2.1" < "10.0"); missing parts count as 0.
// Text that is not a dotted number counts as version 0.
int CompareVersions(const QString& a, const QString& b);

// Default text of the update notice when the config gives none.
extern const QString DefaultUpdateNotice;

}  // namespace shb::host

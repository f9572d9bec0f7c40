// Window load, client identity and the time text.
#pragma once

#include "session/SessionState.h"

namespace shb {

void Form_Load(SessionState& s, const Ports& p);
void Form_Activate(SessionState& s, const Ports& p);

QString EncodeClientId(const QString& text);
QString DecodeClientId(const QString& text);
QString DeriveClientNumber(const QString& seed);
// Seconds since midnight in the general number format: 45296.52, 43200.
QString TimeText(float secondsSinceMidnight);

}  // namespace shb

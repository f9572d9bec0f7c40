// The plain GET that the configuration fetch and the reference page share.
#pragma once

#include "platform/Ports.h"

#include <QString>

namespace shb {

// A new request object, the four time-outs, the body as UTF-8 text for status
// 200/201 and empty text otherwise. Transfer errors are thrown.
QString HttpGetBody(const QString& url, const Ports& p);

}  // namespace shb

// A PNG writer for pictures of charts, where Qt's own (every libpng filter
// tried on every row) takes about 90 ms for a picture of 1920×1200.
#pragma once

#include <QByteArray>
#include <QImage>

namespace shb::qtport {

// The opaque picture as an 8-bit RGB PNG: each row filtered against its left
// neighbour and deflated as runs, which is fast and small for mostly flat colour.
// Empty when it cannot be encoded.
QByteArray EncodePng(const QImage& image);

}  // namespace shb::qtport

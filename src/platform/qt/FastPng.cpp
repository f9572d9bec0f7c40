/*
 * Encodes a QImage as PNG bytes by hand with zlib. The image is converted to 32-bit RGB, each row
 * is written with filter type 1, and all rows are deflated together with the run-length strategy.
 * The signature, IHDR, IDAT and IEND are then appended in that order. Alpha is dropped, and any
 * failure yields an empty array.
 */
#include "platform/qt/FastPng.h"

#include <QtEndian>

#include <zlib.h>

namespace shb::qtport {
namespace {

// A chunk is its data length (big endian), its type, its data, then a CRC-32 over the type and
// data only, so the CRC starts after the length.
void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    uchar length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(reinterpret_cast<const char*>(length), 4);
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.constData() + start),
                uInt(png.size() - start));
    uchar sum[4];
    qToBigEndian(quint32(crc), sum);
    png.append(reinterpret_cast<const char*>(sum), 4);
}

// Rows of filter type 1 ("sub"): each byte less the same channel of the pixel before.
QByteArray FilteredRows(const QImage& rgb) {
    const int width = rgb.width();
    // One filter byte plus three bytes per pixel: a width of 1920 gives 5761 bytes per row.
    QByteArray rows(qsizetype(rgb.height()) * (1 + 3 * qsizetype(width)), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(rows.data());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        *out++ = 1;
        // Reset for each row, so the first pixel of a row is stored unchanged.
        uchar left[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            const uchar pixel[3] = {uchar(qRed(line[x])), uchar(qGreen(line[x])),
                                    uchar(qBlue(line[x]))};
            for (int c = 0; c < 3; ++c) {
                *out++ = uchar(pixel[c] - left[c]);
                left[c] = pixel[c];
            }
        }
    }
    return rows;
}

QByteArray Deflated(const QByteArray& data) {
    z_stream stream{};
    // Level 6, a 15-bit window with the zlib wrapper that PNG requires, memory level 8.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
    // Sized by deflateBound, so one Z_FINISH call can finish; anything other than Z_STREAM_END
    // gives empty.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

}  // namespace

QByteArray EncodePng(const QImage& image) {
    if (image.isNull()) return {};
    // RGB32 gives one QRgb per pixel, which FilteredRows reads per scanline.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QByteArray data = Deflated(FilteredRows(rgb));
    if (data.isEmpty()) return {};

    QByteArray header(13, '\0');
    qToBigEndian(quint32(rgb.width()), header.data());
    qToBigEndian(quint32(rgb.height()), header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB; compression, filter method and interlace stay 0
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

}  // namespace shb::qtport

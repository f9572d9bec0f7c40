// Development tool, not part of the build: draws the program icon and composes
// the contact picture from a QR code made by the qrencode tool.
//
//   qrencode -o /tmp/qr.png -s 12 -m 0 -l M "https://weixin.qq.com/"
//   g++ -std=c++20 -fPIC make_resources.cpp -o /tmp/make_resources \
//       $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_resources /tmp/qr.png .
//
// With "-" in place of the QR code it draws the icons alone (icon-N.png for the
// window and the hicolor theme, shuhuibao.ico for the Windows .exe).
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QImage Icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient face(0, 0, 0, s);
    face.setColorAt(0, QColor(0x2F, 0x80, 0xED));
    face.setColorAt(1, QColor(0x1B, 0x4F, 0xA8));
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    p.fillPath(plate, face);
    // Three bars of a bar chart, the middle one highest.
    const qreal base = s * 0.82;
    const qreal barWidth = s * 0.17;
    const qreal heights[] = {0.30, 0.52, 0.40};
    const QColor colors[] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xD1, 0x4A),
                             QColor(0xFF, 0xFF, 0xFF)};
    for (int i = 0; i < 3; ++i) {
        const qreal left = s * 0.17 + i * s * 0.24;
        p.fillRect(QRectF(left, base - heights[i] * s, barWidth, heights[i] * s), colors[i]);
    }
    // A trend line over the bars.
    QPen pen(QColor(0xFF, 0x6B, 0x5B), qMax(1.0, s * 0.07), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    p.setPen(pen);
    const QPointF line[] = {
        {s * 0.16, s * 0.40}, {s * 0.42, s * 0.22}, {s * 0.62, s * 0.34}, {s * 0.86, s * 0.14}};
    p.drawPolyline(line, 4);
    return image;
}

QImage ContactPicture(const QImage& qr) {
    // Twice the 353 x 489 pixels of the picture box, for sharp scaled screens.
    QImage image(706, 978, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRect(0, 0, 706, 120), QColor(0x07, 0xC1, 0x60));
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(52);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 706, 120), Qt::AlignCenter, QStringLiteral("微信扫一扫"));
    const int side = 560;
    p.drawImage(QRect((706 - side) / 2, 180, side, side),
                qr.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation));
    QFont caption(QStringLiteral("WenQuanYi Micro Hei"));
    caption.setPixelSize(38);
    p.setFont(caption);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRect(0, 780, 706, 70), Qt::AlignCenter, QStringLiteral("定制开发 · 欢迎垂询"));
    caption.setPixelSize(28);
    p.setFont(caption);
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.drawText(QRect(0, 860, 706, 60), Qt::AlignCenter, QStringLiteral("https://weixin.qq.com/"));
    return image;
}

// An .ico file holding each size as a PNG image (Windows Vista and later).
bool SaveIco(const QList<QImage>& images, const QString& path) {
    QList<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return false;
        pngs.append(png);
    }
    QByteArray ico;
    auto put16 = [&ico](quint16 v) { ico.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&put16](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    put16(0);
    put16(1);  // icon
    put16(quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        ico.append(char(side >= 256 ? 0 : side)).append(char(side >= 256 ? 0 : side));
        ico.append(char(0)).append(char(0));  // no palette, reserved
        put16(1);                             // planes
        put16(32);                            // bits per pixel
        put32(quint32(pngs[i].size()));
        put32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs) ico.append(png);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString out = QString::fromLocal8Bit(argv[2]);
    QList<QImage> icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icons.append(Icon(size));
        if (!icons.last().save(out + QStringLiteral("/icon-%1.png").arg(size))) return 1;
    }
    if (!SaveIco(icons, out + QStringLiteral("/shuhuibao.ico"))) return 1;
    if (qstrcmp(argv[1], "-") == 0) return 0;
    const QImage qr(QString::fromLocal8Bit(argv[1]));
    if (qr.isNull()) return 1;
    return ContactPicture(qr).save(out + QStringLiteral("/contact-qr.jpg"), "JPEG", 90) ? 0 : 1;
}

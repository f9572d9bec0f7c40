// Draws the result-page picture pages/ChartAI.png (run once; the PNG is committed).
// Usage: QT_QPA_PLATFORM=offscreen shb-host-picture OUTPUT.png
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

// A QGuiApplication is needed for QFont and text drawing on the image.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // The image starts transparent, so the corners outside the rounded card stay clear.
    QImage image(440, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 440, 200);
    background.setColorAt(0, QColor(0x2f, 0x5d, 0x8c));
    background.setColorAt(1, QColor(0x4e, 0x9a, 0xc7));
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, 440, 200), 22, 22);
    p.fillPath(card, background);

    // A small bar chart on a white panel.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(24, 28, 170, 144), 14, 14);
    const QColor colors[] = {QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b),
                             QColor(0xe1, 0x57, 0x59), QColor(0x59, 0xa1, 0x4f)};
    const int heights[] = {62, 96, 48, 112};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        // Bars stand on y = 152, each 24 wide at steps of 36. The fourth bar spans x 152 to 176
        // with its top at 40.
        p.drawRoundedRect(QRectF(44 + i * 36, 152 - heights[i], 24, heights[i]), 4, 4);
    }
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 2));
    // The axis lies one pixel below the bars' base.
    p.drawLine(QPointF(38, 153), QPointF(182, 153));

    // A rising line across the bars.
    QPainterPath line;
    // Each point sits over the centre of a bar, at 44 + 36·i + 12 = 56, 92, 128, 164.
    const QPointF points[] = {{56, 104}, {92, 78}, {128, 92}, {164, 46}};
    line.moveTo(points[0]);
    for (int i = 1; i < 4; ++i) line.lineTo(points[i]);
    p.setPen(QPen(QColor(0x2b, 0x34, 0x40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setBrush(Qt::white);
    for (const QPointF& pt : points) p.drawEllipse(pt, 4.5, 4.5);

    // A pie at the right.
    const QRectF pie(278, 20, 84, 84);
    const int spans[] = {150, 110, 100};
    // Qt measures angles in sixteenths of a degree. The start at 90° is twelve o'clock, and
    // negative spans run clockwise. The spans add up to 360°.
    int start = 90 * 16;
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(Qt::white, 2));
        // The slices use the last three bar colours.
        p.setBrush(colors[i + 1]);
        p.drawPie(pie, start, -spans[i] * 16);
        start -= spans[i] * 16;
    }

    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // Both text lines are centred in the right half, under the pie.
    p.drawText(QRectF(210, 112, 220, 40), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("数绘宝 AI"));
    QFont caption(QStringLiteral("WenQuanYi Micro Hei"));
    caption.setPixelSize(17);
    p.setFont(caption);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(210, 148, 220, 30), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("统计图已画好"));
    p.end();
    // The format follows the file's extension. A failed save gives exit status 1.
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

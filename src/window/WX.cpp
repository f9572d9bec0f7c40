/*
 * Defines the custom-development dialog, a fixed window of 402 by 618 logical pixels (6030 and
 * 9270 twips). A centred caption label, filled in by the caller through Lab(), sits above a
 * contact image from the resources that is scaled to its label. An OK button closes the dialog
 * with accept(). It is the default button, so Enter also closes it.
 */
#include "window/WX.h"

#include "window/Twips.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace shb {

WX::WX(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      lab_(new QLabel(this)),
      image1_(new QLabel(this)),
      command1_(new QPushButton(QStringLiteral("确  定"), this)) {
    setObjectName(QStringLiteral("WX"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(TwipsToPixels(6030), TwipsToPixels(9270));
    const QFont font = SongFont(10.5);

    lab_->setObjectName(QStringLiteral("Lab"));
    // 210 twips is one line of 10.5 pt text only where the font has no
    // descent; a few pixels more keep the caption whole.
    lab_->setGeometry(TwipsRect(135, 240, 5760, 210).adjusted(0, -3, 0, 3));
    lab_->setAlignment(Qt::AlignCenter);
    lab_->setFont(font);

    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(TwipsRect(375, 750, 5295, 7335));
    // The pixmap is stretched to the 353 by 489 pixel label rather than shown at its own size.
    image1_->setScaledContents(true);
    image1_->setPixmap(QPixmap(QStringLiteral(":/shuhuibao/contact-qr.jpg")));

    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(TwipsRect(1868, 8400, 2295, 615));
    command1_->setFont(font);
    command1_->setDefault(true);
    // The button gets initial focus, so Enter or Space closes the dialog at once.
    command1_->setFocus();
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void WX::Command1_Click() {
    accept();
}

}  // namespace shb

// The contact window: a centred label, the QR-code picture and "确  定".
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shb {

class WX : public QDialog {
    Q_OBJECT
  public:
    explicit WX(QWidget* parent = nullptr);

    QLabel* Lab() const { return lab_; }
    QLabel* Image1() const { return image1_; }
    QPushButton* Command1() const { return command1_; }

  private:
    void Command1_Click();

    QLabel* lab_;
    QLabel* image1_;
    QPushButton* command1_;
};

}  // namespace shb

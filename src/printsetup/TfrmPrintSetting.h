#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ui {
class MessageLine;
}

namespace printsetup {

// The business's print settings: title, right and bottom remarks and the logo that every
// printed delivery note carries. They live in row 1 of tb_PrintSetting.
class TfrmPrintSetting : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrintSetting(QWidget* parent = nullptr);

    void LoadPrintSetting();
    // The logo path last loaded, chosen or saved.
    QString currentLogoPath() const { return logoPath_; }

    QLabel* lbl6;
    QLabel* imgLogo;
    QLabel* lbl5;
    QLineEdit* edtLogo;
    QToolButton* imgSelectLogo;
    QLabel* lbl1;
    QLineEdit* edtRecepitTitle;
    QLabel* lbl2;
    QLineEdit* edtRightRemark;
    QLabel* lbl3;
    QLabel* lbl4;
    QPlainTextEdit* mmBottomRemark;
    QLabel* lblMsg;
    QPushButton* btnSave;
    ui::MessageLine* messageLine;

public slots:
    void imgSelectLogoClick();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLogo(const QString& path);

    QString logoPath_;
    bool loaded_ = false;
};

}  // namespace printsetup

#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class MessageLine;
}

namespace delivery {

// The delivery number settings: custom prefix, date prefix and the next counter, with a
// preview of the resulting number. Shown in a tab from the navigation, or as a window of its
// own from a double click on the editor's number.
class TfrmDeliveryNO : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDeliveryNO(QWidget* parent = nullptr);

    // Turns the form into a separate, non-modal window and brings it to the front.
    void showAsWindow();

    void LoadDeliveryNOSetting();
    void RefreshPreview();

    QLabel* lbl1;
    QCheckBox* chkNOPreCustom;
    QLineEdit* edtNOPreCustom;
    QCheckBox* chkNOPreDate;
    QLineEdit* edtNOPreDate;
    QLineEdit* edtBeginNum;
    QLabel* lblPreview;
    QLabel* lblMsg;
    QPushButton* btnSave;
    ui::MessageLine* messageLine;

public slots:
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace delivery

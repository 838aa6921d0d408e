#pragma once

#include <QWidget>
#include <functional>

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
// own from a double click on the editor's number. There is one instance, the one in the
// application's slot.
class TfrmDeliveryNO : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDeliveryNO(QWidget* parent = nullptr);

    // Turns the form into a separate, non-modal window of `owner`'s window (it stays in front
    // of it) with a fixed size, and brings it to the front.
    void showAsWindow(QWidget* owner = nullptr);

    // What a double click on the editor's number does: shows the slot's instance, made first
    // when there is none. An instance that lives in a page of the main window is brought to
    // the front there (through the page shower) rather than copied.
    static TfrmDeliveryNO* ShowForEditor(QWidget* editor);
    // Brings a form that lives in a page of the main window to the front; set by the shell.
    // False when there is no main window to do it.
    using PageShower = std::function<bool(QWidget* form)>;
    static void SetPageShower(PageShower shower);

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
    void changeEvent(QEvent* event) override;
};

}  // namespace delivery

#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {

class ListGridModel;
class MessageLine;

// The frame shared by the list-and-edit windows: an edit group box on top with a grid of
// fields, the message line and the four buttons, and below it the list group box with the
// grid. Windows that are not TfrmBaseForm descendants (customers, users) build it too.
struct ListEditFrame {
    QGroupBox* grpCtrl = nullptr;
    QGridLayout* fields = nullptr;  // label/field pairs, see AddField
    QLabel* lblMsg = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClean = nullptr;
    QGroupBox* gbList = nullptr;
    QTableView* sgList = nullptr;
    MessageLine* msg = nullptr;  // owns tmrAutoHideMsg
};

// Builds the frame into `form` (which must not have a layout yet). "修改" and "删除" start
// disabled; "增加" is the default button.
ListEditFrame BuildListEditFrame(QWidget* form, const QString& listCaption,
                                 const QString& cleanCaption = QStringLiteral("清空"));

// Places a label and its field at pair position (row, pair) of the fields grid; a field
// may span several pairs.
void AddField(QGridLayout* fields, int row, int pair, QLabel* label, QWidget* field,
              int pairSpan = 1);

// Base list-and-edit window: the frame above plus the name field "名称:". Descendants add
// their fields and handlers; the base gives the grid's alignment and the message line.
// Data is loaded by FormShow(), called once, the first time the window is shown.
class TfrmBaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBaseForm(QWidget* parent = nullptr);

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent* event) override;
    // Enter anywhere in the window acts as the default button "增加".
    void keyPressEvent(QKeyEvent* event) override;

    // Writes "提示: " + text and keeps it for five ticks.
    void showMsg(const QString& text);
    // The end of an add, change or delete: on success the success message, LoadList(),
    // optionally "修改" and "删除" disabled, and ClearInput(); else the failure message.
    void finishAction(bool ok, const QString& success, const QString& failure,
                      bool disableEditButtons);
    virtual void LoadList() {}
    virtual void ClearInput() {}
    // The selected list row, or -1.
    int currentListRow() const;

    ListEditFrame frame_;
    QGroupBox* grpCtrl;
    QLabel* lblName;
    QLineEdit* edtName;
    QPushButton* btnAdd;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnClean;
    QLabel* lblMsg;
    QGroupBox* gbList;
    QTableView* sgList;
    ListGridModel* listModel;

private:
    bool shown_ = false;
};

// Enter in a list-and-edit window clicks its enabled "增加" button.
bool HandleDefaultButtonKey(QKeyEvent* event, QPushButton* defaultButton);

}  // namespace ui

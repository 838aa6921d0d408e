/*
 * Builds the shared list-and-edit frame and the base window on top of it. BuildListEditFrame
 * creates the widgets and layouts inside a form and returns pointers to them; TfrmBaseForm copies
 * those into its own protected members and adds the name field. At run time the first show calls
 * FormShow(), Enter clicks btnAdd, and finishAction() ends an edit by writing a message, reloading
 * the list and clearing the input through the virtuals a descendant overrides.
 */
#include "ui/TfrmBaseForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/ListGrid.h"
#include "ui/MessageLine.h"

namespace ui {
namespace {

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumWidth(88);
    // Enter on a focused button clicks that button; anywhere else in the window it
    // clicks "增加".
    b->setAutoDefault(true);
    return b;
}

}  // namespace

ListEditFrame BuildListEditFrame(QWidget* form, const QString& listCaption,
                                 const QString& cleanCaption) {
    ListEditFrame f;
    // Constructing the layout with the form as parent installs it as the form's layout, so the
    // form must not have one yet.
    auto* root = new QVBoxLayout(form);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);

    f.grpCtrl = new QGroupBox(QStringLiteral("编辑"), form);
    f.grpCtrl->setObjectName("grpCtrl");
    auto* ctrl = new QVBoxLayout(f.grpCtrl);
    ctrl->setSpacing(10);
    f.fields = new QGridLayout;
    f.fields->setHorizontalSpacing(8);
    f.fields->setVerticalSpacing(8);
    ctrl->addLayout(f.fields);

    auto* bottom = new QHBoxLayout;
    f.lblMsg = new QLabel(f.grpCtrl);
    f.lblMsg->setObjectName("lblMsg");
    f.lblMsg->setMinimumWidth(240);
    // Ignored horizontally, so the length of a message does not change the width the layout asks
    // for.
    f.lblMsg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    f.btnAdd = makeButton("btnAdd", QStringLiteral("增加"), f.grpCtrl);
    f.btnAdd->setDefault(true);
    f.btnUpdate = makeButton("btnUpdate", QStringLiteral("修改"), f.grpCtrl);
    f.btnUpdate->setEnabled(false);
    f.btnDelete = makeButton("btnDelete", QStringLiteral("删除"), f.grpCtrl);
    f.btnDelete->setEnabled(false);
    f.btnClean = makeButton("btnClean", cleanCaption, f.grpCtrl);
    bottom->addWidget(f.lblMsg, 1);
    bottom->addWidget(f.btnAdd);
    bottom->addWidget(f.btnUpdate);
    bottom->addWidget(f.btnDelete);
    bottom->addWidget(f.btnClean);
    ctrl->addLayout(bottom);
    root->addWidget(f.grpCtrl);

    f.gbList = new QGroupBox(listCaption, form);
    f.gbList->setObjectName("gbList");
    auto* list = new QVBoxLayout(f.gbList);
    f.sgList = new QTableView(f.gbList);
    f.sgList->setObjectName("sgList");
    list->addWidget(f.sgList);
    // Stretch 1 gives the list all spare height, while the edit group keeps its natural height.
    root->addWidget(f.gbList, 1);

    // Parented to the form, so the message line and its timer live as long as the form.
    f.msg = new MessageLine(f.lblMsg, form);
    return f;
}

void AddField(QGridLayout* fields, int row, int pair, QLabel* label, QWidget* field, int pairSpan) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    fields->addWidget(label, row, pair * 2);
    // Pair p uses column 2p for the label and column 2p+1 for the field, which spans 2*pairSpan-1
    // columns; e.g. pair 1 with pairSpan 2 puts the label in column 2 and the field over columns 3
    // to 5.
    fields->addWidget(field, row, pair * 2 + 1, 1, pairSpan * 2 - 1);
    fields->setColumnStretch(pair * 2 + 1, 1);
    field->setMinimumWidth(160);
}

bool HandleDefaultButtonKey(QKeyEvent* event, QPushButton* defaultButton) {
    // A disabled or hidden button leaves the key unhandled, so the caller passes it on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        defaultButton->isEnabled() && defaultButton->isVisible()) {
        defaultButton->click();
        return true;
    }
    return false;
}

TfrmBaseForm::TfrmBaseForm(QWidget* parent) : QWidget(parent) {
    frame_ = BuildListEditFrame(this, QStringLiteral("记录总数: 0"));
    grpCtrl = frame_.grpCtrl;
    btnAdd = frame_.btnAdd;
    btnUpdate = frame_.btnUpdate;
    btnDelete = frame_.btnDelete;
    btnClean = frame_.btnClean;
    lblMsg = frame_.lblMsg;
    gbList = frame_.gbList;
    sgList = frame_.sgList;

    lblName = new QLabel(QStringLiteral("名称:"), grpCtrl);
    lblName->setObjectName("lblName");
    edtName = new QLineEdit(grpCtrl);
    edtName->setObjectName("edtName");
    AddField(frame_.fields, 0, 0, lblName, edtName);

    listModel = new ListGridModel({QString()}, true, this);
    SetupListGrid(sgList, listModel, {60, -1, 300});
}

void TfrmBaseForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // shown_ makes FormShow run only on the first show; hiding the window and showing it again
    // does not reload.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmBaseForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleDefaultButtonKey(event, btnAdd)) QWidget::keyPressEvent(event);
}

void TfrmBaseForm::showMsg(const QString& text) { frame_.msg->show(MessageLine::format(text)); }

void TfrmBaseForm::finishAction(bool ok, const QString& success, const QString& failure,
                                bool disableEditButtons) {
    // On failure nothing is reloaded or cleared, so the user's input stays for correction.
    if (!ok) {
        showMsg(failure);
        return;
    }
    showMsg(success);
    LoadList();
    if (disableEditButtons) {
        btnUpdate->setEnabled(false);
        btnDelete->setEnabled(false);
    }
    ClearInput();
}

int TfrmBaseForm::currentListRow() const {
    const QModelIndex current = sgList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

}  // namespace ui

/*
 * Edits how delivery note numbers are formed: an optional custom prefix, an optional date prefix
 * and a digit-only starting counter, with a preview that joins the enabled parts. Settings are
 * reloaded on every show. btnSaveClick writes them, asks GetDeliveryNO for a number and passes it
 * to the print editor, creating that editor hidden if it does not exist. A single instance lives
 * in ui::Slots; ShowForEditor reuses it, either in a page through the registered page shower or as
 * a fixed-size window centred on its screen.
 */
#include "delivery/TfrmDeliveryNO.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "data/Clock.h"
#include "data/TruthValue.h"
#include "delivery/DeliveryNumbering.h"
#include "delivery/DeliverySettings.h"
#include "delivery/TfrmPrint.h"
#include "ui/MessageBoxes.h"
#include "ui/MessageLine.h"
#include "ui/Session.h"

namespace delivery {

TfrmDeliveryNO::TfrmDeliveryNO(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmDeliveryNO"));
    setWindowTitle(QStringLiteral("送货单号"));

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);

    lbl1 = new QLabel(QStringLiteral("注意: 送货单号不允许出现重复！"), box);
    lbl1->setStyleSheet(QStringLiteral("color: #c0392b;"));
    chkNOPreCustom = new QCheckBox(QStringLiteral("自定义前缀:"), box);
    // These starting texts are replaced by LoadDeliveryNOSetting when the form is shown.
    edtNOPreCustom = new QLineEdit(QStringLiteral("A"), box);
    chkNOPreDate = new QCheckBox(QStringLiteral("加日期前缀:"), box);
    edtNOPreDate = new QLineEdit(QStringLiteral("A"), box);
    // The date prefix is not typed: it is filled from the clock as yyMMdd on each load.
    edtNOPreDate->setReadOnly(true);
    auto* lbl2 = new QLabel(QStringLiteral("自定义起始数:"), box);
    edtBeginNum = new QLineEdit(QStringLiteral("0000001"), box);
    // Only digits can be typed (or pasted) into the counter; backspace keeps working.
    edtBeginNum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBeginNum));
    auto* lbl3 = new QLabel(QStringLiteral("最终编号预览:"), box);
    lblPreview = new QLabel(QStringLiteral("A0000001"), box);
    QFont bold = lblPreview->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblPreview->setFont(bold);
    lblPreview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMsg = new QLabel(box);
    btnSave = new QPushButton(QStringLiteral("保存"), box);
    // As the default button, Save is triggered by Enter in any of the fields.
    btnSave->setDefault(true);
    btnSave->setAutoDefault(true);
    messageLine = new ui::MessageLine(lblMsg, this);

    for (QLineEdit* e : {edtNOPreCustom, edtNOPreDate, edtBeginNum}) e->setMinimumWidth(160);
    grid->addWidget(lbl1, 0, 0, 1, 2);
    grid->addWidget(chkNOPreCustom, 1, 0);
    grid->addWidget(edtNOPreCustom, 1, 1);
    grid->addWidget(chkNOPreDate, 2, 0);
    grid->addWidget(edtNOPreDate, 2, 1);
    grid->addWidget(lbl2, 3, 0, Qt::AlignRight);
    grid->addWidget(edtBeginNum, 3, 1);
    grid->addWidget(lbl3, 4, 0, Qt::AlignRight);
    grid->addWidget(lblPreview, 4, 1);
    grid->addWidget(lblMsg, 5, 0);
    grid->addWidget(btnSave, 5, 1, Qt::AlignRight);

    // The form keeps its natural size, centred in a tab.
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);

    connect(chkNOPreCustom, &QCheckBox::toggled, this, &TfrmDeliveryNO::RefreshPreview);
    connect(chkNOPreDate, &QCheckBox::toggled, this, &TfrmDeliveryNO::RefreshPreview);
    for (QLineEdit* e : {edtNOPreCustom, edtNOPreDate, edtBeginNum})
        connect(e, &QLineEdit::textChanged, this, &TfrmDeliveryNO::RefreshPreview);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDeliveryNO::btnSaveClick);
    // Sets the enabled state of the fields and the preview from the boxes' initial unchecked
    // state, before any settings are loaded.
    RefreshPreview();
}

namespace {
TfrmDeliveryNO::PageShower& pageShower() {
    // The function-local static exists from first use and stays empty until SetPageShower is
    // called.
    static TfrmDeliveryNO::PageShower shower;
    return shower;
}
}  // namespace

void TfrmDeliveryNO::SetPageShower(PageShower shower) { pageShower() = std::move(shower); }

TfrmDeliveryNO* TfrmDeliveryNO::ShowForEditor(QWidget* editor) {
    QWidget* owner = editor ? editor->window() : nullptr;
    auto& slot = ui::Slots().frmDeliveryNO;
    // A newly made form always goes through showAsWindow; only an existing one is offered to the
    // page shower.
    const bool made = !slot;
    if (made) slot = new TfrmDeliveryNO(owner);
    auto* form = qobject_cast<TfrmDeliveryNO*>(slot.data());
    // qobject_cast yields null when the slot holds another type, and then nothing is shown.
    if (!form) return nullptr;
    // Taking the form out of its page would leave an empty tab behind.
    if (!made && !form->isWindow() && pageShower() && pageShower()(form)) return form;
    form->showAsWindow(owner);
    return form;
}

void TfrmDeliveryNO::showAsWindow(QWidget* owner) {
    const Qt::WindowFlags flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                  Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowCloseButtonHint;
    QWidget* parent = owner ? owner : parentWidget();
    // The form is reparented only when it is embedded or belongs to another window. A window that
    // already has the right owner is just shown and raised.
    if (!isWindow() || (owner && parentWidget() != owner)) {
        hide();
        setParent(parent, flags);
        adjustSize();
        // The size is fixed to the size hint, to match the fixed-size window flag.
        setFixedSize(sizeHint());
        if (const QScreen* desktop = screen()) {
            QRect frame(QPoint(), size());
            // Centred on the available area of the screen the form is on.
            frame.moveCenter(desktop->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void TfrmDeliveryNO::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Put into a page of the main window, the form takes the room of its page again.
    if (event->type() == QEvent::ParentChange && !isWindow()) {
        // Undoes the fixed size set by showAsWindow, so the form can grow with its page.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TfrmDeliveryNO::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reloading on each show discards edits that were never saved before the form was hidden.
    LoadDeliveryNOSetting();
}

void TfrmDeliveryNO::LoadDeliveryNOSetting() {
    edtNOPreDate->setText(data::Now().date().toString(QStringLiteral("yyMMdd")));
    const NumberingSettings settings = ReadNumberingSettings();
    edtNOPreCustom->setText(settings.preCustom);
    // The custom box is checked exactly when a prefix is stored. Saving with the box unchecked
    // stores an empty prefix, so the box loads unchecked.
    chkNOPreCustom->setChecked(!settings.preCustom.isEmpty());
    const QString& dateSwitch = settings.preDate;
    const std::optional<bool> withDate = data::TextToBool(dateSwitch);
    // An unreadable date switch shows an error, leaves the box unchecked and lets the rest of the
    // load go on.
    if (!withDate) {
        ui::ShowError(QStringLiteral("送货单号设置有误：“加日期前缀”的值“%1”无效，请重新保存设置。")
                          .arg(dateSwitch));
    }
    chkNOPreDate->setChecked(withDate.value_or(false));
    edtBeginNum->setText(settings.beginNum);
    // Covers the case where the loaded texts equal the current ones, so no textChanged refreshes
    // the preview.
    RefreshPreview();
}

void TfrmDeliveryNO::RefreshPreview() {
    edtNOPreCustom->setEnabled(chkNOPreCustom->isChecked());
    edtNOPreDate->setEnabled(chkNOPreDate->isChecked());
    const QString custom =
        chkNOPreCustom->isChecked() ? edtNOPreCustom->text().trimmed() : QString();
    const QString date = chkNOPreDate->isChecked() ? edtNOPreDate->text().trimmed() : QString();
    // With the custom box checked on "A", the date box unchecked and the counter "0000001", the
    // preview is "A0000001".
    lblPreview->setText(custom + date + edtBeginNum->text().trimmed());
}

void TfrmDeliveryNO::btnSaveClick() {
    // The settings are written before a number is requested, so a failure below leaves them saved
    // all the same.
    WriteNumberingSettings(
        {chkNOPreCustom->isChecked() ? edtNOPreCustom->text().trimmed() : QString(),
         chkNOPreDate->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"),
         edtBeginNum->text().trimmed()});

    const data::Expected<QString> number = GetDeliveryNO();
    if (!number) {
        // On failure, only the error is shown: no editor is made or changed, and no success
        // message appears.
        ui::ShowError(number.error());
        return;
    }
    auto& slot = ui::Slots().frmPrint;
    if (!slot) {
        // An editor that was never opened still gets the number; it is shown later from its
        // navigation entry.
        auto* editor = new TfrmPrint(this);
        editor->hide();
        slot = editor;
    }
    if (auto* editor = qobject_cast<TfrmPrint*>(slot.data())) editor->SetDeliveryNO(*number);
    messageLine->showWithoutReset(ui::MessageLine::format(QStringLiteral("保存成功！")));
}

}  // namespace delivery

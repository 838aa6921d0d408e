/*
 * Two helpers for the designer's dialogs. One asks the user for a picture file and reads it, and
 * tells the user when the file can't be read. The other builds an OK/Cancel button box wired to a
 * dialog's accept and reject.
 */
#include "report/designer/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "ui/MessageBoxes.h"

namespace report::designer {

std::optional<QImage> ChoosePicture(QWidget* parent) {
    const QString path =
        ui::Ui().openFileName(parent, QStringLiteral("选择图片"), QString(),
                              QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // An empty path means the file dialog was cancelled, so nothing is reported to the user.
    if (path.isEmpty()) return std::nullopt;
    QImage image(path);
    if (image.isNull()) {
        ui::ShowError(QStringLiteral("无法读取图片文件“%1”。").arg(path));
        return std::nullopt;
    }
    return image;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    // The box is parented to the dialog, so the dialog owns it, but the caller still has to place
    // it in a layout.
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace report::designer

#pragma once

#include <QImage>
#include <optional>

class QDialog;
class QDialogButtonBox;
class QWidget;

// Pieces the designer's dialogs and panels share.
namespace report::designer {

// A picture file chosen by the user and read; none when the choice was cancelled or the file
// could not be read (which the user is told).
std::optional<QImage> ChoosePicture(QWidget* parent);

// 确定 (named "btnOK") and 取消, accepting and rejecting `dialog`.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace report::designer

#pragma once

#include <QDialog>
#include <functional>

#include "report/ReportModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Barcodes in the designer: the kinds offered, a new barcode or QR code as the tool puts it
// in, and the dialog a double click on one opens (its kind, what it shows, whether the text
// is printed under it and its rotation).
namespace report::designer {

class FieldTree;

// The kinds of barcode printing draws: the linear ones, or the 2D ones.
QStringList BarcodeTypes(ObjectKind kind);
// Whether the kind is a 2D code (QR code, Data Matrix, PDF417, Aztec).
bool IsTwoDimensional(const QString& barType);

// A new barcode (Code 128) or QR code showing `expression`, with the attributes such files
// give one, in their order. Placed at (0, 0).
ReportObject NewBarcode(ObjectKind kind, const QString& expression);

// The barcode with another kind. Between a linear code and a 2D one the object changes its
// class in the file: it takes the attributes and the size a new one of that class has (at
// the same place) and keeps what it shows, its name and the attributes both classes have.
ReportObject WithBarType(const ReportObject& barcode, const QString& barType);

class BarcodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit BarcodeDialog(const ReportObject& barcode, QWidget* parent = nullptr);

    // The barcode as the dialog has it now.
    ReportObject result() const;

    QComboBox* cbBarType;
    QComboBox* cbExpression;
    QLineEdit* edtText;  // printed when there is no expression
    QCheckBox* chkShowText;
    QComboBox* cbRotation;
    FieldTree* fields;
    QLabel* lblPreview;  // the barcode as it prints for the sample note
    QLabel* lblProblem;  // why that cannot print, if it cannot

private:
    void kindChosen();
    void updatePreview();

    ReportObject original_;
    QString shownType_;  // the kind the show-text box was last set for
};

// Runs the dialog modally and returns its result; tests install a runner that fills it in and
// returns without showing it. Returns the previous runner.
using BarcodeDialogRunner = std::function<int(BarcodeDialog&)>;
int RunBarcodeDialog(BarcodeDialog& dialog);
BarcodeDialogRunner SetBarcodeDialogRunner(BarcodeDialogRunner runner);

}  // namespace report::designer

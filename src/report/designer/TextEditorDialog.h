#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPlainTextEdit;

// The editor of a text object: its text, with the datasets' fields and the variables to
// insert at the cursor, and its display format.
namespace report::designer {

class FieldTree;

class TextEditorDialog : public QDialog {
    Q_OBJECT
public:
    TextEditorDialog(const QString& text, const QString& formatKind, const QString& formatStr,
                     QWidget* parent = nullptr);

    // Line breaks as the file keeps them (CR LF).
    QString text() const;
    QString formatKind() const;
    QString formatStr() const;

    void insertField(const QString& expression);

    QPlainTextEdit* edit;
    FieldTree* fields;
    QComboBox* cbFormatKind;
    QComboBox* cbFormatStr;
};

// Runs the editor modally and returns its result; tests install a runner that fills it in
// and returns without showing it. Returns the previous runner.
using TextEditorRunner = std::function<int(TextEditorDialog&)>;
int RunTextEditor(TextEditorDialog& dialog);
TextEditorRunner SetTextEditorRunner(TextEditorRunner runner);

}  // namespace report::designer

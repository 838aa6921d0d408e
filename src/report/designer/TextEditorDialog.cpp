/*
 * Modal editor for a text object's content and display format. The dialog shows a plain-text edit
 * beside a field tree; activating a field inserts its expression at the cursor. Line breaks are
 * turned from CR LF into LF for editing and back when read through text(). The format kind is
 * chosen from a combo whose item data is the file's value, and the format string from an editable
 * combo. RunTextEditor shows the dialog through a runner that can be replaced, and falls back to
 * exec() when none is set.
 */
#include "report/designer/TextEditorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "report/designer/DialogParts.h"
#include "report/designer/FieldTree.h"

namespace report::designer {
namespace {

struct FormatKind {
    const char* caption;
    const char* kind;  // as the file writes it; empty: none set
};
// Caption shown in the combo and the value stored as that item's data.
const FormatKind kKinds[] = {
    {"（无）", ""}, {"文本", "fkText"}, {"数字", "fkNumeric"}, {"日期时间", "fkDateTime"}};

TextEditorRunner& runner() {
    // A function-local static, so it is built on first use and is empty until SetTextEditorRunner
    // fills it.
    static TextEditorRunner r;
    return r;
}

}  // namespace

int RunTextEditor(TextEditorDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

TextEditorRunner SetTextEditorRunner(TextEditorRunner r) {
    // The previous runner is handed back so a caller can put it back later.
    TextEditorRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

TextEditorDialog::TextEditorDialog(const QString& text, const QString& formatKind,
                                   const QString& formatStr, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgTextEditor"));
    setWindowTitle(QStringLiteral("编辑文本"));
    resize(760, 460);

    edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("edtMemoText"));
    // The edit works with LF. text() turns every LF back into CR LF.
    edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    fields = new FieldTree(this);
    // Inside this dialog, fields go in by activation only, never by dragging.
    fields->setDragEnabled(false);
    fields->setToolTip(QStringLiteral("双击插入到光标处"));

    cbFormatKind = new QComboBox(this);
    cbFormatKind->setObjectName(QStringLiteral("cbFormatKind"));
    for (const FormatKind& k : kKinds) {
        cbFormatKind->addItem(QString::fromUtf8(k.caption), QString::fromLatin1(k.kind));
    }
    // Matches on item data, the file's kind, not on the caption.
    const int kindIndex = cbFormatKind->findData(formatKind);
    if (kindIndex >= 0) {
        cbFormatKind->setCurrentIndex(kindIndex);
    } else {
        // A kind this editor does not name stays as the file has it.
        cbFormatKind->addItem(formatKind, formatKind);
        cbFormatKind->setCurrentIndex(cbFormatKind->count() - 1);
    }
    cbFormatStr = new QComboBox(this);
    cbFormatStr->setObjectName(QStringLiteral("cbFormatStr"));
    // Editable, so a string that is not among the presets can be typed. setEditText keeps the
    // given string even when it is not in the list.
    cbFormatStr->setEditable(true);
    cbFormatStr->addItems({QString(), QStringLiteral("%2.2n"), QStringLiteral("%g"),
                           QStringLiteral("yyyy年mm月dd日"), QStringLiteral("yyyy-mm-dd"),
                           QStringLiteral("yyyy-mm-dd hh:nn")});
    cbFormatStr->setEditText(formatStr);
    cbFormatStr->setToolTip(QStringLiteral("数字如 %2.2n（两位小数），日期如 yyyy年mm月dd日"));

    auto* formatBox = new QGroupBox(QStringLiteral("显示格式"), this);
    auto* form = new QFormLayout(formatBox);
    form->addRow(QStringLiteral("类型："), cbFormatKind);
    form->addRow(QStringLiteral("格式："), cbFormatStr);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(
        new QLabel(QStringLiteral("文本（方括号中的字段打印时换成数据）："), left));
    leftLayout->addWidget(edit, 1);
    leftLayout->addWidget(formatBox);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("双击字段插入到光标处："), right));
    rightLayout->addWidget(fields, 1);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    // An activated field is inserted at the cursor, and focus goes back to the text.
    connect(fields, &FieldTree::fieldActivated, this, &TextEditorDialog::insertField);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    edit->setFocus();
}

QString TextEditorDialog::text() const {
    return edit->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Returns the item data, so the file's kind rather than the caption.
QString TextEditorDialog::formatKind() const { return cbFormatKind->currentData().toString(); }

QString TextEditorDialog::formatStr() const { return cbFormatStr->currentText(); }

void TextEditorDialog::insertField(const QString& expression) {
    edit->insertPlainText(expression);
    edit->setFocus();
}

}  // namespace report::designer

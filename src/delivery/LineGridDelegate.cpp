#include "delivery/LineGridDelegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "delivery/LineGrid.h"
#include "delivery/NoteLinesModel.h"
#include "masterdata/NameTableStore.h"

namespace delivery {
namespace {
constexpr char kFreshEditor[] = "freshEditor";
}  // namespace

LineGridDelegate::LineGridDelegate(LineGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* LineGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (index.column()) {
        case NoteLinesModel::ColProduct: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setAlignment(Qt::AlignCenter);
            connect(edit, &QLineEdit::textEdited, this, &LineGridDelegate::productTextEdited);
            productEditor_ = edit;
            editor = edit;
            break;
        }
        case NoteLinesModel::ColQuantity:
        case NoteLinesModel::ColPrice: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setAlignment(Qt::AlignCenter);
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
            const QPersistentModelIndex cell(index);
            auto* model = const_cast<QAbstractItemModel*>(index.model());
            connect(edit, &QLineEdit::textEdited, this, [model, cell](const QString& text) {
                if (cell.isValid()) model->setData(cell, text);
            });
            editor = edit;
            break;
        }
        case NoteLinesModel::ColUnit:
        case NoteLinesModel::ColRemark: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setProperty(kFreshEditor, true);
            combo->addItems(masterdata::NameValues(index.column() == NoteLinesModel::ColUnit
                                                       ? masterdata::kUnitTable
                                                       : masterdata::kRemarkTable));
            editor = combo;
            break;
        }
        default:
            editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    openEditor_ = editor;
    return editor;
}

void LineGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The cell follows the typing; writing the same text back would move the cursor.
        if (edit->text() != text) edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentText() != text) {
            // A text that is not in the list leaves no item current, so that the down
            // arrow starts at the first item.
            combo->setCurrentIndex(combo->findText(text));
            combo->setEditText(text);
        }
        // Just opened: the text is selected, so a key typed on the cell replaces it as it
        // does in the other cells (the view selects only the text of plain line editors).
        if (combo->property(kFreshEditor).toBool()) {
            combo->setProperty(kFreshEditor, false);
            combo->lineEdit()->selectAll();
        }
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void LineGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText());
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}

void LineGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // A closed editor is no longer the open one, though its deletion comes later.
    if (openEditor_ == editor) openEditor_ = nullptr;
    if (productEditor_ == editor) productEditor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void LineGridDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Line numbers and amounts are no cell stops, but they are not greyed out either.
    option->state |= QStyle::State_Enabled;
}

void LineGridDelegate::closeAndKeep(QWidget* editor) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void LineGridDelegate::commitOpenEditor() {
    if (openEditor_) closeAndKeep(openEditor_);
}

void LineGridDelegate::closeProductEditorWith(const QString& text) {
    if (!productEditor_) return;
    productEditor_->setText(text);
    closeAndKeep(productEditor_);
}

bool LineGridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (object == productEditor_ && grid_->steerPicker(key)) return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* edit = qobject_cast<QLineEdit*>(object);
        if (enter && edit && edit != productEditor_ && key->modifiers() == Qt::NoModifier) {
            // Enter after a quantity or price finishes the line: on to the next product.
            closeAndKeep(edit);
            grid_->finishLine();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace delivery

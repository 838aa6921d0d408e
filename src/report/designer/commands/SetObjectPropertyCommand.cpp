/*
 * Applies one property value to several objects. The constructor reads each object's current value
 * into old_, in the same order as ids_, for undo.
 */
#include "report/designer/commands/SetObjectPropertyCommand.h"

#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"
#include "report/designer/commands/CommandIds.h"

namespace report::designer {

SetObjectPropertyCommand::SetObjectPropertyCommand(TemplateDocument* doc, QList<ItemId> ids,
                                                   const QString& attr, const QVariant& value)
    : doc_(doc), ids_(std::move(ids)), attr_(attr), value_(value) {
    const ObjectProperty* p = FindObjectProperty(attr);
    setText(QStringLiteral("修改%1").arg(p ? p->label : attr));
    for (ItemId id : ids_) old_ << doc_->objectProperty(id, attr_);
}

void SetObjectPropertyCommand::redo() {
    for (ItemId id : ids_) doc_->setObjectProperty(id, attr_, value_);
}

void SetObjectPropertyCommand::undo() {
    for (int i = 0; i < ids_.size(); ++i) {
        // An object whose recorded old value is an invalid QVariant keeps the value redo gave it.
        if (old_[i].isValid()) doc_->setObjectProperty(ids_[i], attr_, old_[i]);
    }
}

int SetObjectPropertyCommand::id() const { return kObjectPropertyCommand; }

bool SetObjectPropertyCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const SetObjectPropertyCommand*>(other);
    // Merges only when the id list matches in content and order and the attribute is the same. The
    // first command's old values are kept, so one undo restores the state from before the whole
    // run.
    if (!next || next->ids_ != ids_ || next->attr_ != attr_) return false;
    value_ = next->value_;
    return true;
}

}  // namespace report::designer

/*
 * Replaces a whole object with a given value, keeping the value it had at construction for undo.
 */
#include "report/designer/commands/EditObjectCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

EditObjectCommand::EditObjectCommand(TemplateDocument* doc, ItemId id, const ReportObject& to,
                                     const QString& text)
    : doc_(doc), id_(id), to_(to) {
    setText(text);
    if (const ReportObject* o = doc_->object(id)) from_ = *o;
}

void EditObjectCommand::redo() { doc_->setObject(id_, to_); }
void EditObjectCommand::undo() { doc_->setObject(id_, from_); }

}  // namespace report::designer

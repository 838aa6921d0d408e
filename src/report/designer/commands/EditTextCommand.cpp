/*
 * Changes a text object's text and format as one undo step, keeping the values from construction
 * for undo.
 */
#include "report/designer/commands/EditTextCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

EditTextCommand::EditTextCommand(TemplateDocument* doc, ItemId id, const Text& to)
    : doc_(doc), id_(id), to_(to) {
    setText(QStringLiteral("编辑文本"));
    if (const ReportObject* o = doc_->object(id)) from_ = textOf(*o);
}

EditTextCommand::Text EditTextCommand::textOf(const ReportObject& o) {
    return {o.text, o.formatKind, o.formatStr};
}

void EditTextCommand::apply(const Text& t) {
    const ReportObject* current = doc_->object(id_);
    if (!current) return;
    // The other properties are taken as they are at apply time, so edits made by other commands
    // are kept.
    ReportObject o = *current;
    o.text = t.text;
    o.formatKind = t.formatKind;
    o.formatStr = t.formatStr;
    doc_->setObject(id_, o);
}

void EditTextCommand::redo() { apply(to_); }
void EditTextCommand::undo() { apply(from_); }

}  // namespace report::designer

/*
 * Sets a list of page attributes as one step. The constructor reads the old values in the same
 * order, and undo writes them back in that order.
 */
#include "report/designer/commands/SetPagePropertyCommand.h"

#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"
#include "report/designer/commands/CommandIds.h"

namespace report::designer {

SetPagePropertyCommand::SetPagePropertyCommand(TemplateDocument* doc, int page, Values values)
    : doc_(doc), page_(page), values_(std::move(values)) {
    // With several values the caption names a paper change. With one value it uses the property's
    // label, which is empty when the property is unknown or the list is empty.
    const PageProperty* p = values_.isEmpty() ? nullptr : FindPageProperty(values_.first().first);
    setText(values_.size() > 1 ? QStringLiteral("修改纸张")
                               : QStringLiteral("修改%1").arg(p ? p->label : QString()));
    for (const auto& v : values_) old_.append({v.first, doc_->pageProperty(page, v.first)});
}

void SetPagePropertyCommand::redo() {
    for (const auto& v : values_) doc_->setPageProperty(page_, v.first, v.second);
}

void SetPagePropertyCommand::undo() {
    for (const auto& v : old_) doc_->setPageProperty(page_, v.first, v.second);
}

int SetPagePropertyCommand::id() const { return kPagePropertyCommand; }

bool SetPagePropertyCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const SetPagePropertyCommand*>(other);
    // Merging needs the same page and the same attribute names in the same order. The later values
    // replace these ones, and old_ stays from the first command.
    if (!next || next->page_ != page_ || next->values_.size() != values_.size()) return false;
    for (int i = 0; i < values_.size(); ++i) {
        if (values_[i].first != next->values_[i].first) return false;
    }
    values_ = next->values_;
    return true;
}

}  // namespace report::designer

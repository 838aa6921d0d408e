/*
 * Sets one band property as an undo step. For "Height", the constructor also records every other
 * band on the page that starts at or below the band's bottom, and redo shifts those bands by the
 * change in height.
 */
#include "report/designer/commands/SetBandPropertyCommand.h"

#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"
#include "report/designer/commands/CommandIds.h"

namespace report::designer {

SetBandPropertyCommand::SetBandPropertyCommand(TemplateDocument* doc, ItemId id,
                                               const QString& attr, const QVariant& value)
    : doc_(doc), id_(id), attr_(attr), value_(value) {
    const BandProperty* p = FindBandProperty(attr);
    setText(QStringLiteral("修改%1").arg(p ? p->label : attr));
    old_ = doc_->bandProperty(id, attr);
    const Band* band = doc_->band(id);
    if (band && attr == QLatin1String("Height")) {
        for (ItemId other : doc_->bandIds(doc_->pageOf(id))) {
            const Band* b = doc_->band(other);
            // The 0.01 tolerance still counts a band that starts just above the bottom edge. With
            // top 10 and height 20, a band at top 29.995 is shifted.
            if (other != id && b && b->top >= band->top + band->height - 0.01) {
                below_.append({other, b->top});
            }
        }
    }
}

void SetBandPropertyCommand::redo() {
    doc_->setBandProperty(id_, attr_, value_);
    // An old height of 20 and a new one of 25 give a delta of 5, so a band below at top 30 moves
    // to 35. Because the shift is added to the recorded tops, repeated redos do not add up.
    const double delta = value_.toDouble() - old_.toDouble();
    for (const auto& b : below_)
        doc_->setBandProperty(b.first, QStringLiteral("Top"), b.second + delta);
}

void SetBandPropertyCommand::undo() {
    for (const auto& b : below_) doc_->setBandProperty(b.first, QStringLiteral("Top"), b.second);
    doc_->setBandProperty(id_, attr_, old_);
}

int SetBandPropertyCommand::id() const { return kBandPropertyCommand; }

bool SetBandPropertyCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const SetBandPropertyCommand*>(other);
    // Merges consecutive edits of the same band and attribute. old_ and below_ stay from the first
    // command, so the delta is measured from the original height.
    if (!next || next->id_ != id_ || next->attr_ != attr_) return false;
    value_ = next->value_;
    return true;
}

}  // namespace report::designer

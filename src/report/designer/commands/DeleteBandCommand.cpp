/*
 * Deletes a band and undoes that. redo records the page, the index and every other band on the
 * page whose Child names it, compared without case. It then removes the band and clears their
 * Child. undo reinserts the band at the recorded index and restores each Child text.
 */
#include "report/designer/commands/DeleteBandCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

DeleteBandCommand::DeleteBandCommand(TemplateDocument* doc, ItemId id) : doc_(doc), id_(id) {
    const Band* band = doc_->band(id);
    setText(QStringLiteral("删除%1").arg(band ? band->name : QString()));
}

void DeleteBandCommand::redo() {
    const Band* band = doc_->band(id_);
    // When the band is gone, nothing is recorded; on a first redo page_ stays -1, so undo does
    // nothing.
    if (!band) return;
    page_ = doc_->pageOf(id_);
    index_ = doc_->indexOf(id_);
    parents_.clear();
    for (ItemId other : doc_->bandIds(page_)) {
        const Band* b = doc_->band(other);
        if (other != id_ && b && !band->name.isEmpty() &&
            b->childName.compare(band->name, Qt::CaseInsensitive) == 0) {
            parents_.append({other, b->childName});
        }
    }
    band_ = doc_->removeBand(id_);
    for (const auto& parent : parents_) {
        doc_->setBandProperty(parent.first, QStringLiteral("Child"), QString());
    }
}

void DeleteBandCommand::undo() {
    if (page_ < 0) return;
    doc_->insertBand(page_, band_, index_);
    for (const auto& parent : parents_) {
        doc_->setBandProperty(parent.first, QStringLiteral("Child"), parent.second);
    }
}

}  // namespace report::designer

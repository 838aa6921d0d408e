/*
 * Deletes objects and undoes that. redo records each object's band and index with the removed
 * object. Ids without a band are skipped.
 */
#include "report/designer/commands/DeleteObjectsCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

DeleteObjectsCommand::DeleteObjectsCommand(TemplateDocument* doc, const QList<ItemId>& ids,
                                           const QString& text)
    : doc_(doc), ids_(ids) {
    setText(text);
}

void DeleteObjectsCommand::redo() {
    removed_.clear();
    for (ItemId id : ids_) {
        const ItemId band = doc_->bandOf(id);
        if (!band) continue;
        const int index = doc_->indexOf(id);
        removed_ << Removed{band, index, doc_->removeObject(id)};
    }
}

void DeleteObjectsCommand::undo() {
    // Back in reverse order, so that every index is the one the object had.
    for (int i = int(removed_.size()) - 1; i >= 0; --i) {
        const Removed& r = removed_[i];
        // Insertion in reverse restores the earlier indices after the later ones.
        doc_->insertObject(r.band, r.object, r.index);
    }
}

}  // namespace report::designer

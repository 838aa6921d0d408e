/*
 * Inserts one band as an undo step. Redo keeps the id the document returns, and undo removes that
 * id and keeps the removed band for the next redo.
 */
#include "report/designer/commands/InsertBandCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

InsertBandCommand::InsertBandCommand(TemplateDocument* doc, int page, Band band, int index)
    : doc_(doc), page_(page), index_(index), band_(std::move(band)) {
    setText(QStringLiteral("插入%1").arg(band_.name));
}

void InsertBandCommand::redo() { band_.id = doc_->insertBand(page_, band_, index_); }

void InsertBandCommand::undo() { band_ = doc_->removeBand(band_.id); }

}  // namespace report::designer

/*
 * Moves objects, possibly across bands, as one undo step, and on undo puts each object back at its
 * recorded place in its first band. Keyboard-step moves report a shared id, so QUndoStack offers
 * consecutive ones to mergeWith.
 */
#include "report/designer/commands/MoveObjectsCommand.h"

#include "report/TemplateDocument.h"
#include "report/designer/commands/CommandIds.h"

namespace report::designer {

MoveObjectsCommand::MoveObjectsCommand(TemplateDocument* doc, QList<Move> moves, bool step)
    : doc_(doc), moves_(std::move(moves)), step_(step) {
    setText(QStringLiteral("移动"));
    // These indexes are read before any move, so each is the object's place in its original band.
    for (const Move& m : moves_) fromIndex_ << doc_->indexOf(m.id);
}

void MoveObjectsCommand::apply(bool forward) {
    for (int i = 0; i < moves_.size(); ++i) {
        // Undo walks the moves backwards, and k points at the recorded index of that same move.
        const Move& m = forward ? moves_[i] : moves_[moves_.size() - 1 - i];
        const int k = forward ? i : int(moves_.size()) - 1 - i;
        const ItemId band = forward ? m.toBand : m.fromBand;
        if (m.fromBand != m.toBand) doc_->moveObject(m.id, band, forward ? -1 : fromIndex_[k]);
        const ReportObject* current = doc_->object(m.id);
        if (!current) continue;
        ReportObject o = *current;
        const QPointF at = forward ? m.to : m.from;
        o.left = at.x();
        o.top = at.y();
        doc_->setObject(m.id, o);
    }
}

void MoveObjectsCommand::redo() { apply(true); }
void MoveObjectsCommand::undo() { apply(false); }

int MoveObjectsCommand::id() const { return step_ ? kMoveStepCommand : -1; }

bool MoveObjectsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const MoveObjectsCommand*>(other);
    // Merges only a following step that moves the same objects in the same order, where each
    // starts in the band this command ended in and stays there. The merged command keeps this
    // one's origins and takes the later targets.
    if (!next || !next->step_ || next->moves_.size() != moves_.size()) return false;
    for (int i = 0; i < moves_.size(); ++i) {
        const Move& a = moves_[i];
        const Move& b = next->moves_[i];
        if (a.id != b.id || a.toBand != b.fromBand || b.fromBand != b.toBand) return false;
    }
    for (int i = 0; i < moves_.size(); ++i) moves_[i].to = next->moves_[i].to;
    return true;
}

}  // namespace report::designer

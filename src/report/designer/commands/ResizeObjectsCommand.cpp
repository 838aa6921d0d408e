/*
 * Resizes objects on top of SetGeometryCommand. Keyboard steps share an id, so QUndoStack asks
 * them to merge.
 */
#include "report/designer/commands/ResizeObjectsCommand.h"

#include "report/designer/commands/CommandIds.h"

namespace report::designer {

ResizeObjectsCommand::ResizeObjectsCommand(TemplateDocument* doc, QList<Change> changes, bool step)
    : SetGeometryCommand(doc, std::move(changes), QStringLiteral("改变大小")), step_(step) {}

int ResizeObjectsCommand::id() const { return step_ ? kResizeStepCommand : -1; }

bool ResizeObjectsCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const ResizeObjectsCommand*>(other);
    // Merges a later step on the same objects in the same order. It takes the later target
    // rectangles and keeps this command's starting ones, so one undo restores the size from before
    // the first step.
    if (!next || !next->step_ || next->changes_.size() != changes_.size()) return false;
    for (int i = 0; i < changes_.size(); ++i) {
        if (changes_[i].id != next->changes_[i].id) return false;
    }
    for (int i = 0; i < changes_.size(); ++i) changes_[i].to = next->changes_[i].to;
    return true;
}

}  // namespace report::designer

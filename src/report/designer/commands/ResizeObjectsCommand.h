#pragma once

#include "report/designer/commands/SetGeometryCommand.h"

namespace report::designer {

// Resizes objects (by a handle or by Shift+arrow). Keyboard steps of the same objects merge
// into one undo step.
class ResizeObjectsCommand : public SetGeometryCommand {
public:
    ResizeObjectsCommand(TemplateDocument* doc, QList<Change> changes, bool step);
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    bool step_;
};

}  // namespace report::designer

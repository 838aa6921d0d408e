#pragma once

#include "report/designer/commands/SetGeometryCommand.h"

namespace report::designer {

// Lines objects up with the first of them: left, right, top or bottom edges, or the same
// width or height.
class AlignObjectsCommand : public SetGeometryCommand {
public:
    enum Mode { AlignLeft, AlignRight, AlignTop, AlignBottom, SameWidth, SameHeight };
    // `ids` in selection order; the first one is the reference. Nothing to do gives a command
    // without changes (the caller does not push it).
    AlignObjectsCommand(TemplateDocument* doc, const QList<ItemId>& ids, Mode mode);
    bool isEmpty() const { return changes_.isEmpty(); }

private:
    static QList<Change> changesFor(const TemplateDocument* doc, const QList<ItemId>& ids,
                                    Mode mode);
};

}  // namespace report::designer

#pragma once

#include <QPointF>
#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Moves objects to new positions, each possibly into another band. Keyboard steps of the
// same objects merge into one undo step.
class MoveObjectsCommand : public QUndoCommand {
public:
    struct Move {
        ItemId id = 0;
        ItemId fromBand = 0, toBand = 0;
        QPointF from, to;  // left/top within the band
    };
    MoveObjectsCommand(TemplateDocument* doc, QList<Move> moves, bool step);

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(bool forward);

    TemplateDocument* doc_;
    QList<Move> moves_;
    bool step_;
    QList<int> fromIndex_;  // place of each object in its first band, for the undo
};

}  // namespace report::designer

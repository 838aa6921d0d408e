#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Removes a band with its objects. Bands that named it as their child band no longer do;
// the undo restores both.
class DeleteBandCommand : public QUndoCommand {
public:
    DeleteBandCommand(TemplateDocument* doc, ItemId id);
    void redo() override;
    void undo() override;

private:
    TemplateDocument* doc_;
    ItemId id_;
    int page_ = -1;
    int index_ = -1;
    Band band_;
    QList<QPair<ItemId, QString>> parents_;  // bands whose Child named it, and that text
};

}  // namespace report::designer

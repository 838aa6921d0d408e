#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// An object's values replaced at once, as a dialog's result: one step to undo, also where
// the object changes its class (a barcode becoming a QR code).
class EditObjectCommand : public QUndoCommand {
public:
    EditObjectCommand(TemplateDocument* doc, ItemId id, const ReportObject& to,
                      const QString& text);
    void redo() override;
    void undo() override;

private:
    TemplateDocument* doc_;
    ItemId id_;
    ReportObject from_, to_;
};

}  // namespace report::designer

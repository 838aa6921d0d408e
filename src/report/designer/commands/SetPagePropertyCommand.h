#pragma once

#include <QUndoCommand>
#include <QVariant>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Sets page properties in one step: one margin, or paper width and height together when a
// paper size is chosen.
class SetPagePropertyCommand : public QUndoCommand {
public:
    using Values = QList<QPair<QString, QVariant>>;
    SetPagePropertyCommand(TemplateDocument* doc, int page, Values values);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    TemplateDocument* doc_;
    int page_;
    Values values_, old_;
};

}  // namespace report::designer

#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Removes objects; the undo puts each back into its band at its place.
class DeleteObjectsCommand : public QUndoCommand {
public:
    DeleteObjectsCommand(TemplateDocument* doc, const QList<ItemId>& ids,
                         const QString& text = QStringLiteral("删除"));
    void redo() override;
    void undo() override;

private:
    struct Removed {
        ItemId band = 0;
        int index = -1;
        ReportObject object;
    };
    TemplateDocument* doc_;
    QList<ItemId> ids_;
    QList<Removed> removed_;
};

}  // namespace report::designer

#pragma once

#include <QUndoCommand>
#include <QVariant>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Sets one property of the property table on one or more objects. Changes of the same
// property of the same objects in a row (typing in a number box) merge into one step.
class SetObjectPropertyCommand : public QUndoCommand {
public:
    SetObjectPropertyCommand(TemplateDocument* doc, QList<ItemId> ids, const QString& attr,
                             const QVariant& value);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    TemplateDocument* doc_;
    QList<ItemId> ids_;
    QString attr_;
    QVariant value_;
    QVariantList old_;
};

}  // namespace report::designer

#pragma once

#include <QUndoCommand>
#include <QVariant>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Sets one property of a band. A new height moves the bands below it by as much, so that
// the bands keep their distances in the designer.
class SetBandPropertyCommand : public QUndoCommand {
public:
    SetBandPropertyCommand(TemplateDocument* doc, ItemId id, const QString& attr,
                           const QVariant& value);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    TemplateDocument* doc_;
    ItemId id_;
    QString attr_;
    QVariant value_, old_;
    QList<QPair<ItemId, double>> below_;  // bands below and their tops before
};

}  // namespace report::designer

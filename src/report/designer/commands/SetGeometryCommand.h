#pragma once

#include <QRectF>
#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Gives objects new rectangles (left, top, width, height within their bands): the common
// part of resizing and aligning.
class SetGeometryCommand : public QUndoCommand {
public:
    struct Change {
        ItemId id = 0;
        QRectF from, to;
    };
    SetGeometryCommand(TemplateDocument* doc, QList<Change> changes, const QString& text);

    void redo() override;
    void undo() override;
    const QList<Change>& changes() const { return changes_; }

    // An object's rectangle as the model holds it (a line keeps a negative extent).
    static QRectF rectOf(const ReportObject& object);

protected:
    void apply(bool forward);

    TemplateDocument* doc_;
    QList<Change> changes_;
};

}  // namespace report::designer

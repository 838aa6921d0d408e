#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Puts new objects into bands: an inserted text, line, rectangle or picture, a field dropped
// on a band, pasted objects. Names are made unique before the objects go in.
class InsertObjectsCommand : public QUndoCommand {
public:
    struct Entry {
        ItemId band = 0;
        ReportObject object;
    };
    InsertObjectsCommand(TemplateDocument* doc, QList<Entry> entries, const QString& text);
    void redo() override;
    void undo() override;
    // Ids of the inserted objects (after the first redo).
    QList<ItemId> ids() const;

private:
    TemplateDocument* doc_;
    QList<Entry> entries_;
};

}  // namespace report::designer

/*
 * Declares the band insertion command. bandId means something only after the first redo, because
 * the id comes from the document's insert call.
 */
#pragma once

#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Adds a band to a page.
class InsertBandCommand : public QUndoCommand {
public:
    InsertBandCommand(TemplateDocument* doc, int page, Band band, int index = -1);
    void redo() override;
    void undo() override;
    ItemId bandId() const { return band_.id; }

private:
    TemplateDocument* doc_;
    int page_;
    int index_;
    Band band_;
};

}  // namespace report::designer

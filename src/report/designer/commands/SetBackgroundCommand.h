#pragma once

#include <QImage>
#include <QUndoCommand>

#include "report/ReportModel.h"

namespace report {
class TemplateDocument;
}

namespace report::designer {

// Sets, changes or removes the page's background picture (a scan of the preprinted form)
// and its opacity. Both are kept as page attributes that printing does not read.
class SetBackgroundCommand : public QUndoCommand {
public:
    SetBackgroundCommand(TemplateDocument* doc, int page, const QImage& image, double opacity);
    void redo() override;
    void undo() override;

private:
    TemplateDocument* doc_;
    int page_;
    ReportPage before_, after_;
};

}  // namespace report::designer

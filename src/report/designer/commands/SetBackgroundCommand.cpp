/*
 * Replaces a page's attributes with a copy that carries the new background, and keeps the page as
 * it was for undo. Both snapshots are taken once, in the constructor.
 */
#include "report/designer/commands/SetBackgroundCommand.h"

#include "report/TemplateDocument.h"
#include "report/designer/Background.h"

namespace report::designer {

SetBackgroundCommand::SetBackgroundCommand(TemplateDocument* doc, int page, const QImage& image,
                                           double opacity)
    : doc_(doc), page_(page) {
    setText(image.isNull() ? QStringLiteral("去掉背景图片") : QStringLiteral("设置背景图片"));
    if (page < 0 || page >= doc->model().pages.size()) return;
    before_ = doc->model().pages[page];
    // The bands are dropped from both snapshots, so WithBackground works on a page with no band
    // list.
    before_.bands.clear();
    after_ = WithBackground(before_, image, opacity);
}

void SetBackgroundCommand::redo() { doc_->setPage(page_, after_); }
void SetBackgroundCommand::undo() { doc_->setPage(page_, before_); }

}  // namespace report::designer

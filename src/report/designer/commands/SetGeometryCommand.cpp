/*
 * Writes a stored rectangle into each object's left, top, width and height: the target on redo and
 * the original on undo. No other field of the object changes.
 */
#include "report/designer/commands/SetGeometryCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {

SetGeometryCommand::SetGeometryCommand(TemplateDocument* doc, QList<Change> changes,
                                       const QString& text)
    : doc_(doc), changes_(std::move(changes)) {
    setText(text);
}

QRectF SetGeometryCommand::rectOf(const ReportObject& o) {
    return QRectF(o.left, o.top, o.width, o.height);
}

void SetGeometryCommand::apply(bool forward) {
    for (const Change& c : changes_) {
        const ReportObject* current = doc_->object(c.id);
        // Objects that are gone from the document are passed over, and the others are still set.
        if (!current) continue;
        ReportObject o = *current;
        const QRectF r = forward ? c.to : c.from;
        o.left = r.x();
        o.top = r.y();
        o.width = r.width();
        o.height = r.height();
        doc_->setObject(c.id, o);
    }
}

void SetGeometryCommand::redo() { apply(true); }
void SetGeometryCommand::undo() { apply(false); }

}  // namespace report::designer

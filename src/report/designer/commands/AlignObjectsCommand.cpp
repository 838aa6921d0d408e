/*
 * Builds the geometry changes for lining objects up. It computes them when constructed, from the
 * document as it is then, and hands them to SetGeometryCommand. The first id's rect is the
 * reference. Fewer than two ids, or a missing reference, gives no changes.
 */
#include "report/designer/commands/AlignObjectsCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {
namespace {

// Undo texts indexed by Mode, so their order must follow the enum.
const char* const kTexts[] = {"左对齐", "右对齐", "顶端对齐", "底端对齐", "等宽", "等高"};

}  // namespace

AlignObjectsCommand::AlignObjectsCommand(TemplateDocument* doc, const QList<ItemId>& ids, Mode mode)
    : SetGeometryCommand(doc, changesFor(doc, ids, mode), QString::fromUtf8(kTexts[mode])) {}

QList<SetGeometryCommand::Change> AlignObjectsCommand::changesFor(const TemplateDocument* doc,
                                                                  const QList<ItemId>& ids,
                                                                  Mode mode) {
    QList<Change> out;
    if (ids.size() < 2) return out;
    const ReportObject* first = doc->object(ids.first());
    if (!first) return out;
    // Edges are taken within each object's band: objects lined up in a row share one.
    const QRectF ref = rectOf(*first);
    for (int i = 1; i < ids.size(); ++i) {
        const ReportObject* o = doc->object(ids[i]);
        if (!o) continue;
        const QRectF from = rectOf(*o);
        QRectF to = from;
        switch (mode) {
            case AlignLeft:
                to.moveLeft(ref.left());
                break;
            case AlignRight:
                to.moveRight(ref.right());
                break;
            case AlignTop:
                to.moveTop(ref.top());
                break;
            case AlignBottom:
                to.moveBottom(ref.bottom());
                break;
            case SameWidth:
                to.setWidth(ref.width());
                break;
            case SameHeight:
                to.setHeight(ref.height());
                break;
        }
        // Objects already in place add no Change; with none, isEmpty() is true.
        if (to != from) out << Change{ids[i], from, to};
    }
    return out;
}

}  // namespace report::designer

/*
 * Inserts a batch of objects as one undo step. The constructor renames clashing or unnamed
 * objects, checking against the document and against names already given in the batch. Redo
 * inserts each entry into its band and records the new id, and undo removes them last-first.
 */
#include "report/designer/commands/InsertObjectsCommand.h"

#include "report/TemplateDocument.h"

namespace report::designer {
namespace {

// Gives the prefix for generated names. Any kind not listed here, text objects among them, gets
// "Memo".
QString nameStem(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Picture:
            return QStringLiteral("Picture");
        case ObjectKind::Line:
            return QStringLiteral("Line");
        case ObjectKind::Shape:
            return QStringLiteral("Shape");
        case ObjectKind::Barcode:
            return QStringLiteral("BarCode");
        case ObjectKind::Barcode2D:
            return QStringLiteral("Barcode2D");
        default:
            return QStringLiteral("Memo");
    }
}

}  // namespace

InsertObjectsCommand::InsertObjectsCommand(TemplateDocument* doc, QList<Entry> entries,
                                           const QString& text)
    : doc_(doc), entries_(std::move(entries)) {
    setText(text);
    // A pasted copy keeps its name only while no other band or object carries it.
    QStringList given;
    const auto taken = [&](const QString& name) {
        return doc_->findObjectByName(name) || doc_->findBandByName(name) ||
               given.contains(name, Qt::CaseInsensitive);
    };
    for (Entry& e : entries_) {
        // The id is cleared so that ids() reports 0 for every entry until redo assigns the ids the
        // document hands back.
        e.object.id = 0;
        if (e.object.name.isEmpty() || taken(e.object.name)) {
            const QString stem = nameStem(e.object.kind);
            int n = 1;
            QString name;
            // Counts up from 1 to the first free name. With Memo1 in the document and two pasted
            // objects both named Memo1, the first becomes Memo2 and the second, blocked by the
            // first, becomes Memo3.
            do {
                name = stem + QString::number(n++);
            } while (taken(name));
            e.object.name = name;
        }
        given << e.object.name;
    }
}

void InsertObjectsCommand::redo() {
    for (Entry& e : entries_) e.object.id = doc_->insertObject(e.band, e.object);
}

void InsertObjectsCommand::undo() {
    for (int i = int(entries_.size()) - 1; i >= 0; --i) doc_->removeObject(entries_[i].object.id);
}

QList<ItemId> InsertObjectsCommand::ids() const {
    QList<ItemId> out;
    for (const Entry& e : entries_) out << e.object.id;
    return out;
}

}  // namespace report::designer

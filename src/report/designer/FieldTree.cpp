/*
 * Fills a tree with one top-level node per template dataset, holding that dataset's fields, and a
 * last node of built-in variables. Each leaf stores its expression in Qt::UserRole of column 0,
 * and everything else reads the expression back through expressionOf. Double-clicking a leaf emits
 * fieldActivated with that expression. Dragging a leaf puts the expression into the mime data
 * twice: as UTF-8 under the field type, and as plain text. Top-level nodes carry no expression, so
 * they neither drag nor activate.
 */
#include "report/designer/FieldTree.h"

#include <QHeaderView>
#include <QMimeData>

#include "report/designer/SampleNote.h"

namespace report::designer {

FieldTree::FieldTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("fieldTree"));
    setHeaderLabel(QStringLiteral("数据字段"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setToolTip(
        QStringLiteral("拖到区中生成显示该字段的文本，拖到条码上作为条码内容；"
                       "双击加到选中的文本末尾，或作为选中条码的内容"));
    for (const DatasetFields& set : TemplateDatasets()) {
        auto* top =
            new QTreeWidgetItem(this, {QStringLiteral("%1（%2）").arg(set.name, set.caption)});
        // Group nodes are enabled only, never selectable or draggable, and they hold no UserRole
        // data.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : set.fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            item->setData(0, Qt::UserRole, FieldExpression(set.name, field));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    auto* variables = new QTreeWidgetItem(this, {QStringLiteral("系统变量")});
    variables->setFlags(Qt::ItemIsEnabled);
    const QStringList captions = {QStringLiteral("页码"), QStringLiteral("总页数"),
                                  QStringLiteral("日期"), QStringLiteral("行号")};
    const QStringList vars = TemplateVariables();
    for (int i = 0; i < vars.size(); ++i) {
        // captions.value(i) gives an empty string once there are more variables than captions, so
        // any extra variable shows only its expression.
        auto* item = new QTreeWidgetItem(variables, {vars[i] + "  " + captions.value(i)});
        item->setData(0, Qt::UserRole, vars[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    expandAll();
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const QString e = expressionOf(item);
        if (!e.isEmpty()) emit fieldActivated(e);
    });
}

QString FieldTree::expressionOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QTreeWidgetItem* FieldTree::itemFor(const QString& expression) const {
    // Walks every item in the tree and returns the first one whose expression matches. The
    // const_cast is needed only because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<FieldTree*>(this)); *it; ++it) {
        if (expressionOf(*it) == expression) return *it;
    }
    return nullptr;
}

QStringList FieldTree::mimeTypes() const {
    return {QString::fromLatin1(kFieldMimeType), QStringLiteral("text/plain")};
}

QMimeData* FieldTree::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only the first item counts. A group node has no expression, so it yields null and no drag
    // starts.
    if (items.isEmpty() || expressionOf(items.first()).isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    const QString e = expressionOf(items.first());
    mime->setData(QString::fromLatin1(kFieldMimeType), e.toUtf8());
    mime->setText(e);
    return mime;
}

}  // namespace report::designer

/*
 * Implements the navigation frames: each shows a flat, non-editable list of entries with icons. It
 * runs the selected entry's action when the left button is released over the list, or when Return,
 * Enter or Space is pressed. Actions are found from the selected item by caption, so the first
 * entry with that caption wins. The four subclasses only supply their entry lists. Most entries
 * open a form in a tab of the main window through showForm; the database frame also backs up and
 * restores the database and opens the backup folder.
 */
#include "app/NavigationFrames.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/DatabaseBackup.h"
#include "app/FormFactory.h"
#include "app/TfrmMain.h"
#include "ui/Look.h"

namespace app {
using namespace ui;

TframNavigation::TframNavigation(TfrmMain& main, const QList<Entry>& entries, QWidget* parent)
    : QFrame(parent), main_(main), entries_(entries) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sTreeView1 = new QTreeWidget(this);
    sTreeView1->setObjectName(QStringLiteral("sTreeView1"));
    sTreeView1->setHeaderHidden(true);
    sTreeView1->setRootIsDecorated(false);
    sTreeView1->setIndentation(0);
    sTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    sTreeView1->setIconSize(QSize(20, 20));
    sTreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sTreeView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sTreeView1->setCursor(Qt::PointingHandCursor);
    for (const Entry& entry : entries_) {
        auto* item = new QTreeWidgetItem(sTreeView1, QStringList{entry.caption});
        item->setIcon(0, LoadIcon(entry.iconName));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    layout->addWidget(sTreeView1);
    // The tree shows all its entries; the bar scrolls, not the tree.
    const int rowHeight = qMax(sTreeView1->sizeHintForRow(0), 30);
    sTreeView1->setFixedHeight(rowHeight * static_cast<int>(entries_.size()) +
                               2 * sTreeView1->frameWidth() + 4);
    // Mouse events arrive at the viewport and key events at the tree itself, so both are watched.
    sTreeView1->viewport()->installEventFilter(this);
    sTreeView1->installEventFilter(this);
}

bool TframNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sTreeView1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click is one click with a second press: it acts once.
        skipNextRelease_ = true;
    } else if (watched == sTreeView1->viewport() && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The skipped release clears the flag, so the next ordinary click acts again.
        if (skipNextRelease_) {
            skipNextRelease_ = false;
        } else {
            sTreeView1Click();
        }
    } else if (watched == sTreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            sTreeView1Click();
            // Consumed, so the tree does not handle these keys as well.
            return true;
        }
    }
    // Mouse releases that acted are not consumed and still reach the tree.
    return QFrame::eventFilter(watched, event);
}

void TframNavigation::sTreeView1Click() {
    const QList<QTreeWidgetItem*> selected = sTreeView1->selectedItems();
    if (selected.isEmpty()) return;
    // Single selection leaves at most one selected item; its caption is looked up in entries_, and
    // no match does nothing.
    const QString caption = selected.first()->text(0);
    for (const Entry& entry : entries_) {
        if (entry.caption == caption) {
            entry.action();
            return;
        }
    }
}

bool TframNavigation::clickEntry(const QString& caption) {
    // Matches the whole text of the item; when nothing matches, the selection is left as it was.
    const QList<QTreeWidgetItem*> found = sTreeView1->findItems(caption, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // In single-selection mode making the item current also selects it, which sTreeView1Click
    // reads.
    sTreeView1->setCurrentItem(found.first());
    sTreeView1Click();
    return true;
}

namespace {

std::function<void()> showForm(TfrmMain& main, FormKind kind) {
    // The slot is read at the moment of the click.
    return [&main, kind] { main.ShowFormInTab(kind, FormSlot(kind)); };
}

}  // namespace

TframPrint::TframPrint(TfrmMain& main, QWidget* parent)
    : TframNavigation(
          main,
          {{FormCaption(FormKind::Print), "nav_print_delivery", showForm(main, FormKind::Print)},
           {FormCaption(FormKind::PrintSetting), "nav_print_setting",
            showForm(main, FormKind::PrintSetting)}},
          parent) {}

TframBase::TframBase(TfrmMain& main, QWidget* parent)
    : TframNavigation(
          main,
          {{FormCaption(FormKind::Customer), "nav_customer", showForm(main, FormKind::Customer)},
           {FormCaption(FormKind::Product), "nav_product", showForm(main, FormKind::Product)},
           {FormCaption(FormKind::ProductUnit), "nav_unit", showForm(main, FormKind::ProductUnit)},
           {FormCaption(FormKind::Remark), "nav_remark", showForm(main, FormKind::Remark)},
           {FormCaption(FormKind::DeliveryNO), "nav_delivery_no",
            showForm(main, FormKind::DeliveryNO)},
           {FormCaption(FormKind::User), "nav_user", showForm(main, FormKind::User)},
           {FormCaption(FormKind::Template), "nav_template", showForm(main, FormKind::Template)}},
          parent) {}

TframDatabase::TframDatabase(TfrmMain& main, QWidget* parent)
    : TframNavigation(
          main,
          {{FormCaption(FormKind::Import), "nav_import", showForm(main, FormKind::Import)},
           {QStringLiteral("备份数据库"), "nav_backup", [] { DoBackupDatabase(); }},
           {QStringLiteral("还原数据库"), "nav_restore", [this] { DoRestoreDatabase(this); }},
           {QStringLiteral("打开备份目录"), "nav_backup_folder", [] { DoOpenBackupFolder(); }}},
          parent) {}

TframStat::TframStat(TfrmMain& main, QWidget* parent)
    : TframNavigation(
          main,
          {{FormCaption(FormKind::StatDelivery), "nav_stat_delivery",
            showForm(main, FormKind::StatDelivery)},
           {FormCaption(FormKind::StatSale), "nav_stat_sale", showForm(main, FormKind::StatSale)}},
          parent) {}

}  // namespace app

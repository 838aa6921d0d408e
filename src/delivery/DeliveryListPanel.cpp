/*
 * Builds the list group box: a filter combo, a template combo refilled from the template folder on
 * each drop-down, preview and print buttons, the note table and its context menu. User actions
 * become editRequested, deleteRequested and printRequested signals for the owner; PrintSelected
 * prints the selected notes through PresentDeliveries. LoadList reloads the model and holds its
 * count back until the table has painted once, which the event filter on the viewport catches.
 * Until the model's counted signal brings the number, the title shows an ellipsis. The filter and
 * template choices are saved whenever the user changes them, and applySettings restores them with
 * loading_ set so the restore does not reload.
 */
#include "delivery/DeliveryListPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "data/Clock.h"
#include "data/DataPaths.h"
#include "delivery/DeliveryBatchPrint.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliverySettings.h"
#include "delivery/ImageButton.h"
#include "report/PreviewWindow.h"
#include "report/ReportPresenter.h"
#include "ui/MessageBoxes.h"
#include "ui/Session.h"
#include "ui/WidgetBinders.h"

namespace delivery {
namespace {
const QString kListCaption = QStringLiteral("【送货单列表】 总数: ");
// Printing more notes than this at once is asked first (a slip of Ctrl+A prints thousands).
constexpr int kAskBeforePrinting = 50;
}  // namespace

// The signal goes out before the popup opens, so the list can be refilled first.
void DropDownComboBox::showPopup() {
    emit dropDown();
    QComboBox::showPopup();
}

DeliveryListPanel::DeliveryListPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("【收据列表】 总数: 0"), parent) {
    setObjectName(QStringLiteral("gbList"));
    cbListFilter = new QComboBox(this);
    cbListFilter->setObjectName(QStringLiteral("cbListFilter"));
    cbListFilter->addItems(ListFilterNames());
    cbTemplate = new DropDownComboBox(this);
    cbTemplate->setObjectName(QStringLiteral("cbTemplate"));
    cbTemplate->setMinimumWidth(200);
    cbTemplate->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    imgPreviewDelivery = ImageButton(QStringLiteral("imgPreviewDelivery"), QStringLiteral("预览"),
                                     QStringLiteral("预览送货单"), QStringLiteral("preview"), this);
    btnPrintDelivery = new QPushButton(QStringLiteral("打印送货单"), this);

    listModel = new DeliveryListModel(this);
    sgList = new QTableView(this);
    sgList->setObjectName(QStringLiteral("sgList"));
    sgList->setModel(listModel);
    // The model counts only when asked. The panel asks after the first paint, or at once when the
    // table is not visible.
    listModel->setCountWhenAsked(true);
    // The viewport's paint and hide events tell when the first rows have been shown.
    sgList->viewport()->installEventFilter(this);
    // The title gets its number only once the count is in.
    connect(listModel, &DeliveryListModel::counted, this,
            [this] { setTitle(kListCaption + countText()); });
    sgList->setToolTip(QStringLiteral("双击修改送货单"));
    sgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several notes can be selected for printing; the current row is the one edited or deleted.
    sgList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->setAlternatingRowColors(true);
    // Tab moves on to the next control instead of walking the cells.
    sgList->setTabKeyNavigation(false);
    sgList->verticalHeader()->hide();
    // Each row is 8 pixels taller than the font's line height.
    sgList->verticalHeader()->setDefaultSectionSize(sgList->fontMetrics().height() + 8);
    // Every row has the same height, so the view never measures 200,000 rows.
    sgList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QList<int> widths = DeliveryListModel::columnWidths();
    for (int c = 0; c < widths.size(); ++c) sgList->setColumnWidth(c, widths.at(c));
    // The address takes the room that is left; the other columns keep their widths.
    sgList->horizontalHeader()->setSectionResizeMode(DeliveryListModel::ColAddress,
                                                     QHeaderView::Stretch);
    // The table itself is filtered for the Return, Enter and Delete keys.
    sgList->installEventFilter(this);

    pmList = new QMenu(this);
    mniPrintDelivery = pmList->addAction(QStringLiteral("打印选中收据(&P)"));
    mniPreviewDelivery = pmList->addAction(QStringLiteral("预览选中收据(&V)"));
    pmList->addSeparator();
    mniEditDelivery = pmList->addAction(QStringLiteral("修改选中收据(&E)"));
    mniDeleteDelivery = pmList->addAction(QStringLiteral("删除选中收据(&D)"));
    pmList->addSeparator();
    mniDeleteAllDelivery = pmList->addAction(QStringLiteral("删除所有收据(&C)"));
    sgList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmList->popup(sgList->mapToGlobal(p)); });

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("显示范围："), this));
    bar->addWidget(cbListFilter);
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("打印模板："), this));
    bar->addWidget(cbTemplate);
    bar->addWidget(imgPreviewDelivery);
    bar->addWidget(btnPrintDelivery);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(6);
    box->addLayout(bar);
    box->addWidget(sgList, 1);

    // loading_ keeps applySettings from reloading the list and writing the filter back while it
    // restores the filter.
    connect(cbListFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cbListFilterChange();
    });
    // The template list is refilled from the template folder each time it drops down, and the
    // first file becomes current when any are found.
    connect(cbTemplate, &DropDownComboBox::dropDown, this, &DeliveryListPanel::BindTemplateCombo);
    // activated fires only on a choice by the user, so indexes set by applySettings or by the
    // refill are not written back.
    connect(cbTemplate, &QComboBox::activated, this, &DeliveryListPanel::cbTemplateChange);
    connect(sgList, &QTableView::doubleClicked, this, &DeliveryListPanel::editRequested);
    connect(mniEditDelivery, &QAction::triggered, this, &DeliveryListPanel::editRequested);
    connect(mniDeleteDelivery, &QAction::triggered, this, [this] { emit deleteRequested(false); });
    connect(mniDeleteAllDelivery, &QAction::triggered, this,
            &DeliveryListPanel::deleteAllRequested);
    connect(mniPrintDelivery, &QAction::triggered, this, [this] { emit printRequested(false); });
    connect(mniPreviewDelivery, &QAction::triggered, this, [this] { emit printRequested(true); });
    connect(btnPrintDelivery, &QPushButton::clicked, this, [this] { emit printRequested(false); });
    connect(imgPreviewDelivery, &QToolButton::clicked, this, [this] { emit printRequested(true); });
}

QString DeliveryListPanel::LoadList() {
    // No current item (index -1) is taken as the first filter.
    const int filter = std::max(0, cbListFilter->currentIndex());
    listModel->reload(static_cast<ListFilter>(filter), data::Now());
    selectFirstRow();
    // Counting millions of notes waits until the first rows are on the screen.
    countAfterPaint_ = !listModel->countKnown() && sgList->viewport()->isVisible();
    if (!listModel->countKnown() && !countAfterPaint_) countSoon();
    return countText();
}

void DeliveryListPanel::selectFirstRow() {
    const QModelIndex first = listModel->index(0, DeliveryListModel::ColDeliveryNO);
    if (!first.isValid()) return;
    // The first row becomes current and selected, so a print right after loading takes the top
    // note.
    sgList->selectionModel()->setCurrentIndex(
        first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sgList->scrollTo(first);
}

void DeliveryListPanel::countSoon() {
    // Queued rather than called directly, so the count runs only after the current events, such as
    // the paint that triggered it, are handled.
    QTimer::singleShot(0, listModel, &DeliveryListModel::finishCount);
}

// The number of listed notes; "…" for the moment between the first rows and the count.
QString DeliveryListPanel::countText() const {
    return listModel->countKnown() ? QString::number(listModel->rowCount()) : QStringLiteral("…");
}

void DeliveryListPanel::refresh() { setTitle(kListCaption + LoadList()); }

void DeliveryListPanel::addStored(const QString& deliveryNO) {
    // A note added on top keeps the rows already read; only the title changes, and the new note is
    // selected.
    if (listModel->addStored(deliveryNO)) {
        setTitle(kListCaption + countText());
        selectFirstRow();
    } else {
        refresh();
        // Not listed under the filter (a note dated before today under 当天单据): the first row
        // is another note, which a print right after the store must not take for this one.
        const ListRow* current = currentNote();
        // The numbers are compared without regard to case.
        if (!current || current->deliveryNO.compare(deliveryNO, Qt::CaseInsensitive) != 0) {
            sgList->selectionModel()->clearSelection();
            sgList->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        }
    }
}

void DeliveryListPanel::applySettings() {
    loading_ = true;
    cbListFilter->setCurrentIndex(ReadListFilter());
    const int templateIndex = ReadTemplateIndex();
    // A saved template index past the end of the current list leaves no template chosen.
    cbTemplate->setCurrentIndex(templateIndex < cbTemplate->count() ? templateIndex : -1);
    loading_ = false;
}

void DeliveryListPanel::BindTemplateCombo() {
    if (ui::ListFilesToComboBox(data::TemplateDir(), cbTemplate, true, QStringLiteral(".fr3")) > 0)
        cbTemplate->setCurrentIndex(0);
}

void DeliveryListPanel::cbTemplateChange() { WriteTemplateIndex(cbTemplate->currentIndex()); }

void DeliveryListPanel::cbListFilterChange() {
    refresh();
    // The list is reloaded before the new choice is saved.
    WriteListFilter(cbListFilter->currentIndex());
}

const ListRow* DeliveryListPanel::currentNote() const {
    // An invalid current index has row -1, which rowAt turns into null.
    return listModel->rowAt(sgList->currentIndex().row());
}

int DeliveryListPanel::selectedCount() const {
    // Counted from the selection ranges without reading any row, so a large selection costs
    // little. With no selection, the current note counts as one.
    int count = 0;
    for (const QItemSelectionRange& range : sgList->selectionModel()->selection())
        count += range.height();
    if (count == 0 && currentNote()) return 1;
    return count;
}

QStringList DeliveryListPanel::selectedNumbers() const {
    // Rows from all ranges are sorted and deduplicated, so notes print top to bottom, each once,
    // whatever order they were selected in.
    QList<int> rows;
    for (const QItemSelectionRange& range : sgList->selectionModel()->selection()) {
        for (int r = range.top(); r <= range.bottom(); ++r) rows << r;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With no selection the current row is used; a row of -1 yields no number.
    if (rows.isEmpty()) rows << sgList->currentIndex().row();
    QStringList numbers;
    for (const int r : rows) {
        // A note deleted elsewhere since the reload has no row to print.
        if (const ListRow* row = listModel->rowAt(r)) numbers << row->deliveryNO;
    }
    return numbers;
}

void DeliveryListPanel::PrintSelected(bool preview) {
    const int count = selectedCount();
    if (count == 0) {
        ui::ShowTip(QStringLiteral("请先在送货单列表中选中要打印的送货单。"));
        return;
    }
    // Asked only above kAskBeforePrinting and counted before any row is read, e.g. 51 notes ask
    // and 50 do not.
    if (count > kAskBeforePrinting &&
        !ui::AskConfirm(QStringLiteral("将%1选中的 %2 张送货单。\r\r选【是】继续，选【否】取消操作")
                            .arg(preview ? QStringLiteral("预览") : QStringLiteral("打印"))
                            .arg(count))) {
        return;
    }
    // Rows deleted since the reload drop out here, so the list can be empty even though count was
    // not zero.
    const QStringList numbers = selectedNumbers();
    if (numbers.isEmpty()) {
        ui::ShowTip(QStringLiteral("请先在送货单列表中选中要打印的送货单。"));
        return;
    }
    // A widget presenter is installed the first time one is needed, when none has been set.
    if (!report::Presenter()) report::InstallWidgetPresenter();
    const data::Expected<bool> done = PresentDeliveries(
        numbers, cbTemplate->currentText(), preview ? PrintMode::Preview : PrintMode::Print);
    // A false result without failure, as after a cancel, shows nothing.
    if (!done) ui::ShowError(done.error());
}

bool DeliveryListPanel::eventFilter(QObject* watched, QEvent* event) {
    // The first paint, or the viewport being hidden before any paint, releases the held-back count
    // once.
    if (countAfterPaint_ && watched == sgList->viewport() &&
        (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) {
        countAfterPaint_ = false;
        countSoon();
    }
    if (watched == sgList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter edit the current note and are consumed, so the view does not act on
        // them too.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit editRequested();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            // A key is pressed by mistake more easily than a menu item is chosen: it asks
            // first. Whoever may not delete gets the rights tips from the window instead.
            const ListRow* row = currentNote();
            // Without a current note the key is swallowed and nothing happens.
            if (!row) return true;
            if (ui::Session().isAdministrator() &&
                !ui::AskConfirm(QStringLiteral("将删除送货单“%1”，删除后不能恢复！\r\r"
                                               "选【是】继续删除，选【否】取消操作")
                                    .arg(row->deliveryNO))) {
                return true;
            }
            // The key sends true and the menu item sends false, so the receiver can tell which one
            // asked.
            emit deleteRequested(true);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace delivery

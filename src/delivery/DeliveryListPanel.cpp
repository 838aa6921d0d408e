#include "delivery/DeliveryListPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Clock.h"
#include "data/DataPaths.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliverySettings.h"
#include "delivery/ImageButton.h"
#include "ui/WidgetBinders.h"

namespace delivery {
namespace {
const QString kListCaption = QStringLiteral("【送货单列表】 总数: ");
}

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
    sgList->setToolTip(QStringLiteral("双击修改送货单"));
    sgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgList->setSelectionMode(QAbstractItemView::SingleSelection);
    sgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgList->setAlternatingRowColors(true);
    // Tab moves on to the next control instead of walking the cells.
    sgList->setTabKeyNavigation(false);
    sgList->verticalHeader()->hide();
    sgList->verticalHeader()->setDefaultSectionSize(sgList->fontMetrics().height() + 8);
    // Every row has the same height, so the view never measures 200,000 rows.
    sgList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QList<int> widths = DeliveryListModel::columnWidths();
    for (int c = 0; c < widths.size(); ++c) sgList->setColumnWidth(c, widths.at(c));
    // The address takes the room that is left; the other columns keep their widths.
    sgList->horizontalHeader()->setSectionResizeMode(DeliveryListModel::ColAddress,
                                                     QHeaderView::Stretch);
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

    connect(cbListFilter, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) cbListFilterChange();
    });
    connect(cbTemplate, &DropDownComboBox::dropDown, this, &DeliveryListPanel::BindTemplateCombo);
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
    const int filter = std::max(0, cbListFilter->currentIndex());
    listModel->reload(static_cast<ListFilter>(filter), data::Now());
    return QString::number(listModel->rowCount());
}

void DeliveryListPanel::refresh() { setTitle(kListCaption + LoadList()); }

void DeliveryListPanel::addStored(const QString& deliveryNO) {
    if (listModel->addStored(deliveryNO)) {
        setTitle(kListCaption + QString::number(listModel->rowCount()));
    } else {
        refresh();
    }
}

void DeliveryListPanel::applySettings() {
    loading_ = true;
    cbListFilter->setCurrentIndex(ReadListFilter());
    const int templateIndex = ReadTemplateIndex();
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
    WriteListFilter(cbListFilter->currentIndex());
}

const ListRow* DeliveryListPanel::currentNote() const {
    return listModel->rowAt(sgList->currentIndex().row());
}

bool DeliveryListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgList && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            emit editRequested();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            emit deleteRequested(true);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace delivery

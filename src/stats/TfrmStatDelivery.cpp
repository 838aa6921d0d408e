/*
 * The notes statistics window. Its upper group holds the base's result stack with the notes grid,
 * and the lines of the selected note fill sgDetail below. runStatistics loads the note keys once:
 * in grid mode it hands them to mainModel with a count and a money total, and otherwise turns each
 * note into a chart point labelled by its time to the minute. Selecting a row, by click or
 * keyboard, loads that note's lines by its number.
 */
#include "stats/TfrmStatDelivery.h"

#include <QGroupBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "delivery/DeliveryStore.h"
#include "stats/StatModels.h"
#include "ui/ListGrid.h"

namespace stats {

TfrmStatDelivery::TfrmStatDelivery(QWidget* parent)
    : TfrmStatBase(QStringLiteral("送货单统计"), parent) {
    setObjectName("frmStatDelivery");
    gbMain = new QGroupBox(QStringLiteral("送货单信息"), gbResult);
    gbMain->setObjectName("gbMain");
    gb1 = new QGroupBox(QStringLiteral("送货单明细"), gbResult);
    gb1->setObjectName("gb1");
    sgMain = new QTableView(gbMain);
    sgMain->setObjectName("sgMain");
    mainModel = new DeliveryStatModel(this);
    setGrid(sgMain, mainModel);
    sgDetail = new QTableView(gb1);
    sgDetail->setObjectName("sgDetail");
    detailModel = new DetailLinesModel(this);
    ui::SetupListGrid(sgDetail, detailModel, detailModel->columnWidths());

    auto* mainLayout = new QVBoxLayout(gbMain);
    mainLayout->setContentsMargins(6, 6, 6, 6);
    mainLayout->addWidget(resultStack());
    auto* detailLayout = new QVBoxLayout(gb1);
    detailLayout->setContentsMargins(6, 6, 6, 6);
    detailLayout->addWidget(sgDetail);
    spltr2 = new QSplitter(Qt::Vertical, gbResult);
    spltr2->setObjectName("spltr2");
    spltr2->setChildrenCollapsible(false);
    spltr2->addWidget(gbMain);
    spltr2->addWidget(gb1);
    spltr2->setStretchFactor(0, 3);
    spltr2->setStretchFactor(1, 2);
    auto* resultLayout = new QVBoxLayout(gbResult);
    resultLayout->setContentsMargins(6, 6, 6, 6);
    resultLayout->addWidget(spltr2);
    // gbResult already holds the inner splitter, so it becomes the lower part of the base's
    // splitter.
    finishLayout(gbResult);

    // A click, or moving to another row with the keyboard, lists that note's lines.
    connect(sgMain, &QTableView::clicked, this, &TfrmStatDelivery::sgMainClick);
    // currentRowChanged also covers moving between rows with the keyboard, which clicked does not.
    connect(sgMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) sgMainClick(current);
            });
}

// count and total are read from keys before the move below, which hands the lists over to the
// model.
bool TfrmStatDelivery::runStatistics(const StatFilter& filter, bool gridMode, int* count,
                                     double* total, QList<ChartPoint>* points) {
    DeliveryKeys keys;
    if (!LoadDeliveryKeys(filter, &keys)) return false;
    if (gridMode) {
        *count = int(keys.ids.size());
        *total = SumShownAmounts(keys.totals);
        mainModel->setKeys(std::move(keys));
        return true;
    }
    points->reserve(keys.ids.size());
    for (int i = 0; i < keys.ids.size(); ++i) {
        // Minutes are enough to tell notes apart on an axis.
        points->append(ChartPoint{keys.dateTexts.at(i).left(16), keys.totals.at(i), i});
    }
    return true;
}

void TfrmStatDelivery::sgMainClick(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString deliveryNO = mainModel->deliveryNO(index.row());
    // The model gives an empty number for a note deleted after the statistics ran, and the detail
    // grid then keeps its lines.
    if (deliveryNO.isEmpty()) return;  // deleted since the statistics ran
    detailModel->setLines(deliveryNO, delivery::DeliveryLines(deliveryNO));
}

}  // namespace stats

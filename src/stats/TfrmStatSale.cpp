/*
 * The sales statistics window: a single grid of sale groups by product, unit and price.
 * runStatistics loads the groups once, then either sums their subtotals as shown and moves them
 * into saleModel, or makes one chart point per group.
 */
#include "stats/TfrmStatSale.h"

#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

#include "stats/StatModels.h"

namespace stats {

TfrmStatSale::TfrmStatSale(QWidget* parent) : TfrmStatBase(QStringLiteral("销量统计"), parent) {
    setObjectName("frmStatSale");
    sg1 = new QTableView(gbResult);
    sg1->setObjectName("sg1");
    saleModel = new SaleStatModel(this);
    setGrid(sg1, saleModel);
    auto* layout = new QVBoxLayout(gbResult);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(resultStack());
    finishLayout(gbResult);
}

bool TfrmStatSale::runStatistics(const StatFilter& filter, bool gridMode, int* count, double* total,
                                 QList<ChartPoint>* points) {
    QList<SaleGroup> groups;
    if (!LoadSaleGroups(filter, &groups)) return false;
    if (gridMode) {
        QList<double> amounts;
        amounts.reserve(groups.size());
        for (const SaleGroup& g : groups) amounts << g.subTotal;
        *count = int(groups.size());
        *total = SumShownAmounts(amounts);
        saleModel->setGroups(std::move(groups));
        return true;
    }
    for (int i = 0; i < groups.size(); ++i) {
        // The label is only the product name, so groups of one product with different units or
        // prices share a label and are told apart by the index.
        points->append(ChartPoint{groups.at(i).product, groups.at(i).subTotal, i});
    }
    return true;
}

}  // namespace stats

#pragma once

#include "stats/TfrmStatBase.h"

namespace stats {

class SaleStatModel;

// 销量统计: the lines of the notes chosen by the filters, summed per product, unit and
// price, as a grid with the count of groups and the money total, or as a chart.
class TfrmStatSale : public TfrmStatBase {
    Q_OBJECT
public:
    explicit TfrmStatSale(QWidget* parent = nullptr);

    QTableView* sg1;
    SaleStatModel* saleModel;

protected:
    bool runStatistics(const StatFilter& filter, bool gridMode, int* count, double* total,
                       QList<ChartPoint>* points) override;
};

}  // namespace stats

#pragma once

#include "stats/TfrmStatBase.h"

class QModelIndex;

namespace stats {

class DeliveryStatModel;
class DetailLinesModel;

// 送货单统计: the notes chosen by the filters, with a count and the money total, or a chart
// of their totals; clicking a note lists its lines below.
class TfrmStatDelivery : public TfrmStatBase {
    Q_OBJECT
public:
    explicit TfrmStatDelivery(QWidget* parent = nullptr);

    QGroupBox* gbMain;
    QGroupBox* gb1;
    QSplitter* spltr2;
    QTableView* sgMain;
    QTableView* sgDetail;
    DeliveryStatModel* mainModel;
    DetailLinesModel* detailModel;

public slots:
    void sgMainClick(const QModelIndex& index);

protected:
    bool runStatistics(const StatFilter& filter, bool gridMode, int* count, double* total,
                       QList<ChartPoint>* points) override;
};

}  // namespace stats

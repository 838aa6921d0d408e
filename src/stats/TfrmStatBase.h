#pragma once

#include <QString>
#include <QWidget>

#include "stats/ChartData.h"
#include "stats/StatStore.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace stats {

class StatTableModel;

// What both statistics windows share: the filter block with its four filters and their
// stored on/off state, the display style, "统计", the export, and a result place that holds
// the grid and the chart, one of them visible.
class TfrmStatBase : public QWidget {
    Q_OBJECT
public:
    QGroupBox* gbCondition;
    QCheckBox* chkDeliveryDate;
    QDateEdit* deBegein;
    QDateEdit* deEnd;
    QCheckBox* chkDeliveryNO;
    QLineEdit* edtDeliveryNO;
    QCheckBox* chkCustomerName;
    QComboBox* cbCustomerName;
    QToolButton* imgRefreshCustomerName;
    QCheckBox* chkCreateRealName;
    QComboBox* cbCreateRealName;
    QToolButton* imgRefreshCreateRealName;
    QLabel* lbl1;
    QComboBox* cbShowStyle;
    QPushButton* btnExportExcel;
    QPushButton* btnStat;
    QGroupBox* gbResult;
    QSplitter* spltr1;
    QWidget* dbcht1;       // the chart view of the chart module (stats/ChartModule.h)
    QLabel* lblChartNote;  // says how a large result was reduced for the chart

    // The filter as the inputs show it now.
    StatFilter currentFilter() const;
    // The proposed export file name (without extension) for today.
    QString exportFileName() const;

public slots:
    void FormShow();
    void LoadStatSetting();
    void imgRefreshCustomerNameClick();
    void imgRefreshCreateRealNameClick();
    void chkDeliveryDateClick();
    void chkDeliveryNOClick();
    void chkCustomerNameClick();
    void chkCreateRealNameClick();
    void cbShowStyleChange();
    void btnStatClick();
    void btnExportExcelClick();

protected:
    TfrmStatBase(const QString& caption, QWidget* parent);

    // Builds the part of the window below the filter block; it must place resultStack().
    void finishLayout(QWidget* resultArea);
    QWidget* resultStack() const;
    void setGrid(QTableView* grid, StatTableModel* model);

    // Runs the statement. In grid mode the rows go into the grid and `count` and `total`
    // are set; otherwise only `points` are filled. False when the database refused.
    virtual bool runStatistics(const StatFilter& filter, bool gridMode, int* count, double* total,
                               QList<ChartPoint>* points) = 0;
    virtual void initGrid() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QString caption_;
    QTableView* grid_ = nullptr;
    StatTableModel* gridModel_ = nullptr;

private:
    void applyFilterEnabled();

    QStackedWidget* stack_;
    bool shown_ = false;
};

// Display style names in item order.
QStringList ShowStyleNames();

}  // namespace stats

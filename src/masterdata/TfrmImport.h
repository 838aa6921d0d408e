#pragma once

#include <QWidget>
#include <atomic>
#include <memory>

#include "masterdata/Import.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace masterdata {

// "批量导入": customers or products from an Excel workbook (.xlsx or .xls). The file is read
// in a worker thread and the rows are stored in the interface thread between repaints, so
// the window stays responsive; the counters follow the rows, and 取消 stops the import
// (rows stored before stay stored).
class TfrmImport : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget* parent = nullptr);
    ~TfrmImport() override;

    bool isImporting() const { return running_; }

private slots:
    void imgSelectCustomerExcelClick();
    void imgSelectProductExcelClick();
    void btnImportCustomerClick();
    void btnImportProductClick();
    void btnOpenFolderClick();
    void btnCancelClick();

private:
    void FormCreate();
    void chooseWorkbook(QLineEdit* edit, const QString& caption);
    void runImport(ImportKind kind, const QString& path);
    void setRunning(bool running);
    void showCounts(const ImportCounts& counts);
    void reloadListWindow(ImportKind kind);

    QLabel* lbl1;
    QPushButton* btnOpenFolder;
    QLabel* lblSuccessCount;
    QLabel* lblFailCount;
    QLabel* lblRepeatCount;
    QLineEdit* edtCustomerExcel;
    QToolButton* imgSelectCustomerExcel;
    QPushButton* btnImportCustomer;
    QLineEdit* edtProductExcel;
    QToolButton* imgSelectProductExcel;
    QPushButton* btnImportProduct;
    QWidget* pnlProgress;
    QProgressBar* pbImport;
    QLabel* lblProgress;
    QPushButton* btnCancel;

    bool running_ = false;
    // Shared with the reading thread, which may outlive a window closed meanwhile.
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

// The template workbooks in the data folder.
QString CustomerTemplatePath();
QString ProductTemplatePath();

}  // namespace masterdata

#pragma once

#include <QDialog>

#include "data/Expected.h"
#include "report/PreparedReport.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

// The report preview: a window of its own showing one page at a time, with page
// navigation, zoom, printing and PDF export. It draws with the same renderer as the
// printer and the PDF writer.
namespace report {

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(PreparedReport report, const QString& title, QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    int pageCount() const { return int(report_.pages.size()); }
    double zoom() const { return zoom_; }

public slots:
    void showPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void printReport();
    void exportPdf();

private:
    void updateControls();

    PreparedReport report_;
    QString title_;
    int page_ = 0;
    double zoom_ = 1.0;
    PageView* view_;
    QScrollArea* scroll_;
    QLabel* lblPage_;
    QComboBox* cbZoom_;
    QToolButton* btnFirst_;
    QToolButton* btnPrior_;
    QToolButton* btnNext_;
    QToolButton* btnLast_;
};

// Printing on a printer the user picks in the print dialog, at the template's paper size
// and without scaling. False when the dialog is cancelled.
data::Expected<bool> PrintWithDialog(const PreparedReport& report, const QString& title,
                                     QWidget* parent = nullptr);

// Asks for a file name (through the application's dialog seam) and writes the PDF.
data::Expected<bool> ExportPdfWithDialog(const PreparedReport& report, const QString& title,
                                         QWidget* parent = nullptr);

// Makes previews, printing and PDF export use the windows above.
void InstallWidgetPresenter();

}  // namespace report

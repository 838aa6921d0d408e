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

    // How the zoom follows the window: a fixed factor, the page's width, or the whole page.
    enum class ZoomMode { Fixed, PageWidth, WholePage };

    int currentPage() const { return page_; }
    int pageCount() const { return int(report_.pages.size()); }
    double zoom() const { return zoom_; }
    ZoomMode zoomMode() const { return mode_; }

    // Fills the screen of `near` (the main window), or the primary screen.
    void placeOnScreen(const QWidget* near);

public slots:
    void showPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void printReport();
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateControls();
    void applyMode();
    void rememberZoom() const;

    PreparedReport report_;
    QString title_;
    int page_ = 0;
    double zoom_ = 1.0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    PageView* view_;
    QScrollArea* scroll_;
    QLabel* lblPage_;
    QComboBox* cbZoom_;
    QToolButton* btnFirst_;
    QToolButton* btnPrior_;
    QToolButton* btnNext_;
    QToolButton* btnLast_;
};

// The zoom the preview opens with: [Main] PreviewZoom of Config.ini, "page" (whole page),
// "width" (page width, the default) or a percentage.
inline const QString kPreviewZoomKey = QStringLiteral("PreviewZoom");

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

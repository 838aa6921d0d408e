/*
 * A modal preview dialog for a prepared report, with a tool bar for printing, PDF export, paging
 * and zoom, a notice strip, and a scroll area holding a PageView that draws the current page.
 * Every change of page or zoom goes through showPage, which hands the page and zoom to the view
 * and then refreshes the controls through updateControls. The zoom mode (fixed, page width or
 * whole page) is stored in configuration and reapplied on show and on resize. PrintWithDialog and
 * ExportPdfWithDialog also serve the WidgetPresenter that InstallWidgetPresenter registers.
 */
#include "report/PreviewWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/IniHelper.h"
#include "report/PrintModule.h"
#include "report/ReportPresenter.h"
#include "report/ReportRenderer.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramModule.h"

namespace report {

// Draws one page on white paper with a thin shadow, at the window's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {}

    // The widget takes the scaled paper size plus a border on each side, so the scroll area
    // scrolls over exactly that; without a page it is a 100 by 100 placeholder. Example: a page
    // 794 pixels wide at zoom 0.5 gives 397 + 32 = 429 pixels.
    void setPage(const PreparedPage* page, double zoom) {
        page_ = page;
        zoom_ = zoom;
        const QSizeF size = page ? page->sizePx() * zoom : QSizeF(100, 100);
        setFixedSize(size.toSize() + QSize(2 * kBorder, 2 * kBorder));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        if (!page_) return;
        // The paper rectangle starts inside the border and is placed before scaling. After
        // translate and scale, RenderPage works in page pixels.
        const QRectF paper(kBorder, kBorder, page_->sizePx().width() * zoom_,
                           page_->sizePx().height() * zoom_);
        // A translucent rectangle offset by 3 pixels, painted before the paper, shows as the
        // shadow.
        p.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(paper, Qt::white);
        p.translate(paper.topLeft());
        p.scale(zoom_, zoom_);
        RenderPage(p, *page_);
    }

private:
    static constexpr int kBorder = 16;
    const PreparedPage* page_ = nullptr;
    double zoom_ = 1;
};

namespace {

QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
}

const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

}  // namespace

PreviewWindow::PreviewWindow(PreparedReport report, const QString& title, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), title_(title) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("预览 - %1").arg(title));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The dialog is created on the stack and run with exec, so it must not delete itself on close.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    auto* btnPrint = toolButton(QStringLiteral("打印"), bar);
    btnPrint->setObjectName("btnPrint");
    auto* btnPdf = toolButton(QStringLiteral("导出PDF"), bar);
    btnPdf->setObjectName("btnExportPdf");
    btnFirst_ = toolButton(QStringLiteral("首页"), bar);
    btnPrior_ = toolButton(QStringLiteral("上一页"), bar);
    btnNext_ = toolButton(QStringLiteral("下一页"), bar);
    btnLast_ = toolButton(QStringLiteral("末页"), bar);
    btnNext_->setObjectName("btnNextPage");
    btnPrior_->setObjectName("btnPriorPage");
    lblPage_ = new QLabel(bar);
    lblPage_->setObjectName("lblPage");
    auto* btnZoomOut = toolButton(QStringLiteral("缩小"), bar);
    auto* btnZoomIn = toolButton(QStringLiteral("放大"), bar);
    cbZoom_ = new QComboBox(bar);
    cbZoom_->setObjectName("cbZoom");
    // The item data is the zoom factor, with 0 standing for page width and -1 for the whole page;
    // the activated handler dispatches on these values.
    for (double z : kZooms) cbZoom_->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    cbZoom_->addItem(QStringLiteral("页宽"), 0.0);
    cbZoom_->addItem(QStringLiteral("整页"), -1.0);
    auto* btnClose = toolButton(QStringLiteral("关闭"), bar);

    barLayout->addWidget(btnPrint);
    barLayout->addWidget(btnPdf);
    barLayout->addSpacing(16);
    barLayout->addWidget(btnFirst_);
    barLayout->addWidget(btnPrior_);
    barLayout->addWidget(lblPage_);
    barLayout->addWidget(btnNext_);
    barLayout->addWidget(btnLast_);
    barLayout->addSpacing(16);
    barLayout->addWidget(btnZoomOut);
    barLayout->addWidget(cbZoom_);
    barLayout->addWidget(btnZoomIn);
    barLayout->addStretch(1);
    barLayout->addWidget(btnClose);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Mid);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);

    // What the print leaves out or read differently: never silently different from the template.
    auto* notices = new QLabel(this);
    notices->setObjectName("lblNotices");
    notices->setWordWrap(true);
    notices->setContentsMargins(8, 4, 8, 4);
    notices->setStyleSheet(QStringLiteral("background:#fff4d6; color:#7a4b00;"));
    // Notices are joined into one line, and the strip is hidden when there are none.
    notices->setText(QStringLiteral("注意：") + report_.notices.join(QStringLiteral("；")));
    notices->setVisible(!report_.notices.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(notices);
    layout->addWidget(scroll_, 1);

    connect(btnPrint, &QToolButton::clicked, this, &PreviewWindow::printReport);
    connect(btnPdf, &QToolButton::clicked, this, &PreviewWindow::exportPdf);
    connect(btnFirst_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(btnPrior_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(btnNext_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(btnLast_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(btnZoomIn, &QToolButton::clicked, this, &PreviewWindow::zoomIn);
    connect(btnZoomOut, &QToolButton::clicked, this, &PreviewWindow::zoomOut);
    connect(btnClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(cbZoom_, &QComboBox::activated, this, [this](int i) {
        const double z = cbZoom_->itemData(i).toDouble();
        if (z > 0)
            setZoom(z);
        else if (z == 0)
            fitWidth();
        else
            fitPage();
    });

    // Each shortcut is owned by the dialog, so it lives as long as the window.
    const auto key = [this](const QKeySequence& seq, auto slot) {
        auto* shortcut = new QShortcut(seq, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { showPage(page_ + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { showPage(page_ - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(pageCount() - 1); });
    key(QKeySequence::ZoomIn, [this] { zoomIn(); });
    key(QKeySequence::ZoomOut, [this] { zoomOut(); });
    key(QKeySequence::Print, [this] { printReport(); });
    btnPrint->setToolTip(QStringLiteral("打印 (Ctrl+P)"));
    btnNext_->setToolTip(QStringLiteral("下一页 (PageDown)"));
    btnPrior_->setToolTip(QStringLiteral("上一页 (PageUp)"));

    // The default is "width", and "page" selects the whole page. A positive number is a percent:
    // "150" gives 1.5, and "1000" is held to 4.0. Anything else keeps the initial mode and zoom.
    const QString stored =
        data::ReadConfigString(QStringLiteral("Main"), kPreviewZoomKey, QStringLiteral("width"));
    bool isNumber = false;
    const double percent = stored.toDouble(&isNumber);
    if (stored == QLatin1String("page")) {
        mode_ = ZoomMode::WholePage;
    } else if (isNumber && percent > 0) {
        mode_ = ZoomMode::Fixed;
        zoom_ = qBound(0.25, percent / 100, 4.0);
    }
    resize(1000, 720);
    // The fit modes need the scroll area's real size, which it has only after show and resize;
    // applyMode runs at those points.
    showPage(0);
}

void PreviewWindow::placeOnScreen(const QWidget* near) {
    // Falls back to the primary screen when near is null or has no screen; with no screen at all
    // the window is left as it is.
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // Sized to the screen first, so a window manager that does not maximise still shows the
    // title bar and the whole tool bar.
    setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyMode();
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    applyMode();
}

void PreviewWindow::applyMode() {
    // The mode is read once, so at most one fit runs.
    const ZoomMode mode = mode_;
    if (mode == ZoomMode::PageWidth) fitWidth();
    if (mode == ZoomMode::WholePage) fitPage();
}

void PreviewWindow::rememberZoom() const {
    QString value;
    switch (mode_) {
        case ZoomMode::PageWidth:
            value = QStringLiteral("width");
            break;
        case ZoomMode::WholePage:
            value = QStringLiteral("page");
            break;
        case ZoomMode::Fixed:
            // A fixed zoom is stored as a whole percent; 1.5625 is stored as "156".
            value = QString::number(qRound(zoom_ * 100));
            break;
    }
    data::WriteConfigString(QStringLiteral("Main"), kPreviewZoomKey, value);
}

void PreviewWindow::showPage(int index) {
    if (report_.pages.isEmpty()) {
        page_ = 0;
        view_->setPage(nullptr, zoom_);
    } else {
        // Indexes are clamped, so the paging buttons and keys may pass any number. An empty report
        // shows the placeholder, with page_ at 0.
        page_ = qBound(0, index, pageCount() - 1);
        view_->setPage(&report_.pages[page_], zoom_);
    }
    updateControls();
}

void PreviewWindow::setZoom(double zoom) {
    mode_ = ZoomMode::Fixed;
    zoom_ = qBound(0.25, zoom, 4.0);
    showPage(page_);
    rememberZoom();
}

// Each step multiplies by 1.25: from 100% to 125%, then to 1.5625, which is shown as 156%.
void PreviewWindow::zoomIn() { setZoom(zoom_ * 1.25); }
void PreviewWindow::zoomOut() { setZoom(zoom_ / 1.25); }

void PreviewWindow::fitWidth() {
    if (report_.pages.isEmpty()) return;
    // The setting is written only when the mode changes, not on each refit caused by a resize.
    const bool changed = mode_ != ZoomMode::PageWidth;
    // The scroll area's own width: the vertical scroll bar comes and goes with the zoom.
    const double available =
        scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() - 40;
    // Example: a scroll area 1000 pixels wide with a 17-pixel scroll bar leaves 943; for a page
    // 794 pixels wide the zoom is about 1.19. The lower bound here is 0.1, below the 0.25 of
    // setZoom.
    zoom_ = qBound(0.1, available / report_.pages[page_].sizePx().width(), 4.0);
    mode_ = ZoomMode::PageWidth;
    showPage(page_);
    if (changed) rememberZoom();
}

void PreviewWindow::fitPage() {
    if (report_.pages.isEmpty()) return;
    const bool changed = mode_ != ZoomMode::WholePage;
    const QSizeF page = report_.pages[page_].sizePx();
    const double w = (scroll_->width() - 40) / page.width();
    const double h = (scroll_->height() - 40) / page.height();
    // The smaller of the two ratios makes the whole page fit both ways.
    zoom_ = qBound(0.1, qMin(w, h), 4.0);
    mode_ = ZoomMode::WholePage;
    showPage(page_);
    if (changed) rememberZoom();
}

void PreviewWindow::updateControls() {
    const int count = pageCount();
    // With no pages the label reads 0 / 0 and all paging buttons are disabled.
    lblPage_->setText(QStringLiteral("第 %1 / %2 页").arg(count ? page_ + 1 : 0).arg(count));
    btnFirst_->setEnabled(page_ > 0);
    btnPrior_->setEnabled(page_ > 0);
    btnNext_->setEnabled(page_ + 1 < count);
    btnLast_->setEnabled(page_ + 1 < count);
    const QString zoomText = QStringLiteral("%1%").arg(qRound(zoom_ * 100));
    // In a fit mode, the entry for that mode is chosen instead of a percent. A percent not in the
    // list, such as 156%, clears the selection and shows the percent as placeholder text.
    int i = cbZoom_->findText(zoomText);
    if (mode_ == ZoomMode::PageWidth) i = cbZoom_->findData(0.0);
    if (mode_ == ZoomMode::WholePage) i = cbZoom_->findData(-1.0);
    if (i >= 0) {
        cbZoom_->setCurrentIndex(i);
    } else {
        cbZoom_->setEditable(false);
        cbZoom_->setCurrentIndex(-1);
        cbZoom_->setPlaceholderText(zoomText);
    }
}

void PreviewWindow::printReport() {
    const auto result = PrintWithDialog(report_, title_, this);
    // Only failures show an error; a false result, where nothing was printed or the export was
    // dismissed, passes silently.
    if (!result) ui::ShowError(result.error());
}

void PreviewWindow::exportPdf() {
    const auto result = ExportPdfWithDialog(report_, title_, this);
    if (!result) ui::ShowError(result.error());
}

data::Expected<bool> PrintWithDialog(const PreparedReport& report, const QString& title,
                                     QWidget* parent) {
    if (report.pages.isEmpty())
        return data::Expected<bool>::failure(QStringLiteral("报表没有任何页面。"));
    // These are static, so the module is loaded and the function resolved once per process; a
    // failed lookup stays null for all later calls.
    static ui::ProgramModule module(QStringLiteral(TARNEX_PRINT_MODULE));
    static const auto print =
        reinterpret_cast<TarnexPrintWithDialog>(module.resolve("tarnexPrintWithDialog"));
    if (!print) {
        return data::Expected<bool>::failure(QStringLiteral("无法打印：") + module.error());
    }
    QString printer;
    // The paper size comes from the first page only. The callback renders the whole report onto
    // the device the module supplies, and printer is filled in for the failure message.
    const int printed = print(
        report.pages.first().paperMm, title, parent,
        [&report](QPagedPaintDevice& device) { return RenderToPagedDevice(device, report); },
        &printer);
    if (printed < 0) {
        return data::Expected<bool>::failure(
            QStringLiteral("打印失败：无法在打印机“%1”上打印。").arg(printer));
    }
    // A result of zero gives false; a positive count gives true.
    return printed > 0;
}

data::Expected<bool> ExportPdfWithDialog(const PreparedReport& report, const QString& title,
                                         QWidget* parent) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString name = title;
    // Slashes in the title would turn the default name into a path, so they become underscores.
    name.replace('/', '_').replace('\\', '_');
    const QString path =
        ui::Ui().saveFileName(parent, QStringLiteral("导出PDF"), QDir(dir).filePath(name + ".pdf"),
                              QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path gives false without writing anything.
    if (path.isEmpty()) return false;
    const auto written = WritePdf(report, path, title);
    if (!written) return written;
    ui::ShowInfo(QStringLiteral("已导出到：%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

namespace {

class WidgetPresenter : public ReportPresenter {
public:
    data::Expected<bool> preview(const PreparedReport& report, const QString& title) override {
        QWidget* owner = QApplication::activeWindow();
        // The active window, which may be null, owns the dialog. exec blocks until the dialog
        // closes, and the result is always true.
        PreviewWindow window(report, title, owner);
        window.placeOnScreen(owner);
        window.exec();
        return true;
    }
    data::Expected<bool> print(const PreparedReport& report, const QString& title) override {
        return PrintWithDialog(report, title);
    }
    data::Expected<bool> exportPdf(const PreparedReport& report, const QString& title) override {
        return ExportPdfWithDialog(report, title);
    }
};

}  // namespace

void InstallWidgetPresenter() {
    // The presenter is static, so the pointer passed to SetPresenter stays valid until the program
    // ends.
    static WidgetPresenter presenter;
    SetPresenter(&presenter);
}

}  // namespace report

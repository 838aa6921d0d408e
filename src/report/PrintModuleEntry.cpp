// The entry point of the printing module (see report/PrintModule.h); built into tarnex_print
// only.
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "report/PrintModule.h"

// Exported with C linkage so the program can look it up by its plain name once the module is
// loaded; its signature matches TarnexPrintWithDialog.
extern "C" Q_DECL_EXPORT int tarnexPrintWithDialog(
    const QSizeF& paperMm, const QString& title, QWidget* parent,
    const std::function<bool(QPagedPaintDevice&)>& render, QString* printerName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setFullPage(true);
    // ExactMatch keeps the template's own paper size instead of letting Qt snap it to the nearest
    // standard size.
    printer.setPageSize(
        QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // Any result other than Accepted counts as a cancel and returns 0 before printerName is
    // written.
    if (dialog.exec() != QDialog::Accepted) return 0;
    *printerName = printer.printerName();
    return render(printer) ? 1 : -1;
}

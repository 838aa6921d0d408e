#pragma once

#include <QSizeF>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

// Printing on a printer: Qt's printing library is built into a module of its own,
// tarnex_print, loaded when the user first prints; the program starts without it.
extern "C" {
// Asks for the printer in Qt's print dialog, with the page set to `paperMm` and no margins,
// and prints by calling `render` on it. Returns 1 when printed, 0 when the user cancelled,
// -1 when printing failed; `printerName` then names the printer.
using TarnexPrintWithDialog = int (*)(const QSizeF& paperMm, const QString& title, QWidget* parent,
                                      const std::function<bool(QPagedPaintDevice&)>& render,
                                      QString* printerName);
}

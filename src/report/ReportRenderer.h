#pragma once

#include <QImage>
#include <QString>

#include "data/Expected.h"
#include "report/Expression.h"
#include "report/PreparedReport.h"

class QPainter;
class QPagedPaintDevice;

// The one drawing of a prepared page, used for the preview, the printer, PDF files and
// test images alike. The painter works in page pixels (96 dpi) from the paper's corner;
// callers scale it to their device.
namespace report {

void RenderPage(QPainter& painter, const PreparedPage& page);

// Draws one item as RenderPage does; the designer draws its objects through this, so what
// it shows is what prints.
void DrawPageItem(QPainter& painter, const PageItem& item);

// A template object as a page item with its top-left band corner at `origin`: the text as
// written in the template (expressions not filled in), the template's own picture.
PageItem ItemForObject(const ReportObject& object, const QPointF& origin = {});

// Fills in what a report gives an object's item made by ItemForObject: a memo's text with
// its expressions filled in (zeros left out under HideZeros, the box as wide as the text under
// AutoWidth), a barcode's value and its symbol. Where the item cannot print what the template
// asks for (a value the barcode cannot encode), a notice for the user goes to `notices`.
void FillObjectItem(PageItem& item, const ReportObject& object, const ExpressionResolver& resolve,
                    QStringList& notices);

// Draws every page on a paged device (PDF writer, printer) at its true size: each page's
// paper size is set before it is drawn and nothing is scaled to fit.
bool RenderToPagedDevice(QPagedPaintDevice& device, const PreparedReport& report);

// Writes the report as PDF, through a temporary file so that a failure leaves nothing half
// written. A report without pages is refused.
data::Expected<bool> WritePdf(const PreparedReport& report, const QString& path,
                              const QString& title = {});

// One page as an image at `dpi`, on white.
QImage RenderPageImage(const PreparedPage& page, double dpi = 96);

}  // namespace report

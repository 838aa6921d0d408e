#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "data/Expected.h"
#include "delivery/DeliveryPrinting.h"
#include "report/PreparedReport.h"

// Several stored notes printed together: the template is read and checked once, the logo
// loaded once, and every note's pages go into one document (one PDF file, its fonts embedded
// once), written page by page so a thousand notes never lie in memory at once.
namespace delivery {

// All notes' pages, in the order given, for the preview or the printer. Fails naming the
// first note that cannot be prepared.
data::Expected<report::PreparedReport> PrepareDeliveries(const QStringList& deliveryNOs,
                                                         const QString& templateName);

// Hands the notes, in the order given, to the installed presenter as one document: one
// preview, one print job or one PDF file. A single note goes the way of PresentDelivery.
// Returns false without failure text when the user cancels.
data::Expected<bool> PresentDeliveries(const QStringList& deliveryNOs, const QString& templateName,
                                       PrintMode mode);

// Writes the notes into one PDF at `outPath`; the number of pages written. Nothing is left
// at `outPath` when anything fails. What the print leaves out of the template goes to
// `notices`, each once.
data::Expected<int> ExportDeliveriesPdf(const QStringList& deliveryNOs, const QString& templateName,
                                        const QString& outPath, QStringList* notices = nullptr);

// The command-line export of several notes: `numbers` separated by commas, or every note
// dated from `from` to `to` (both days included, "yyyy-MM-dd"). Returns the exit code; every
// failure is printed on standard error.
int RunBatchExportCommand(const QString& setupError, const QString& numbers, const QString& from,
                          const QString& to, const QString& templateName, const QString& outPath);

}  // namespace delivery

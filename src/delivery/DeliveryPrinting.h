#pragma once

#include <QString>
#include <QStringList>

#include "data/Expected.h"
#include "delivery/DeliverySettings.h"
#include "report/Dataset.h"
#include "report/PreparedReport.h"

// Printing a stored delivery note through a report template of the template folder. The
// template receives three datasets: frxDsSetting (the print settings row), frxDsMain (the
// note's header) and frxDsDetail (its lines in the order they were stored), and the
// configured logo in its picture object "PicLogo".
namespace delivery {

enum class PrintMode { Preview, Print, Pdf };

// The names of the templates in the template folder (files ending in ".fr3", shown without
// it), in the order the folder lists them.
QStringList TemplateNames();

// <template folder>/<name>.fr3; empty for a name that would leave the folder.
QString TemplateFilePath(const QString& templateName);

// The three datasets of a note; fails when the note is not stored or a query fails.
data::Expected<report::Datasets> DeliveryDatasets(const QString& deliveryNO);

// Loads the template, fills it with the note and the logo and lays it out.
data::Expected<report::PreparedReport> PrepareDelivery(const QString& deliveryNO,
                                                       const QString& templateName);

// Prepares the note and hands it to the installed presenter: preview window, printer, or a
// PDF file the user names. Returns false without failure text when the user cancels.
data::Expected<bool> PresentDelivery(const QString& deliveryNO, const QString& templateName,
                                     PrintMode mode);

// Hands a laid-out report to the installed presenter in the way `mode` asks.
data::Expected<bool> PresentPrepared(const report::PreparedReport& prepared, const QString& title,
                                     PrintMode mode);

// Writes the note's PDF to `outPath` without asking anything.
data::Expected<bool> ExportDeliveryPdf(const QString& deliveryNO, const QString& templateName,
                                       const QString& outPath);

// The command-line export: writes the PDF and returns the process exit code (0 on success);
// every failure is printed on standard error. `setupError` is a failure of the data folder.
int RunExportPdfCommand(const QString& setupError, const QString& deliveryNO,
                        const QString& templateName, const QString& outPath);

}  // namespace delivery

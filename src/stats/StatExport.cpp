/*
 * Writes a table model to an .xlsx workbook through XlsxWriter. The header row is sheet row 0, and
 * model row r goes to sheet row r + 1. A cell becomes numeric when the model gives a value for
 * kNumberRole and text otherwise. The progress callback can cancel the export part way; the result
 * is then returned before finish().
 */
#include "stats/StatExport.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDir>

#include "office/XlsxWriter.h"
#include "stats/StatModels.h"

namespace stats {

ExportResult ExportTable(const QAbstractItemModel& model, const QList<int>& widths,
                         const QString& path, const ExportProgress& progress) {
    ExportResult result;
    office::XlsxWriter writer(path);
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    if (writer.isOpen()) {
        QStringList header;
        for (int c = 0; c < columns; ++c) {
            header << model.headerData(c, Qt::Horizontal).toString();
            // Widths beyond the given list are left to the writer's default.
            if (c < widths.size()) writer.setColumnWidthPixels(c, widths.at(c));
        }
        writer.writeHeader(header);
        constexpr int kReportEvery = 500;
        for (int r = 0; r < rows && writer.isOpen(); ++r) {
            // The callback runs every 500 rows, starting at row 0, so it runs even for short
            // tables. It returns false to stop the export.
            if (progress && r % kReportEvery == 0 && !progress(r, rows)) {
                // The export returns before finish(), so a cancelled export is never reported as
                // Written or Failed.
                writer.cancel();
                result.outcome = ExportOutcome::Cancelled;
                return result;
            }
            for (int c = 0; c < columns; ++c) {
                const QModelIndex index = model.index(r, c);
                const QVariant number = model.data(index, kNumberRole);
                if (number.isValid())
                    writer.writeNumber(r + 1, c, number.toDouble());
                else
                    writer.writeText(r + 1, c, model.data(index).toString());
            }
        }
        // A last report with done equal to total.
        if (progress) progress(rows, rows);
    }
    // finish() also runs when the file never opened, so its error text ends up in the message.
    if (writer.finish()) {
        result.outcome = ExportOutcome::Written;
        return result;
    }
    result.error =
        QStringLiteral("文件“%1”没有写成：%2").arg(QDir::toNativeSeparators(path), writer.error());
    return result;
}

// Caption followed by the date in parentheses, for example caption + "(统计时间2015年09月13日)".
QString ExportFileName(const QString& caption, const QDate& today) {
    return caption + QStringLiteral("(统计时间") +
           today.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral(")");
}

}  // namespace stats

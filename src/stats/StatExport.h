#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemModel;

// Writes a result grid into an .xlsx workbook: the header row, then every row in grid order.
// Cells with a number (stats::kNumberRole) become numeric cells with two decimals.
namespace stats {

enum class ExportOutcome { Written, Failed, Cancelled };

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Failed;
    QString error;  // why it failed, for the user
};

// Called now and then with the rows written so far; returning false cancels the export.
using ExportProgress = std::function<bool(int done, int total)>;

// `widths` are the grid's column widths in pixels. The file is replaced only when the
// whole workbook was written.
ExportResult ExportTable(const QAbstractItemModel& model, const QList<int>& widths,
                         const QString& path, const ExportProgress& progress = {});

// The name the save dialog proposes: caption + "(统计时间2015年09月13日)".
QString ExportFileName(const QString& caption, const QDate& today);

}  // namespace stats

#pragma once

#include <QString>

#include "data/Expected.h"
#include "report/PreparedReport.h"

// How a prepared report reaches the user: the preview window, the printer or a PDF file
// chosen in a dialog. The application installs the window-based presenter; tests install
// a recorder, so that nothing waits on a window or a printer.
namespace report {

class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;
    // Shows the report and returns when the preview is closed.
    virtual data::Expected<bool> preview(const PreparedReport& report, const QString& title) = 0;
    // Prints on a printer the user picks; false (no failure text) when the user cancels.
    virtual data::Expected<bool> print(const PreparedReport& report, const QString& title) = 0;
    // Asks for a file name and writes the PDF; false when the user cancels.
    virtual data::Expected<bool> exportPdf(const PreparedReport& report, const QString& title) = 0;
};

// The presenter in use, or null when none is installed. Returns the previous one.
ReportPresenter* Presenter();
ReportPresenter* SetPresenter(ReportPresenter* presenter);

}  // namespace report

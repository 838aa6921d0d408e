#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "report/Dataset.h"
#include "report/ReportLayout.h"

class QWidget;

// Opening the template designer on a file, and what its preview shows.
namespace report::designer {

class DesignerWindow;

// The note the designer's preview shows: datasets as printing builds them, and the pictures
// printing puts in (the logo).
struct PreviewData {
    Datasets datasets;
    LayoutOptions options;
    QString title;
};

// Gives the note to preview, or nothing when none is chosen (the preview then shows a
// built-in sample note). Installed by whoever knows where notes come from.
using PreviewSource = std::function<std::optional<PreviewData>()>;

// Reads the template and shows the designer on it, modal. A file that is missing or cannot
// be read as a template gives a message and no designer. True when the designer was shown.
bool OpenDesigner(const QString& path, QWidget* parent, const PreviewSource& source = {});

// Runs the designer window once it is built; the default shows it modally. Tests install
// their own so that nothing waits on a window. Returns the previous runner.
using DesignerRunner = std::function<void(DesignerWindow&)>;
DesignerRunner SetDesignerRunner(DesignerRunner runner);

}  // namespace report::designer

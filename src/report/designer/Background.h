#pragma once

#include <QImage>

#include "report/ReportModel.h"

// The designer's background picture: a scan of the business's preprinted form, shown under
// the page so that fields can be lined up with it. It is kept in the template as page
// attributes the printing never reads, so it is saved with the template but never printed.
namespace report::designer {

struct Background {
    QImage image;
    double opacity = 0.5;
};

Background ReadBackground(const ReportPage& page);
// The page with the picture (a null image removes it) and its opacity (0.05 .. 1).
ReportPage WithBackground(ReportPage page, const QImage& image, double opacity);

}  // namespace report::designer

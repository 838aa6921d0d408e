#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "report/ReportModel.h"

class QPainter;

// Measuring and drawing memo text the same way everywhere. Fonts are sized in pixels of
// the 96-dpi page and laid out without hinting, so that the line breaks found when laying
// out the report are the ones drawn on screen, paper and PDF.
namespace report {

QFont MakeFont(const FontSpec& fontSpec);

// Height the text needs in a box of `width` (line breaks at CR LF or LF; wrapped at the
// width when `wordWrap`).
double TextHeight(const QString& text, const QFont& font, double width, bool wordWrap);
// Width of the widest line without wrapping.
double TextWidth(const QString& text, const QFont& font);

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   HAlign hAlign, VAlign vAlign, bool wordWrap);

}  // namespace report

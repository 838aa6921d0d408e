#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include "report/ReportModel.h"

class QPainter;

// Measuring and drawing memo text the same way everywhere. Fonts are sized in pixels of
// the 96-dpi page and laid out without hinting, so that the line breaks found when laying
// out the report are the ones drawn on screen, paper and PDF.
namespace report {

QFont MakeFont(const FontSpec& fontSpec);

// How a memo's text is laid out besides its font.
struct TextStyle {
    HAlign hAlign = HAlign::Left;  // Block: every line but a paragraph's last fills the width
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    double lineSpacing = 2;  // as the template counts it; 2 is the font's own line distance
    bool html = false;       // <b> <i> <u> <s> <font color="..."> and <br> are markup
};

TextStyle TextStyleOf(const ReportObject& object);

// Text with markup as it prints: the characters and the formats over them. Tags other than
// the ones TextStyle::html names, and unclosed ones, print as written; &lt; &gt; &amp; &quot;
// and &nbsp; are the characters they stand for.
struct RichText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};
RichText ParseHtmlTags(const QString& text);

// Height the text needs in a box of `width` (line breaks at CR LF or LF; wrapped at the
// width when `wordWrap`).
double TextHeight(const QString& text, const QFont& font, double width, bool wordWrap);
double TextHeight(const QString& text, const QFont& font, double width, const TextStyle& style);
// Width of the widest line without wrapping.
double TextWidth(const QString& text, const QFont& font);
double TextWidth(const QString& text, const QFont& font, const TextStyle& style);

// Where the lines of the text stand when drawn into `box`: the union of their logical
// rectangles (empty for no text).
QRectF TextBounds(const QRectF& box, const QString& text, const QFont& font,
                  const TextStyle& style);

void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   HAlign hAlign, VAlign vAlign, bool wordWrap);
void DrawTextBlock(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                   const TextStyle& style);

}  // namespace report

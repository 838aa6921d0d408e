#pragma once

#include <QColor>
#include <QString>

// Text forms of values in .fr3 files that need more than a number: colours (pictures are in
// PictureData.h).
namespace report {

// Colours are stored as the integer of a Windows colour: 0x00BBGGRR; 0x1FFFFFFF is none
// (an invalid QColor). The names of the designer's colour list (clWhite, clNone ...) and
// "$00BBGGRR" read too. System colours (negative) and other text give `fallback`.
QColor ReadColor(const QString& text, const QColor& fallback);
QString WriteColor(const QColor& color);

}  // namespace report

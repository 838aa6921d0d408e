#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Text forms of values in .fr3 files that need more than a number: colours and pictures.
namespace report {

// Colours are stored as the integer of a Windows colour: 0x00BBGGRR; 0x1FFFFFFF is none
// (an invalid QColor). System colours and other text give `fallback`.
QColor ReadColor(const QString& text, const QColor& fallback);
QString WriteColor(const QColor& color);

// Pictures are stored as hexadecimal bytes, optionally after the length-prefixed name of
// the graphic class that wrote them. A null image for anything unreadable.
QImage ReadPicture(const QString& hex);
QString WritePicture(const QImage& image);

}  // namespace report

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures embedded in templates. The designer stores a picture as hexadecimal text in the
// attribute Picture.PropData, in one of two layouts:
//   older: the graphic class name (one length byte, then the name) and that class's data;
//   later: a first class name, a second one naming the graphic (e.g. TPNGObject), then the data.
// The data of TBitmap, TJPEGImage and TMetafile starts with its length in four bytes (little
// endian); PNG classes write the PNG file as it is.
namespace report {

struct DecodedPicture {
    QImage image;        // null when nothing could be read
    QString className;   // the graphic's class (the second name where there are two)
    bool empty = false;  // no data at all: no picture, not a fault
};

DecodedPicture DecodePicture(const QString& hex);
QImage ReadPicture(const QString& hex);

// The attribute text for a picture: class TBitmap, its length, then a 24-bit BMP file, which
// every version of the designer reads (transparent parts become white). Empty for no picture.
QString WritePicture(const QImage& image);

}  // namespace report

#include "report/PictureData.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

namespace report {
namespace {

// A class name as Delphi writes it: a length byte and that many identifier characters.
// Gives the name and moves `pos` past it, or an empty name and `pos` unchanged.
QString readClassName(const QByteArray& bytes, qsizetype& pos) {
    if (pos >= bytes.size()) return {};
    const int n = static_cast<unsigned char>(bytes.at(pos));
    if (n < 2 || n > 63 || pos + 1 + n > bytes.size()) return {};
    const QByteArray name = bytes.mid(pos + 1, n);
    if (name.at(0) != 'T') return {};
    for (const char c : name) {
        const bool ident =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ident) return {};
    }
    pos += 1 + n;
    return QString::fromLatin1(name);
}

bool load(QImage& image, const QByteArray& data) {
    return !data.isEmpty() && image.loadFromData(data) && !image.isNull();
}

// The graphic's data: with a four-byte length in front when it holds (TBitmap and
// TJPEGImage write one), else as it is.
QImage loadPayload(const QByteArray& payload) {
    QImage image;
    if (payload.size() > 4) {
        const quint32 n = qFromLittleEndian<quint32>(payload.constData());
        if (n > 0 && n <= quint32(payload.size() - 4) && load(image, payload.mid(4, n)))
            return image;
    }
    if (load(image, payload)) return image;
    return {};
}

}  // namespace

DecodedPicture DecodePicture(const QString& hex) {
    DecodedPicture out;
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    if (bytes.isEmpty()) {
        out.empty = true;
        return out;
    }
    qsizetype pos = 0;
    out.className = readClassName(bytes, pos);
    if (!out.className.isEmpty()) {
        // The later layout names the graphic a second time, after the first class name.
        qsizetype second = pos;
        const QString graphic = readClassName(bytes, second);
        if (!graphic.isEmpty()) {
            out.image = loadPayload(bytes.mid(second));
            if (!out.image.isNull()) {
                out.className = graphic;
                return out;
            }
        }
        out.image = loadPayload(bytes.mid(pos));
        if (!out.image.isNull()) return out;
        if (!graphic.isEmpty()) out.className = graphic;
        return out;
    }
    // A picture file without a class name.
    load(out.image, bytes);
    return out;
}

QImage ReadPicture(const QString& hex) { return DecodePicture(hex).image; }

QString WritePicture(const QImage& image) {
    if (image.isNull()) return {};
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    flat.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    const QByteArray className = "TBitmap";
    QByteArray data;
    data.append(char(className.size()));
    data.append(className);
    char size[4];
    qToLittleEndian<quint32>(quint32(bmp.size()), size);
    data.append(size, 4);
    data.append(bmp);
    return QString::fromLatin1(data.toHex().toUpper());
}

}  // namespace report

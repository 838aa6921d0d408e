#include "report/Fr3Values.h"

#include <QBuffer>

namespace report {
namespace {
constexpr int kColorNone = 0x1FFFFFFF;
}

QColor ReadColor(const QString& text, const QColor& fallback) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) return fallback;
    if (v == kColorNone) return QColor();
    if (v < 0 || v > 0xFFFFFF) return fallback;  // system colours
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString WriteColor(const QColor& c) {
    if (!c.isValid()) return QString::number(kColorNone);
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QImage ReadPicture(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty()) return {};
    QImage image;
    if (image.loadFromData(bytes)) return image;
    const int n = static_cast<unsigned char>(bytes.at(0));
    if (n > 0 && n < 64 && bytes.size() > n + 1) {
        const QByteArray rest = bytes.mid(n + 1);
        if (image.loadFromData(rest)) return image;
        if (rest.size() > 4 && image.loadFromData(rest.mid(4))) return image;
    }
    return {};
}

QString WritePicture(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray className = "TPngImage";
    QByteArray data;
    data.append(char(className.size()));
    data.append(className);
    data.append(png);
    return QString::fromLatin1(data.toHex().toUpper());
}

}  // namespace report

/*
 * Keeps the designer's background picture as hex-encoded PNG and its opacity in two page
 * attributes, and reads them back.
 */
#include "report/designer/Background.h"

#include <QBuffer>

namespace report::designer {
namespace {

const QString kPictureAttr = QStringLiteral("DesignBackground.PropData");
const QString kOpacityAttr = QStringLiteral("DesignBackground.Opacity");

}  // namespace

Background ReadBackground(const ReportPage& page) {
    Background b;
    const QString hex = AttrValue(page.attrs, kPictureAttr);
    // Data that does not decode leaves the image null.
    if (!hex.isEmpty()) b.image.loadFromData(QByteArray::fromHex(hex.toLatin1()));
    bool ok = false;
    const double opacity = AttrValue(page.attrs, kOpacityAttr).toDouble(&ok);
    // An absent or unreadable opacity keeps 0.5; any other value is clamped, so 0 reads as 0.05.
    if (ok) b.opacity = qBound(0.05, opacity, 1.0);
    return b;
}

ReportPage WithBackground(ReportPage page, const QImage& image, double opacity) {
    // Both attributes are removed first so a page never carries two copies; a null image then
    // leaves neither.
    page.attrs.removeIf(
        [](const XmlAttr& a) { return a.name == kPictureAttr || a.name == kOpacityAttr; });
    if (image.isNull()) return page;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    page.attrs.append({kPictureAttr, QString::fromLatin1(png.toHex().toUpper())});
    // Three significant digits, so 0.333333 is written as 0.333.
    page.attrs.append({kOpacityAttr, QString::number(qBound(0.05, opacity, 1.0), 'g', 3)});
    return page;
}

}  // namespace report::designer

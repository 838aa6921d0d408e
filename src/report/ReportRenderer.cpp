#include "report/ReportRenderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "report/TextBlock.h"

namespace report {
namespace {

void drawFrame(QPainter& p, const QRectF& r, const FrameSpec& frame) {
    if (frame.typ == 0 || frame.width <= 0) return;
    QPen pen(frame.color.isValid() ? frame.color : QColor(Qt::black));
    pen.setWidthF(frame.width);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (frame.typ & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (frame.typ & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.typ & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.typ & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
}

void drawText(QPainter& p, const PageItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    if (!it.text.isEmpty()) {
        p.save();
        p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
        const QFont font = MakeFont(it.font);
        const QPointF c = it.rect.center();
        const bool sideways = it.rotation == 90 || it.rotation == 270;
        const double w = sideways ? it.rect.height() : it.rect.width();
        const double h = sideways ? it.rect.width() : it.rect.height();
        p.translate(c);
        // Rotation is counter-clockwise; Qt turns clockwise.
        if (it.rotation != 0) p.rotate(-it.rotation);
        const QRectF box(-w / 2 + it.gapX, -h / 2 + it.gapY, w - 2 * it.gapX, h - 2 * it.gapY);
        DrawTextBlock(p, box, it.text, font, it.hAlign, it.vAlign, it.wordWrap);
        p.restore();
    }
    drawFrame(p, it.rect, it.frame);
}

void drawPicture(QPainter& p, const PageItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    if (!it.image.isNull()) {
        QRectF target = it.rect;
        if (it.keepAspectRatio) {
            QSizeF size = it.image.size();
            size.scale(it.rect.size(), Qt::KeepAspectRatio);
            target = QRectF(it.rect.topLeft(), size);
            if (it.center) target.moveCenter(it.rect.center());
        }
        p.drawImage(target, it.image);
    }
    drawFrame(p, it.rect, it.frame);
}

void drawLine(QPainter& p, const PageItem& it) {
    QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
    pen.setWidthF(it.frame.width > 0 ? it.frame.width : 1);
    p.setPen(pen);
    p.drawLine(it.line);
}

void drawShape(QPainter& p, const PageItem& it) {
    QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black));
    pen.setWidthF(it.frame.width > 0 ? it.frame.width : 1);
    p.setPen(pen);
    p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
    switch (it.shape) {
        case ShapeKind::Ellipse:
            p.drawEllipse(it.rect);
            break;
        case ShapeKind::RoundRectangle:
            p.drawRoundedRect(it.rect, 6, 6);
            break;
        default:
            p.drawRect(it.rect);
            break;
    }
    p.setBrush(Qt::NoBrush);
}

void setHints(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void drawItem(QPainter& p, const PageItem& it) {
    switch (it.kind) {
        case PageItem::Text:
            drawText(p, it);
            break;
        case PageItem::Picture:
            drawPicture(p, it);
            break;
        case PageItem::Line:
            drawLine(p, it);
            break;
        case PageItem::Shape:
            drawShape(p, it);
            break;
    }
}

QPageLayout layoutFor(const PreparedPage& page) {
    // The paper is given as drawn; orientation only tells the printer how to feed it.
    return QPageLayout(
        QPageSize(page.paperMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void DrawPageItem(QPainter& painter, const PageItem& item) {
    painter.save();
    setHints(painter);
    drawItem(painter, item);
    painter.restore();
}

void RenderPage(QPainter& painter, const PreparedPage& page) {
    painter.save();
    setHints(painter);
    for (const PageItem& it : page.items) drawItem(painter, it);
    painter.restore();
}

PageItem ItemForObject(const ReportObject& o, const QPointF& origin) {
    PageItem it;
    it.name = o.name;
    it.rect = QRectF(origin.x() + o.left, origin.y() + o.top, o.width, o.height);
    it.frame = o.frame;
    it.fill = o.fill;
    switch (o.kind) {
        case ObjectKind::Memo:
            it.kind = PageItem::Text;
            it.text = o.text;
            if (it.text.isEmpty() && !o.dataField.isEmpty()) {
                it.text = QStringLiteral("[%1.\"%2\"]").arg(o.dataSetName, o.dataField);
            }
            it.font = o.font;
            it.hAlign = o.hAlign;
            it.vAlign = o.vAlign;
            it.wordWrap = o.wordWrap;
            it.rotation = ((o.rotation % 360) + 360) % 360;
            it.gapX = o.gapX;
            it.gapY = o.gapY;
            break;
        case ObjectKind::Picture:
            it.kind = PageItem::Picture;
            it.image = o.picture;
            it.keepAspectRatio = o.keepAspectRatio;
            it.center = o.center;
            break;
        case ObjectKind::Line:
            it.kind = PageItem::Line;
            it.line =
                o.diagonal || (o.width != 0 && o.height != 0)
                    ? QLineF(it.rect.topLeft(), it.rect.bottomRight())
                    : QLineF(it.rect.topLeft(), it.rect.topLeft() + QPointF(o.width, o.height));
            break;
        case ObjectKind::Shape:
            it.kind = PageItem::Shape;
            it.shape = o.shape;
            break;
    }
    return it;
}

bool RenderToPagedDevice(QPagedPaintDevice& device, const PreparedReport& report) {
    if (report.pages.isEmpty()) return false;
    device.setPageLayout(layoutFor(report.pages.first()));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            device.setPageLayout(layoutFor(page));
            if (!device.newPage()) return false;
        }
        painter.save();
        // Device pixels per page pixel; the page rectangle starts at the paper's corner.
        const double scale = device.logicalDpiX() / 96.0;
        painter.scale(scale, device.logicalDpiY() / 96.0);
        RenderPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

data::Expected<bool> WritePdf(const PreparedReport& report, const QString& path,
                              const QString& title) {
    using R = data::Expected<bool>;
    if (report.pages.isEmpty()) return R::failure(QStringLiteral("报表没有任何页面，未生成 PDF。"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tarnex送货单打印软件"));
        if (!RenderToPagedDevice(writer, report)) {
            file.cancelWriting();
            return R::failure(QStringLiteral("无法生成 PDF 文件“%1”。").arg(path));
        }
    }
    if (!file.commit()) {
        return R::failure(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
    }
    return true;
}

QImage RenderPageImage(const PreparedPage& page, double dpi) {
    const QSizeF px = page.sizePx() * (dpi / 96.0);
    QImage image(px.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dpi / 96.0, dpi / 96.0);
    RenderPage(painter, page);
    painter.end();
    return image;
}

}  // namespace report

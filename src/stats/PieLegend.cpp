#include "stats/PieLegend.h"

#include <QChart>
#include <QFontMetricsF>
#include <QLegend>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <algorithm>
#include <cmath>

namespace stats {
namespace {

constexpr qreal kMark = 10;        // side of the colour mark
constexpr qreal kMarkGap = 6;      // between mark and text
constexpr qreal kColumnGap = 14;   // between columns, and between pie and legend
constexpr qreal kRowGap = 4;       // between rows
constexpr qreal kMaxShare = 0.65;  // of the plot area's width the legend may take
constexpr qreal kTitleSpace = 8;   // below the title
constexpr qreal kPieShare = 0.7;   // of the room beside the legend the pie's diameter takes

QString leftOut(int count) { return QStringLiteral("…还有 %1 项").arg(count); }

// An entry that is too wide loses the end of its name, never its value ("name: value").
QString fitted(const QFontMetricsF& fm, const QString& text, qreal width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    const qsizetype split = text.lastIndexOf(QStringLiteral(": "));
    if (split <= 0) return fm.elidedText(text, Qt::ElideRight, width);
    const QString value = text.mid(split);
    const qreal room = width - fm.horizontalAdvance(value);
    if (room < fm.averageCharWidth() * 2) return fm.elidedText(text, Qt::ElideRight, width);
    return fm.elidedText(text.left(split), Qt::ElideRight, room) + value;
}

}  // namespace

PieLegend::PieLegend(QChart* chart, QPieSeries* series)
    : QGraphicsObject(chart), chart_(chart), series_(series) {
    setObjectName(QStringLiteral("pieLegend"));
    setZValue(10);
    connect(chart, &QGraphicsWidget::geometryChanged, this, &PieLegend::layOut);
    layOut();
}

QRectF PieLegend::boundingRect() const { return bounds_; }

void PieLegend::layOut() {
    prepareGeometryChange();
    entries_.clear();
    texts_.clear();
    lastLeftOut_ = false;
    bounds_ = {};
    if (!series_) return;
    const QList<QPieSlice*> slices = series_->slices();
    const QRectF area = chart_->rect();
    const QMargins margins = chart_->margins();
    qreal top = margins.top();
    if (!chart_->title().isEmpty())
        top += QFontMetricsF(chart_->titleFont()).height() + kTitleSpace;
    const QRectF plot(margins.left(), top, area.width() - margins.left() - margins.right(),
                      area.height() - margins.bottom() - top);
    qreal width = 0;
    if (!slices.isEmpty() && plot.width() > 0 && plot.height() > 0) {
        const QFontMetricsF fm(chart_->legend()->font());
        const qreal rowHeight = std::max(fm.height(), kMark) + kRowGap;
        const int count = int(slices.size());
        const int fitting = std::max(1, int((plot.height() + kRowGap) / rowHeight));
        // A column holds at least the note of the entries left out.
        const qreal narrowest = kMark + kMarkGap + std::ceil(fm.horizontalAdvance(leftOut(count)));
        const qreal room = plot.width() * kMaxShare;
        const int mostColumns = std::max(1, int((room + kColumnGap) / (narrowest + kColumnGap)));
        const int columns = std::min(mostColumns, (count + fitting - 1) / fitting);
        const int shown = std::min(count, columns * fitting);
        const int rows = (shown + columns - 1) / columns;
        lastLeftOut_ = shown < count;

        qreal widest = 0;
        for (const QPieSlice* slice : slices)
            widest = std::max(widest, fm.horizontalAdvance(slice->label()));
        qreal column = kMark + kMarkGap + std::ceil(widest);
        const qreal perColumn = std::floor((room - (columns - 1) * kColumnGap) / columns);
        if (column > perColumn) column = std::max(narrowest, perColumn);
        width = columns * column + (columns - 1) * kColumnGap;
        for (int i = 0; i < shown; ++i) {
            const int c = i / rows, r = i % rows;
            entries_ << QRectF(c * (column + kColumnGap), r * rowHeight, column,
                               rowHeight - kRowGap);
            // Where even the narrowest columns cannot name every slice, the last place says
            // how many are left unnamed.
            const QString text =
                lastLeftOut_ && i == shown - 1 ? leftOut(count - shown + 1) : slices.at(i)->label();
            texts_ << fitted(fm, text, column - kMark - kMarkGap);
        }
        const qreal height = rows * rowHeight - kRowGap;
        bounds_ = QRectF(0, 0, width, height);
        setPos(plot.right() - width, plot.top() + std::max<qreal>(0, (plot.height() - height) / 2));
    }
    // The pie in the room left of the legend, its diameter the share of that room the chart
    // gives a pie of its own. (The chart's margins stay as they are: a chart view takes its
    // chart's minimum size for its own.)
    const qreal pieRoom = plot.width() - (width > 0 ? width + kColumnGap : 0);
    const qreal shorter = std::min(plot.width(), plot.height());
    if (pieRoom > 0 && shorter > 0) {
        series_->setHorizontalPosition(pieRoom / 2 / plot.width());
        series_->setPieSize(
            std::clamp(kPieShare * std::min(pieRoom, plot.height()) / shorter, 0.05, 1.0));
    }
    QVariantList rects;
    for (const QRectF& r : entries_) rects << mapRectToParent(r);
    setProperty("entryRects", rects);
    setProperty("entryTexts", texts_);
    update();
}

void PieLegend::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!series_) return;
    const QList<QPieSlice*> slices = series_->slices();
    painter->setFont(chart_->legend()->font());
    for (int i = 0; i < entries_.size() && i < slices.size(); ++i) {
        const QRectF entry = entries_.at(i);
        const QRectF mark(entry.left(), entry.center().y() - kMark / 2, kMark, kMark);
        if (!(lastLeftOut_ && i == entries_.size() - 1))
            painter->fillRect(mark, slices.at(i)->brush());
        painter->setPen(chart_->legend()->labelColor());
        painter->drawText(entry.adjusted(kMark + kMarkGap, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, texts_.at(i));
    }
}

}  // namespace stats

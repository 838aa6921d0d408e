#include "stats/AxisLabels.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <algorithm>

namespace stats {
namespace {

constexpr qreal kNameGap = 12;  // least room between two names

// The category of a bar that is not named: invisible, and unlike every other category.
QString unnamed(int index) { return QString(index + 1, QChar(0x2060)); }

}  // namespace

AxisLabels::AxisLabels(QChart* chart, QAbstractAxis* axis, QList<Name> names, double span)
    : QObject(chart), chart_(chart), axis_(axis), names_(std::move(names)), span_(span) {
    axis->setLabelsAngle(0);
    axis->setTruncateLabels(false);  // a name is either shown whole or not at all
    connect(chart, &QChart::plotAreaChanged, this, &AxisLabels::relabel);
    relabel();
}

void AxisLabels::relabel() {
    if (!axis_) return;
    const qreal width = chart_->plotArea().width();
    QStringList shown;
    QList<bool> named;
    if (width > 0 && span_ > 0) {
        if (widths_.isEmpty()) {  // the axis' font does not change
            const QFontMetricsF fm(axis_->labelsFont());
            for (const Name& n : names_) widths_ << fm.horizontalAdvance(n.text);
        }
        const qreal widest =
            widths_.isEmpty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
        const double unit = width / span_;                // pixels a point
        const double apart = (widest + kNameGap) / unit;  // in points
        double last = 0;
        for (int i = 0; i < names_.size(); ++i) {
            const Name& n = names_.at(i);
            // Centred under its point and within the axis' ends (a bar axis drops a name
            // that reaches past them), clear of the last name shown.
            const double centre = (n.position + 0.5) * unit;
            const double half = widths_.at(i) / 2;
            const bool show = centre - half >= 0 && centre + half <= width &&
                              (shown.isEmpty() || n.position - last >= apart);
            named << show;
            if (show) {
                shown << n.text;
                last = n.position;
            }
        }
    }
    if (applied_ && shown == shown_) return;  // nothing to change: no new layout
    applied_ = true;
    shown_ = shown;
    setProperty("shownNames", shown_);
    if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis_)) {
        QStringList categories;
        for (int i = 0; i < names_.size(); ++i)
            categories << (i < named.size() && named.at(i) ? names_.at(i).text : unnamed(i));
        bars->setCategories(categories);
    } else if (auto* category = qobject_cast<QCategoryAxis*>(axis_)) {
        for (const QString& label : category->categoriesLabels()) category->remove(label);
        for (int i = 0; i < names_.size() && i < named.size(); ++i) {
            if (named.at(i)) category->append(names_.at(i).text, names_.at(i).position);
        }
    }
}

}  // namespace stats

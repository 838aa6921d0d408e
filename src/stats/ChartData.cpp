/*
 * Reduces a statistics result to what one chart style can show. Bars keep the largest values. Pies
 * drop values that are not positive and fold the smallest into one extra slice. The other styles
 * keep each stretch's lowest and highest point. Each reduction keeps result order and writes a
 * note saying what was left out.
 */
#include "stats/ChartData.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace stats {
namespace {

// Positions of the `count` largest values, back in result order.
std::vector<int> largest(const QList<ChartPoint>& points, const std::vector<int>& from, int count) {
    // stable_sort keeps equal values in index order, so a tie goes to the earlier point, and the
    // final sort puts the kept positions back in result order. For example, values 5, 9, 5, 7 with
    // count 3 give positions 0, 1, 3.
    std::vector<int> order = from;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return points.at(a).value > points.at(b).value; });
    order.resize(std::min<size_t>(order.size(), size_t(count)));
    std::sort(order.begin(), order.end());
    return order;
}

ChartPlan planBars(const QList<ChartPoint>& points) {
    ChartPlan plan;
    plan.total = int(points.size());
    if (points.size() <= kMaxBars) {
        plan.points = points;
        return plan;
    }
    std::vector<int> all(points.size());
    std::iota(all.begin(), all.end(), 0);
    for (int i : largest(points, all, kMaxBars)) plan.points << points.at(i);
    plan.note = QStringLiteral("共 %1 项，条型图只画出金额最大的 %2 项（按原顺序排列）。")
                    .arg(plan.total)
                    .arg(kMaxBars);
    return plan;
}

ChartPlan planPie(const QList<ChartPoint>& points) {
    ChartPlan plan;
    plan.total = int(points.size());
    std::vector<int> positive;
    for (int i = 0; i < points.size(); ++i) {
        if (points.at(i).value > 0) positive.push_back(i);
    }
    // Zero and negative values are left out of the pie and counted here for a separate note.
    const int skipped = plan.total - int(positive.size());
    QStringList notes;
    if (int(positive.size()) <= kMaxSlices) {
        for (int i : positive) plan.points << points.at(i);
    } else {
        // One slice is saved for "其他", so at most 19 of the largest positive values stay. Both
        // kept and positive are ascending, which lets a single pass split them.
        const std::vector<int> kept = largest(points, positive, kMaxSlices - 1);
        double rest = 0;
        size_t k = 0;
        for (int i : positive) {
            if (k < kept.size() && kept[k] == i) {
                plan.points << points.at(i);
                ++k;
            } else {
                rest += points.at(i).value;
            }
        }
        const int merged = int(positive.size()) - int(kept.size());
        // The folded slice gets position total, one past the last index in the result.
        plan.points << ChartPoint{QStringLiteral("其他"), rest, plan.total};
        notes << QStringLiteral("共 %1 项，饼型图画出金额最大的 %2 项，其余 %3 项合并为“其他”。")
                     .arg(plan.total)
                     .arg(kept.size())
                     .arg(merged);
    }
    if (skipped > 0) {
        notes << QStringLiteral("有 %1 项金额不大于 0，饼型图中没有画出。").arg(skipped);
    }
    plan.note = notes.join(QLatin1Char(' '));
    return plan;
}

ChartPlan planLine(const QList<ChartPoint>& points) {
    ChartPlan plan;
    plan.total = int(points.size());
    if (points.size() <= 2 * kMaxLineBuckets) {
        plan.points = points;
        return plan;
    }
    // Each stretch keeps its lowest and highest point in their order, so peaks and dips
    // stay where they are.
    const qsizetype n = points.size();
    for (int b = 0; b < kMaxLineBuckets; ++b) {
        // The bucket bounds split the n points evenly. With n = 2500, bucket 0 covers indexes 0 to
        // 1 and bucket 1 covers 2 to 4. Because n is above 2000, every bucket holds at least two
        // points.
        const qsizetype begin = n * b / kMaxLineBuckets;
        const qsizetype end = n * (b + 1) / kMaxLineBuckets;
        qsizetype lo = begin, hi = begin;
        for (qsizetype i = begin; i < end; ++i) {
            // Strict comparisons keep the first of several equal extremes. On a flat stretch lo
            // equals hi, and only one point is drawn.
            if (points.at(i).value < points.at(lo).value) lo = i;
            if (points.at(i).value > points.at(hi).value) hi = i;
        }
        plan.points << points.at(std::min(lo, hi));
        if (lo != hi) plan.points << points.at(std::max(lo, hi));
    }
    plan.note = QStringLiteral("共 %1 个点，图中按顺序分为 %2 段，每段画出最大值和最小值。")
                    .arg(plan.total)
                    .arg(kMaxLineBuckets);
    return plan;
}

}  // namespace

ChartPlan PlanChart(const QList<ChartPoint>& points, ShowStyle style) {
    switch (style) {
        case ShowStyle::Bar:
            return planBars(points);
        case ShowStyle::Pie:
            return planPie(points);
        // Every style other than Bar and Pie, the grid included, gets the line reduction.
        default:
            return planLine(points);
    }
}

}  // namespace stats

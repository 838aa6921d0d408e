#include "report/ReportLayout.h"

#include <algorithm>
#include <numeric>

#include "report/Expression.h"
#include "report/ExpressionEval.h"
#include "report/FixedRowsScript.h"
#include "report/ReportRenderer.h"
#include "report/TextBlock.h"

namespace report {
namespace {

// Stands for the page count until every page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TotalPages\x01");
constexpr double kEpsilon = 0.01;

}  // namespace

ReportLayout::ReportLayout(const Template& tpl, const Datasets& datasets, LayoutOptions options)
    : tpl_(tpl), datasets_(datasets), options_(std::move(options)) {
    if (!options_.now.isValid()) options_.now = QDateTime::currentDateTime();
}

PreparedReport ReportLayout::run() {
    result_ = {};
    result_.notices = tpl_.notices;
    for (const ReportPage& page : tpl_.pages) layOutPage(page);
    const QString total = QString::number(result_.pages.size());
    for (PreparedPage& page : result_.pages) {
        for (PageItem& item : page.items) item.text.replace(kTotalPagesMark, total);
    }
    return result_;
}

QString PaperProblem(const Template& tpl) {
    // Ten metres is beyond any printer or roll; larger sizes only exhaust memory in previews.
    constexpr double kLargestMm = 10000;
    for (const ReportPage& p : tpl.pages) {
        const bool size = p.paperWidth > 0 && p.paperHeight > 0 && p.paperWidth <= kLargestMm &&
                          p.paperHeight <= kLargestMm;
        const bool margins = p.leftMargin >= 0 && p.rightMargin >= 0 && p.topMargin >= 0 &&
                             p.bottomMargin >= 0 && p.leftMargin + p.rightMargin < p.paperWidth &&
                             p.topMargin + p.bottomMargin < p.paperHeight;
        if (!size || !margins) {
            return QStringLiteral(
                       "页面“%1”的纸张大小或页边距无效（%2 × %3 mm，边距 %4/%5/%6/%7 mm）。")
                .arg(p.name)
                .arg(p.paperWidth)
                .arg(p.paperHeight)
                .arg(p.leftMargin)
                .arg(p.topMargin)
                .arg(p.rightMargin)
                .arg(p.bottomMargin);
        }
    }
    return {};
}

PreparedReport PrepareReport(const Template& tpl, const Datasets& datasets,
                             const LayoutOptions& options) {
    return ReportLayout(tpl, datasets, options).run();
}

const Band* ReportLayout::childOf(const Band& band) const {
    if (band.childName.isEmpty()) return nullptr;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::Child && b->name.compare(band.childName, Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

QList<const Band*> ReportLayout::childrenOf(const Band& band) const {
    // A chain of child bands; a name that leads back into the chain ends it.
    QList<const Band*> chain;
    for (const Band* c = childOf(band); c && c != &band && !chain.contains(c); c = childOf(*c)) {
        chain << c;
    }
    return chain;
}

double ReportLayout::available() const { return bottom_ - y_; }

void ReportLayout::layOutPage(const ReportPage& page) {
    page_ = &page;
    bands_.clear();
    for (const Band& b : page.bands) bands_ << &b;
    // Bands print in the order they are drawn on the design page.
    std::stable_sort(bands_.begin(), bands_.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });
    left_ = page.leftMargin * kPxPerMm;
    firstPage_ = true;
    currentHeader_ = nullptr;
    currentRow_.clear();
    line_ = 0;

    double footerHeight = 0;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::PageFooter && b->visible) footerHeight += b->height;
    }
    bottom_ = (page.paperHeight - page.bottomMargin) * kPxPerMm - footerHeight;
    startPage(page);

    // Headers and footers belong to the master data band right after / before them.
    QList<const Band*> flow;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::Header || b->kind == BandKind::MasterData ||
            b->kind == BandKind::Footer)
            flow << b;
    }
    for (int i = 0; i < flow.size(); ++i) {
        const Band* b = flow[i];
        if (b->kind == BandKind::MasterData) {
            const Band* header =
                i > 0 && flow[i - 1]->kind == BandKind::Header ? flow[i - 1] : nullptr;
            const Band* footer = i + 1 < flow.size() && flow[i + 1]->kind == BandKind::Footer
                                     ? flow[i + 1]
                                     : nullptr;
            const Dataset* ds = FindDataset(datasets_, b->dataSetName);
            // A band without a dataset prints RowCount times.
            const int rows = ds ? int(ds->rows.size()) : b->rowCount;
            if (header) placeWithChildren(*header);
            if (header && header->reprintOnNewPage) currentHeader_ = header;
            const int fixed = b->fixedRows > 0 ? b->fixedRows : ScriptFixedRows(tpl_, *b);
            const Band* child = childOf(*b);
            if (child == b) child = nullptr;
            // Rows on the page being filled: a page takes `fixed` rows, or fewer when rows
            // that stretched to their text no longer fit and the page broke early.
            int onPage = 0;
            for (int r = 0; r < rows; ++r) {
                if (ds) currentRow_[ds->name.toLower()] = r;
                line_ = r + 1;
                if (fixed > 0 && onPage >= fixed && y_ > contentTop_ + kEpsilon) {
                    finishPage();
                    startPage(page);
                    onPage = 0;
                }
                if (!b->visible) continue;
                if (fixed == 0 && footer && r == rows - 1 && onPage > 0)
                    keepLastRowWith(*b, *footer);
                const qsizetype pagesBefore = result_.pages.size();
                placeBand(*b);
                if (result_.pages.size() != pagesBefore) onPage = 0;
                ++onPage;
                if (fixed == 0) {
                    for (const Band* c : childrenOf(*b)) {
                        if (c->visible) placeBand(*c);
                    }
                }
            }
            if (fixed > 0 && child) {
                // The child is the empty table row that completes the page. Empty rows never
                // open a page of their own, nor push the footer off the page the table ends on.
                line_ = 0;
                double rowHeight = 0;
                buildItems(*child, left_, y_, &rowHeight);
                double reserve = footer ? heightWithChildren(*footer) : 0;
                if (reserve > available() + kEpsilon) reserve = 0;
                for (int k = onPage; k < fixed; ++k) {
                    if (rowHeight + reserve > available() + kEpsilon) break;
                    placeBand(*child);
                }
            }
            currentHeader_ = nullptr;
            line_ = 0;
            if (footer) placeWithChildren(*footer);
        } else {
            const bool attached =
                (b->kind == BandKind::Header && i + 1 < flow.size() &&
                 flow[i + 1]->kind == BandKind::MasterData) ||
                (b->kind == BandKind::Footer && i > 0 && flow[i - 1]->kind == BandKind::MasterData);
            if (!attached) placeWithChildren(*b);
        }
    }
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ReportSummary) placeWithChildren(*b);
    }
    finishPage();
}

void ReportLayout::startPage(const ReportPage& page) {
    PreparedPage prepared;
    prepared.paperMm = QSizeF(page.paperWidth, page.paperHeight);
    prepared.landscape = page.landscape;
    result_.pages.append(prepared);
    y_ = page.topMargin * kPxPerMm;
    if (!page.objects.isEmpty()) {
        // Objects outside the bands print on every page, under what the bands print.
        Band onPage;
        onPage.objects = page.objects;
        double unused = 0;
        result_.pages.last().items = buildItems(onPage, left_, y_, &unused);
    }
    contentTop_ = y_;
    if (firstPage_) {
        for (const Band* b : bands_) {
            if (b->kind == BandKind::ReportTitle && b->visible) {
                placeBand(*b, false);
                for (const Band* c : childrenOf(*b)) {
                    if (c->visible) placeBand(*c, false);
                }
            }
        }
    }
    for (const Band* b : bands_) {
        if (b->kind == BandKind::PageHeader && b->visible && (!firstPage_ || b->printOnFirstPage)) {
            placeBand(*b, false);
        }
    }
    if (currentHeader_) placeBand(*currentHeader_, false);
    firstPage_ = false;
    contentTop_ = y_;
}

void ReportLayout::finishPage() {
    double y = bottom_;
    for (const Band* b : bands_) {
        if (b->kind != BandKind::PageFooter || !b->visible) continue;
        double h = 0;
        QList<PageItem> items = buildItems(*b, left_, y, &h);
        result_.pages.last().items.append(items);
        y += b->height;
    }
}

double ReportLayout::heightWithChildren(const Band& band) const {
    if (!band.visible) return 0;
    double total = 0, h = 0;
    buildItems(band, left_, y_, &h);
    total += h;
    for (const Band* c : childrenOf(band)) {
        if (!c->visible) continue;
        buildItems(*c, left_, y_, &h);
        total += h;
    }
    return total;
}

double ReportLayout::freshPageRoom() const {
    double h = page_->topMargin * kPxPerMm, height = 0;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::PageHeader && b->visible) {
            buildItems(*b, left_, 0, &height);
            h += height;
        }
    }
    if (currentHeader_) {
        buildItems(*currentHeader_, left_, 0, &height);
        h += height;
    }
    return bottom_ - h;
}

void ReportLayout::keepLastRowWith(const Band& row, const Band& footer) {  // rows above it here
    // The footer and what follows it (a total, the remark and the signatures) never stand on
    // a page without a row of the table: when they and the last row do not fit here
    // together, the last row goes over with them.
    const double together = heightWithChildren(row) + heightWithChildren(footer);
    if (together > available() + kEpsilon && together <= freshPageRoom() + kEpsilon) {
        finishPage();
        startPage(*page_);
    }
}

void ReportLayout::placeWithChildren(const Band& band) {
    if (!band.visible) return;
    // A band and its child bands stay together on one page where they fit on one.
    const double together = heightWithChildren(band);
    if (together > available() + kEpsilon && y_ > contentTop_ + kEpsilon &&
        together <= freshPageRoom() + kEpsilon) {
        finishPage();
        startPage(*page_);
    }
    placeBand(band);
    for (const Band* c : childrenOf(band)) {
        if (c->visible) placeBand(*c);
    }
}

bool ReportLayout::placeBand(const Band& band, bool allowBreak) {
    if (allowBreak && band.startNewPage && y_ > contentTop_ + kEpsilon) {
        finishPage();
        startPage(*page_);
    }
    double height = 0;
    QList<PageItem> items = buildItems(band, left_, y_, &height);
    if (allowBreak && height > available() + kEpsilon && y_ > contentTop_ + kEpsilon) {
        finishPage();
        startPage(*page_);
        items = buildItems(band, left_, y_, &height);
    }
    result_.pages.last().items.append(items);
    y_ += height;
    return true;
}

QList<PageItem> ReportLayout::buildItems(const Band& band, double x0, double y0,
                                         double* height) const {
    QList<PageItem> items;
    QList<const ReportObject*> sources;  // the object of each item
    QList<double> growth;                // how much each item grew with its text
    double h = band.height;
    const auto resolver = [this](const QString& e) { return resolve(e); };
    for (const ReportObject& o : band.objects) {
        if (!o.visible) continue;
        double grew = 0;
        PageItem it = ItemForObject(o, QPointF(x0, y0));
        switch (o.kind) {
            case ObjectKind::Memo:
                if (o.allowExpressions)
                    it.text = ExpandText(it.text, resolver, o.formatKind, o.formatStr);
                if (band.stretched && o.stretch != StretchMode::None && it.rotation == 0) {
                    const double needed =
                        TextHeight(it.text, MakeFont(o.font), o.width - 2 * o.gapX, o.wordWrap) +
                        2 * o.gapY;
                    if (needed > it.rect.height()) {
                        grew = needed - it.rect.height();
                        it.rect.setHeight(needed);
                    }
                }
                break;
            case ObjectKind::Picture:
                // Object names, like dataset names, are matched without regard to case.
                for (auto p = options_.pictures.cbegin(); p != options_.pictures.cend(); ++p) {
                    if (p.key().compare(o.name, Qt::CaseInsensitive) == 0) {
                        it.image = p.value();
                        break;
                    }
                }
                break;
            default:
                break;
        }
        items.append(it);
        sources.append(&o);
        growth.append(grew);
    }
    if (band.stretched) {
        // What lies below a memo that grew moves down with it, so that a longer text pushes
        // the lines under it instead of running over them; the band grows by as much.
        QList<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return sources[a]->top < sources[b]->top; });
        QList<double> moved(items.size(), 0);  // growth plus shift of each item
        for (int i : order) {
            const ReportObject& o = *sources[i];
            double shift = 0;
            for (int j : order) {
                if (j == i || moved[j] <= 0) continue;
                if (sources[j]->top + sources[j]->height <= o.top + kEpsilon)
                    shift = qMax(shift, moved[j]);
            }
            if (shift > 0) {
                items[i].rect.translate(0, shift);
                items[i].line.translate(0, shift);
            }
            moved[i] = shift + growth[i];
            if (moved[i] <= 0) continue;
            const double bottom = o.top + o.height;
            h = qMax(h,
                     bottom <= band.height + kEpsilon ? band.height + moved[i] : bottom + moved[i]);
        }
        // Cells of a table row share the height of the tallest one.
        for (int i = 0; i < items.size(); ++i) {
            const ReportObject& o = *sources[i];
            if (o.kind == ObjectKind::Memo && o.stretch == StretchMode::MaxHeight) {
                items[i].rect.setBottom(y0 + h);
            }
        }
    }
    *height = h;
    return items;
}

QVariant ReportLayout::variable(const QString& name) const {
    QString n = name.trimmed().toLower();
    if (n.endsWith('#')) n.chop(1);
    if (n == QLatin1String("page")) return int(result_.pages.size());
    if (n == QLatin1String("totalpages")) return kTotalPagesMark;
    if (n == QLatin1String("line")) return line_;
    if (n == QLatin1String("date")) return options_.now.date();
    if (n == QLatin1String("time")) return options_.now.time().toString(QStringLiteral("hh:mm:ss"));
    if (n == QLatin1String("now")) return options_.now;
    return {};
}

QVariant ReportLayout::field(const QString& dsName, const QString& field) const {
    const Dataset* ds = FindDataset(datasets_, dsName);
    if (!ds) return {};
    const int column = ds->fieldIndex(field);
    const int row = currentRow_.value(ds->name.toLower(), 0);
    if (column < 0 || row >= ds->rows.size()) return {};
    const QVariantList& values = ds->rows[row];
    return column < values.size() ? values[column] : QVariant();
}

QVariant ReportLayout::resolve(const QString& expression) const {
    const QString e = expression.trimmed();
    if (QVariant v = variable(e); v.isValid()) return v;
    QString dsName, fieldName;
    if (ParseFieldReference(e, &dsName, &fieldName)) return field(dsName, fieldName);
    EvalContext context;
    context.variable = [this](const QString& name) { return variable(name); };
    context.field = [this](const QString& ds, const QString& f) { return field(ds, f); };
    context.forEachRow = [this](const QString& dataset, const QString& bandName,
                                const std::function<void()>& each) {
        QString name = dataset;
        for (const Band* b : bands_) {
            if (!bandName.isEmpty() && b->name.compare(bandName, Qt::CaseInsensitive) == 0)
                name = b->dataSetName;
        }
        const Dataset* ds = FindDataset(datasets_, name);
        if (!ds) return;
        const QString key = ds->name.toLower();
        const bool had = currentRow_.contains(key);
        const int saved = currentRow_.value(key);
        for (int r = 0; r < ds->rows.size(); ++r) {
            currentRow_[key] = r;
            each();
        }
        if (had)
            currentRow_[key] = saved;
        else
            currentRow_.remove(key);
    };
    return Evaluate(e, context);
}

}  // namespace report

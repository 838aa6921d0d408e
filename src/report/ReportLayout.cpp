/*
 * Lays a template's pages out into prepared pages of positioned items, fed by the datasets. run()
 * skips pages that subreports print and lays out the rest: buildFlow ties headers, footers and
 * group bands to their data bands as a tree of DataNodes, which runNode, runGroups, runGroup and
 * runRow walk, placing bands and breaking pages as they fill. The cursor y_, each dataset's
 * current row, the aggregate scope_ and the reprint list are shared state; measure() runs the same
 * code without output and restores it. Subreports use a child layout that never breaks pages and
 * reports to the root.
 */
#include "report/ReportLayout.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "report/Expression.h"
#include "report/ExpressionEval.h"
#include "report/FixedRowsScript.h"
#include "report/ReportRenderer.h"
#include "report/TemplateProperties.h"
#include "report/TextBlock.h"

namespace report {
namespace {

// Stands for the page count until every page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TotalPages\x01");
// Tolerance in layout units for height and position comparisons, so rounding neither breaks a page
// for a band that exactly fits nor treats a cursor sitting at contentTop_ as below content.
constexpr double kEpsilon = 0.01;

}  // namespace

ReportLayout::ReportLayout(const Template& tpl, const Datasets& datasets, LayoutOptions options)
    : tpl_(tpl), datasets_(datasets), options_(std::move(options)) {
    // The moment is fixed once here, so Date, Time and Now give the same value on every page.
    if (!options_.now.isValid()) options_.now = QDateTime::currentDateTime();
}

// Resets all per-run state first, so one layout can run more than once. The template's own notices
// come first; those raised during layout follow in the order first raised, without duplicates.
PreparedReport ReportLayout::run() {
    result_ = {};
    result_.notices = tpl_.notices;
    // Pages a subreport names print inside it, not on their own.
    subreportPages_.clear();
    subreportsLaidOut_ = 0;
    subreportsCut_ = false;
    lateNotices_.clear();
    for (const ReportPage& page : tpl_.pages) {
        for (const Band& band : page.bands) {
            for (const XmlElement& e : band.extraChildren) {
                // Subreport objects are kept as raw XML children of the band; only their Name and
                // Page attributes matter here.
                if (e.tag != QLatin1String("TfrxSubreport")) continue;
                const QString target = AttrValue(e.attrs, "Page");
                bool found = false;
                for (const ReportPage& p : tpl_.pages) {
                    // Page names are compared without regard to case here as everywhere; the
                    // target is stored lower-cased so the skip below can test with contains.
                    found = found || p.name.compare(target, Qt::CaseInsensitive) == 0;
                }
                if (found) {
                    // A page naming itself still prints; its subreport ends a few levels deep.
                    if (target.compare(page.name, Qt::CaseInsensitive) != 0)
                        subreportPages_ << target.toLower();
                } else {
                    result_.notices
                        << QStringLiteral("模板中的子报表 %1 所指的页面“%2”不存在，未打印")
                               .arg(AttrValue(e.attrs, "Name"), target);
                }
            }
            // Only data bands are laid out side by side; columns set on any other band are
            // ignored, so the template is told.
            if (band.columns > 1 && DataLevel(band.kind) == 0) {
                result_.notices
                    << QStringLiteral("模板中的区 %1 的分栏未按设计打印").arg(band.name);
            }
        }
    }
    for (const ReportPage& page : tpl_.pages) {
        if (!subreportPages_.contains(page.name.toLower())) layOutPage(page);
    }
    // Notices raised during layout, by this layout or any subreport, collect in lateNotices_ and
    // are appended after the template's, skipping ones already present.
    for (const QString& n : lateNotices_) {
        if (!result_.notices.contains(n)) result_.notices << n;
    }
    if (subreportsCut_) {
        result_.notices << QStringLiteral("模板中的子报表互相嵌套过深，超出的部分未打印");
    }
    // The page count is only known now; every item text still holding the mark from the TotalPages
    // variable gets it, e.g. a three-page report turns each mark into "3".
    const QString total = QString::number(result_.pages.size());
    for (PreparedPage& page : result_.pages) {
        for (PageItem& item : page.items) item.text.replace(kTotalPagesMark, total);
    }
    return result_;
}

// Returns an empty string when every page is valid, else a message for the first bad page. Margins
// must leave a positive printable width and height, e.g. 210 mm paper with side margins of 105 and
// 105 mm fails.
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

// Looks only among the current page's bands and only at bands of kind Child; the first name match
// wins.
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
    // Stops at a null child, at the band itself, or at a band already in the chain, so A naming B
    // and B naming A gives just [B].
    for (const Band* c = childOf(band); c && c != &band && !chain.contains(c); c = childOf(*c)) {
        chain << c;
    }
    return chain;
}

// Room left above the column footers; it turns negative once y_ has run past bottom_.
double ReportLayout::available() const { return bottom_ - y_; }

void ReportLayout::layOutPage(const ReportPage& page) {
    page_ = &page;
    bands_.clear();
    for (const Band& b : page.bands) bands_ << &b;
    // Bands print in the order they are drawn on the design page.
    std::stable_sort(bands_.begin(), bands_.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });
    // left_ is the left margin in pixels; bands place at left_ plus the current column's offset.
    left_ = page.leftMargin * kPxPerMm;
    // firstPage_ lets startPage print the report title and honour printOnFirstPage only on the
    // first page of this design page.
    firstPage_ = true;
    reprint_.clear();
    currentRow_.clear();
    scope_.clear();
    pageRows_.clear();
    dataKeys_.clear();
    // dataKeys_ names the datasets of this page's data bands, whose printed rows the page footer
    // aggregates over.
    for (const Band* b : bands_) {
        if (DataLevel(b->kind) == 0) continue;
        if (const Dataset* ds = FindDataset(datasets_, b->dataSetName))
            dataKeys_ << ds->name.toLower();
    }
    line_ = lineThrough_ = 0;

    // Column offsets from left_ in pixels, column 0 always at 0. Positions come one per line with
    // the first entry standing for column 0; a missing entry falls back to c column widths, e.g.
    // 60 mm columns put column 2 at 120 mm.
    columnLefts_ = {0};
    if (page.columns > 1) {
        const QStringList given = page.columnPositions.split('\n', Qt::SkipEmptyParts);
        for (int c = 1; c < page.columns; ++c) {
            const double mm = c < given.size() ? ReadNumber(given[c], c * page.columnWidth)
                                               : c * page.columnWidth;
            columnLefts_ << mm * kPxPerMm;
        }
    }

    // Only visible page and column footers reserve room. The page footers sit against the bottom
    // margin and bottom_ sits above the column footers too, so content stops where they begin.
    double footerHeight = 0, columnFooterHeight = 0;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::PageFooter && b->visible) footerHeight += b->height;
        if (b->kind == BandKind::ColumnFooter && b->visible) columnFooterHeight += b->height;
    }
    pageFooterTop_ = (page.paperHeight - page.bottomMargin) * kPxPerMm - footerHeight;
    bottom_ = pageFooterTop_ - columnFooterHeight;
    // Order matters: the first page opens with title and headers, the data flow runs, report
    // summaries follow the data, then the last page gets its footers.
    startPage(page);
    runFlow(buildFlow());
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ReportSummary) placeWithChildren(*b);
    }
    finishPage();
}

// Lays a subreport's page out at (x, y) on a scratch page with an effectively unlimited bottom;
// the items collected there are copied out and the height used is returned. Titles print once at
// the start and summaries at the end, as on a top-level page.
double ReportLayout::flowInto(const ReportPage& page, double x, double y, QList<PageItem>* items) {
    page_ = &page;
    bands_.clear();
    for (const Band& b : page.bands) bands_ << &b;
    std::stable_sort(bands_.begin(), bands_.end(),
                     [](const Band* a, const Band* b) { return a->top < b->top; });
    left_ = x;
    columnLefts_ = {0};
    y_ = contentTop_ = y;
    bottom_ = pageFooterTop_ = std::numeric_limits<double>::max() / 4;
    result_.pages.append(PreparedPage{});
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ReportTitle) placeWithChildren(*b);
    }
    runFlow(buildFlow());
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ReportSummary) placeWithChildren(*b);
    }
    endSideBySide();
    *items = result_.pages.last().items;
    return y_ - y;
}

QList<ReportLayout::DataNode*> ReportLayout::buildFlow() {
    // A header and the group headers belong to the data band below them; a footer and the
    // group footers to the data band above. A data band of a deeper level under another is
    // its detail.
    nodes_.clear();
    // pending holds headers not yet claimed by a data band; open is the stack of data nodes,
    // outermost first, still taking details and footers.
    QList<DataNode*> top, open;
    QList<const Band*> pending;
    const auto loose = [&](const Band* b) {
        nodes_.push_back({});
        nodes_.back().loose = b;
        top << &nodes_.back();
    };
    const auto flushPending = [&] {
        for (const Band* p : pending) loose(p);
        pending.clear();
    };
    for (const Band* b : bands_) {
        switch (b->kind) {
            case BandKind::Header:
            case BandKind::GroupHeader:
                pending << b;
                break;
            case BandKind::MasterData:
            case BandKind::DetailData:
            case BandKind::SubdetailData: {
                const int level = DataLevel(b->kind);
                // A band of the same or a shallower level closes the open nodes at or below it,
                // e.g. Master, Detail, Master: the second Master closes both and becomes a top
                // node.
                while (!open.isEmpty() && DataLevel(open.last()->data->kind) >= level)
                    open.removeLast();
                nodes_.push_back({});
                DataNode* n = &nodes_.back();
                n->data = b;
                // A data band takes every pending group header in order and the first plain
                // header; any further plain header prints loose.
                for (const Band* p : pending) {
                    if (p->kind == BandKind::GroupHeader) {
                        n->groupHeaders << p;
                        // One slot per group header, filled later by its footer, so
                        // groupFooters[i] pairs with groupHeaders[i] and stays null when no footer
                        // comes.
                        n->groupFooters << nullptr;
                    } else if (!n->header) {
                        n->header = p;
                    } else {
                        loose(p);
                    }
                }
                pending.clear();
                if (open.isEmpty())
                    top << n;
                else
                    open.last()->details << n;
                open << n;
                break;
            }
            case BandKind::GroupFooter:
            case BandKind::Footer: {
                // Headers not followed by any data band print loose, before this footer.
                flushPending();
                const bool group = b->kind == BandKind::GroupFooter;
                // Searches from the innermost open node outward for one still missing this kind of
                // footer; when none is found the footer prints loose.
                int at = int(open.size()) - 1;
                for (; at >= 0; --at) {
                    DataNode* n = open[at];
                    if (group ? n->footersSeen < n->groupHeaders.size() : !n->footer) break;
                }
                if (at < 0) {
                    loose(b);
                    break;
                }
                DataNode* n = open[at];
                if (group) {
                    // Group footers close the innermost group first: with two group headers, the
                    // first group footer seen fills slot 1 and the second fills slot 0.
                    n->groupFooters[n->groupHeaders.size() - 1 - n->footersSeen++] = b;
                    open.resize(at + 1);  // what is deeper ended with the group
                } else {
                    n->footer = b;
                    // A data footer closes its node too, so later data bands attach higher up.
                    open.resize(at);
                }
                break;
            }
            default:
                break;
        }
    }
    // Headers left at the end of the page print loose.
    flushPending();
    return top;
}

void ReportLayout::runFlow(const QList<DataNode*>& flow) {
    for (const DataNode* n : flow) {
        if (n->loose)
            placeWithChildren(*n->loose);
        else
            runNode(*n, 0);
    }
}

void ReportLayout::setRow(const Dataset* ds, int row) const {
    if (ds) currentRow_[ds->name.toLower()] = row;
}

// Returns the indexes of the rows that pass the band's filter. Each candidate row is made current
// while the filter is evaluated, then the dataset's previous current row, or its absence, is put
// back so the caller sees no change.
QList<int> ReportLayout::rowsOf(const DataNode& node, const Dataset* ds) const {
    const Band& b = *node.data;
    QList<int> rows;
    if (!ds) {
        // A band without a dataset prints RowCount times.
        for (int r = 0; r < b.rowCount; ++r) rows << r;
        return rows;
    }
    const QString key = ds->name.toLower();
    const bool had = currentRow_.contains(key);
    const int saved = currentRow_.value(key);
    for (int r = 0; r < ds->rows.size(); ++r) {
        if (!b.filter.trimmed().isEmpty()) {
            currentRow_[key] = r;
            const QVariant keep = resolve(b.filter);
            // A filter that cannot be worked out leaves every row in, and says so.
            if (!worksOut(b.filter, keep)) {
                notice(QStringLiteral("模板中数据区 %1 的筛选条件“%2”无法计算，已打印全部行")
                           .arg(b.name, b.filter));
            } else if (!(keep.metaType().id() == QMetaType::Bool
                             ? keep.toBool()
                             : !keep.toString().isEmpty() && keep.toString() != "0"))
                continue;
        }
        rows << r;
    }
    if (had)
        currentRow_[key] = saved;
    else
        currentRow_.remove(key);
    return rows;
}

bool ReportLayout::anyDetailRows(const DataNode& node) const {
    for (const DataNode* d : node.details) {
        if (!rowsOf(*d, FindDataset(datasets_, d->data->dataSetName)).isEmpty()) return true;
    }
    return false;
}

// Runs body with measuring_ set, where bands advance y_ but add no items, record no rows and never
// break pages, and returns the height it took. Cursor, current rows, scopes, reprint list and line
// counters are restored afterwards, so the real run starts from the same state; a nested measure
// keeps the outer flag.
double ReportLayout::measure(const std::function<void()>& body) {
    const double y0 = y_;
    const auto rows = currentRow_;
    const auto scope = scope_;
    const auto reprint = reprint_;
    const int line = line_, through = lineThrough_;
    const bool was = measuring_;
    measuring_ = true;
    body();
    // Closes any half-filled side-by-side line so its height is counted.
    endSideBySide();
    const double h = y_ - y0;
    measuring_ = was;
    y_ = y0;
    currentRow_ = rows;
    scope_ = scope;
    reprint_ = reprint;
    line_ = line;
    lineThrough_ = through;
    return h;
}

// Lays out one data band for all rows passing its filter: header, groups, rows with their details,
// padding rows and footer. The dataset's scope becomes these rows so aggregates in header and
// footer cover them; scope and line counters are restored on exit.
void ReportLayout::runNode(const DataNode& node, int depth) {
    const Band* b = node.data;
    RowRun run;
    run.node = &node;
    run.depth = depth;
    run.ds = FindDataset(datasets_, b->dataSetName);
    run.rows = rowsOf(node, run.ds);
    // A detail without rows prints nothing, not even its header.
    if (depth > 0 && run.rows.isEmpty()) return;
    const QString key = run.ds ? run.ds->name.toLower() : QString();
    const auto savedScope = scope_;
    if (run.ds) scope_[key] = run.rows;
    const int savedLine = line_, savedThrough = lineThrough_;

    // Fixed rows apply to top-level bands only, taken from the band or else from the template's
    // script; nested runs keep the RowRun default.
    if (depth == 0) run.fixed = b->fixedRows > 0 ? b->fixedRows : ScriptFixedRows(tpl_, *b);
    // groupValues[k][l] is the text of group condition l at row k; it is computed once up front so
    // grouping and kept-footer checks only compare text.
    for (int k = 0; k < run.rows.size() && !node.groupHeaders.isEmpty(); ++k) {
        setRow(run.ds, run.rows[k]);
        QStringList values;
        for (const Band* g : node.groupHeaders) {
            const QVariant value = resolve(g->condition);
            if (!worksOut(g->condition, value)) {
                notice(QStringLiteral("模板中分组页眉 %1 的条件“%2”无法计算，未按它分组")
                           .arg(g->name, g->condition));
            }
            values << value.toString();
        }
        run.groupValues << values;
    }
    if (node.header) {
        const bool keep = node.header->keepHeader || b->keepHeader;
        // Keeps the header on one page with the first row and its group headers; skipped while
        // measuring and when there are no rows.
        if (keep && node.header->visible && !measuring_ && !run.rows.isEmpty())
            keepOnOnePage(heightWithChildren(*node.header) + leadHeight(run, 0, 0));
        placeWithChildren(*node.header);
        if (node.header->reprintOnNewPage) reprint_ << node.header;
    }
    // Line and Line# restart for each run of this band.
    line_ = lineThrough_ = 0;
    runGroups(run, 0, int(run.rows.size()), 0);
    endSideBySide();

    const Band* child = childOf(*b);
    // A band naming itself as its child gets no padding rows.
    if (child == b) child = nullptr;
    if (run.fixed > 0 && child) {
        // The child is the empty table row that completes the page. Empty rows never
        // open a page of their own, nor push the footer off the page the table ends on.
        line_ = 0;
        double rowHeight = 0;
        // Builds one padding row only to learn its height at the current cursor.
        buildItems(*child, bandX(*child), y_, &rowHeight);
        // Room kept for the footer so padding does not push it off the page, dropped when the
        // footer would not fit anyway. E.g. 100 px left, 20 px rows and a 30 px footer: three rows
        // are placed, leaving 40 px.
        double reserve = node.footer ? heightWithChildren(*node.footer) : 0;
        if (reserve > available() + kEpsilon) reserve = 0;
        // Padding continues from the number of rows already on this page up to run.fixed.
        for (int k = run.onPage; k < run.fixed; ++k) {
            if (rowHeight + reserve > available() + kEpsilon) break;
            placeBand(*child);
        }
    }
    // The header stops being reprinted on new pages once its rows are done.
    if (node.header) reprint_.removeAll(node.header);
    line_ = 0;
    if (node.footer) placeWithChildren(*node.footer);
    scope_ = savedScope;
    line_ = savedLine;
    lineThrough_ = savedThrough;
}

// Splits rows [from, to) into runs of equal value at this level and hands each to runGroup; past
// the last level rows print one by one. Only neighbours are compared, so values A, A, B give two
// groups and A, B, A three.
void ReportLayout::runGroups(RowRun& run, int from, int to, int level) {
    if (level == run.node->groupHeaders.size()) {
        for (int k = from; k < to; ++k) runRow(run, k);
        return;
    }
    for (int k = from; k < to;) {
        int end = k + 1;
        while (end < to && run.groupValues[end][level] == run.groupValues[k][level]) ++end;
        runGroup(run, k, end, level);
        k = end;
    }
}

void ReportLayout::runGroup(RowRun& run, int from, int to, int level) {
    const Band* header = run.node->groupHeaders[level];
    const Band* footer = run.node->groupFooters[level];
    const QString key = run.ds ? run.ds->name.toLower() : QString();
    const auto savedScope = scope_;
    const auto body = [&] {
        // Aggregates in the group's header and footer go over the group's rows.
        if (run.ds) scope_[key] = run.rows.mid(from, to - from);
        // The header sees the group's first row, the footer its last one.
        setRow(run.ds, run.rows[from]);
        placeWithChildren(*header);
        if (header->reprintOnNewPage) reprint_ << header;
        line_ = 0;
        runGroups(run, from, to, level + 1);
        reprint_.removeAll(header);
        if (run.ds) scope_[key] = run.rows.mid(from, to - from);
        setRow(run.ds, run.rows[to - 1]);
        if (footer) placeWithChildren(*footer);
    };
    // KeepTogether measures the whole group, header to footer; otherwise KeepHeader keeps the
    // header with the group's first row.
    if (header->keepTogether && !measuring_) {
        keepOnOnePage(measure(body));
    } else if ((header->keepHeader || run.node->data->keepHeader) && header->visible &&
               !measuring_) {
        if (run.ds) scope_[key] = run.rows.mid(from, to - from);
        keepOnOnePage(leadHeight(run, from, level));
    }
    body();
    scope_ = savedScope;
}

// Prints row k: a fixed-row break, the skip rules, keep rules, then the band, its children and its
// detail nodes.
void ReportLayout::runRow(RowRun& run, int k) {
    const DataNode& node = *run.node;
    const Band* b = node.data;
    setRow(run.ds, run.rows[k]);
    ++line_;
    ++lineThrough_;
    // With fixed rows a page holds exactly run.fixed rows; the next row opens a new page unless
    // nothing stands on this one yet, e.g. with 10 fixed rows the eleventh breaks.
    if (run.fixed > 0 && run.onPage >= run.fixed && y_ > contentTop_ + kEpsilon) {
        breakPage();
        run.onPage = 0;
    }
    // An invisible band still counts in Line and Line#.
    if (!b->visible) return;
    // A master whose details have no rows is skipped and not counted, unless PrintIfDetailEmpty is
    // set.
    if (!node.details.isEmpty() && !b->printIfDetailEmpty && !anyDetailRows(node)) {
        --line_;
        --lineThrough_;
        return;
    }
    const auto body = [&] {
        placeBand(*b);
        // With fixed rows the child band is the padding row, so it is not printed under each row.
        if (run.fixed == 0) {
            for (const Band* c : childrenOf(*b)) {
                if (c->visible) placeBand(*c);
            }
        }
        for (const DataNode* d : node.details) runNode(*d, run.depth + 1);
        // Details make their own rows current; row k is made current again for what follows.
        setRow(run.ds, run.rows[k]);
    };
    if (!measuring_) {
        // The footers that follow this row and must not stand alone, when there are rows
        // above it on this page to leave behind.
        const double footers = run.onPage > 0 ? keptFooterHeight(run, k) : 0;
        if (b->keepTogether || footers > 0) {
            // KeepTogether or kept footers: the row with its children, details and those footers
            // must share a page.
            keepOnOnePage(measure(body) + footers);
        } else if (b->keepChild && run.fixed == 0) {
            keepOnOnePage(heightWithChildren(*b));
        }
    }
    // A page break anywhere during the row, details included, restarts this page's row count,
    // which then counts this row as 1; a band printed in columns keeps counting.
    const int breaksBefore = breaks_;
    body();
    if (breaks_ != breaksBefore && b->columns <= 1) run.onPage = 0;
    ++run.onPage;
}

// Does nothing while measuring or inside a subreport. Moves to the next page column when one is
// left, back at the columns' top, else closes the page and opens another; breaks_ counts both
// kinds so runRow can see them.
void ReportLayout::breakPage() {
    if (measuring_ || parent_) return;
    endSideBySide();
    ++breaks_;
    if (column_ + 1 < columnLefts_.size()) {
        endColumn();
        ++column_;
        y_ = columnTop_;
        startColumn();
    } else {
        finishPage();
        startPage(*page_);
    }
}

// Opens a page with the paper size, the objects outside bands, the report title on the first page
// only and the page headers; these bands are placed without breaks, so a tall header cannot start
// another page while this one opens.
void ReportLayout::startPage(const ReportPage& page) {
    PreparedPage prepared;
    prepared.paperMm = QSizeF(page.paperWidth, page.paperHeight);
    prepared.landscape = page.landscape;
    result_.pages.append(prepared);
    y_ = page.topMargin * kPxPerMm;
    column_ = 0;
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
    firstPage_ = false;
    // Every column of this page starts at this height, below the page headers.
    columnTop_ = y_;
    startColumn();
}

// Column headers first, then headers waiting to be reprinted; contentTop_ then marks where content
// begins, which the break rules use to tell whether the page already holds something.
void ReportLayout::startColumn() {
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ColumnHeader && b->visible) placeBand(*b, false);
    }
    for (const Band* h : reprint_) placeBand(*h, false);
    contentTop_ = y_;
}

void ReportLayout::endColumn() {
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ColumnFooter && b->visible) placeBand(*b, false);
    }
}

// A column index past the list gives offset 0.
double ReportLayout::columnOffset() const { return columnLefts_.value(column_, 0); }

double ReportLayout::bandX(const Band& band) const {
    switch (band.kind) {
        case BandKind::ReportTitle:
        case BandKind::PageHeader:
        case BandKind::PageFooter:
            return left_;  // across the page, over all columns
        default:
            return left_ + columnOffset();
    }
}

// Closes the last side-by-side line and the column, then stacks the page footers from
// pageFooterTop_, each advancing by its design height, with each dataset's scope narrowed to the
// rows printed on this page.
void ReportLayout::finishPage() {
    endSideBySide();
    endColumn();
    // Aggregates in the page footer go over the rows printed on this page.
    const auto savedScope = scope_;
    for (const QString& key : dataKeys_) scope_[key] = pageRows_.value(key);
    double y = pageFooterTop_;
    for (const Band* b : bands_) {
        if (b->kind != BandKind::PageFooter || !b->visible) continue;
        double h = 0;
        QList<PageItem> items = buildItems(*b, left_, y, &h);
        result_.pages.last().items.append(items);
        y += b->height;
    }
    scope_ = savedScope;
    // pageRows_ starts empty for the next page.
    pageRows_.clear();
}

// Builds the band and its visible children at the current cursor without placing them and sums the
// built heights, which include text growth and subreports; an invisible band gives 0 even when its
// children are visible.
double ReportLayout::heightWithChildren(const Band& band) const {
    if (!band.visible) return 0;
    double total = 0, h = 0;
    buildItems(band, bandX(band), y_, &h);
    total += h;
    for (const Band* c : childrenOf(band)) {
        if (!c->visible) continue;
        buildItems(*c, bandX(*c), y_, &h);
        total += h;
    }
    return total;
}

// Room a band would have at the top of a new page: bottom_ minus the top margin, the visible page
// headers, column headers and reprinted headers. The report title is left out, since only the
// first page starts with it.
double ReportLayout::freshPageRoom() const {
    double h = page_->topMargin * kPxPerMm, height = 0;
    for (const Band* b : bands_) {
        if (b->kind == BandKind::PageHeader && b->visible) {
            buildItems(*b, left_, 0, &height);
            h += height;
        }
    }
    for (const Band* b : bands_) {
        if (b->kind == BandKind::ColumnHeader && b->visible) {
            buildItems(*b, left_, 0, &height);
            h += height;
        }
    }
    for (const Band* b : reprint_) {
        buildItems(*b, left_, 0, &height);
        h += height;
    }
    return bottom_ - h;
}

void ReportLayout::keepOnOnePage(double height) {
    // A new page only helps when something stands above on this one and the whole fits on
    // a page of its own.
    if (height > available() + kEpsilon && y_ > contentTop_ + kEpsilon &&
        height <= freshPageRoom() + kEpsilon)
        breakPage();
}

// Height of the group headers from this level down plus row from, measured on a copy of run so its
// row count on the page stays unchanged.
double ReportLayout::leadHeight(const RowRun& run, int from, int level) {
    RowRun probe = run;
    return measure([&] {
        for (int l = level; l < probe.node->groupHeaders.size(); ++l) {
            setRow(probe.ds, probe.rows[from]);
            placeWithChildren(*probe.node->groupHeaders[l]);
        }
        runRow(probe, from);
    });
}

double ReportLayout::keptFooterHeight(const RowRun& run, int k) const {
    // The footer and what follows it (a total, the remark and the signatures) never stand on
    // a page without a row of the table, nor do footers that ask for it with KeepFooter.
    // Innermost first: the footers of the groups that end with this row, then the footer of
    // the data band after its last row.
    const DataNode& node = *run.node;
    const int levels = int(node.groupHeaders.size());
    const bool last = k == run.rows.size() - 1;
    // ends is the outermost level whose group ends after row k; on the last row every group ends.
    // E.g. values (A, X) then (A, Y): level 0 matches and level 1 differs, so ends = 1 and only
    // the inner footer counts.
    int ends = last ? 0 : levels;  // the groups from this level down end with row k
    for (int l = 0; l < levels && !last; ++l) {
        if (run.groupValues[k + 1][l] != run.groupValues[k][l]) {
            ends = l;
            break;
        }
    }
    double total = 0, kept = 0;
    for (int l = levels - 1; l >= ends; --l) {
        const Band* f = node.groupFooters[l];
        if (!f || !f->visible) continue;
        total += heightWithChildren(*f);
        // kept takes the running total up to the outermost footer that asks to be kept, so the
        // footers inside it come along too.
        if (f->keepFooter || node.data->keepFooter) kept = total;
    }
    // With fixed rows the data footer does not count here; a data band without details always
    // keeps its footer with its last row.
    if (last && run.fixed == 0 && node.footer && node.footer->visible) {
        total += heightWithChildren(*node.footer);
        if (node.footer->keepFooter || node.data->keepFooter || node.details.isEmpty())
            kept = total;
    }
    return kept;
}

void ReportLayout::placeWithChildren(const Band& band) {
    if (!band.visible) return;
    // A band and its child bands stay together on one page where they fit on one.
    const double together = heightWithChildren(band);
    if (together > available() + kEpsilon && y_ > contentTop_ + kEpsilon &&
        together <= freshPageRoom() + kEpsilon)
        breakPage();
    placeBand(band);
    for (const Band* c : childrenOf(band)) {
        if (c->visible) placeBand(*c);
    }
}

// Places a band at y_: multi-column data bands go side by side, any other band first closes a
// pending side-by-side line. StartNewPage breaks unless the page is still empty; a band taller
// than the room breaks once, and if it still does not fit it runs past the bottom. Always returns
// true.
bool ReportLayout::placeBand(const Band& band, bool allowBreak) {
    if (band.columns > 1 && DataLevel(band.kind) > 0) {
        placeSideBySide(band);
        return true;
    }
    endSideBySide();
    if (allowBreak && band.startNewPage && y_ > contentTop_ + kEpsilon) breakPage();
    double height = 0;
    QList<PageItem> items = buildItems(band, bandX(band), y_, &height);
    if (allowBreak && height > available() + kEpsilon && y_ > contentTop_ + kEpsilon &&
        !measuring_ && !parent_) {
        breakPage();
        // Items carry absolute positions and may show the Page variable, so they are built again
        // at the new cursor.
        items = buildItems(band, bandX(band), y_, &height);
    }
    if (!measuring_ && !parent_ && height > available() + kEpsilon) {
        // Subreports do not break over pages: what does not fit runs past the page's end.
        for (const XmlElement& e : band.extraChildren) {
            if (e.tag != QLatin1String("TfrxSubreport")) continue;
            const QString target = AttrValue(e.attrs, "Page");
            for (const ReportPage& p : tpl_.pages) {
                if (p.name.compare(target, Qt::CaseInsensitive) != 0) continue;
                notice(QStringLiteral("模板中的子报表 %1 的内容超出页面，超出部分未分页打印")
                           .arg(AttrValue(e.attrs, "Name")));
            }
        }
    }
    // While measuring only y_ advances.
    if (!measuring_) {
        result_.pages.last().items.append(items);
        notePrinted(band);
    }
    y_ += height;
    return true;
}

// Places one row in the next of band.columns slots, each bandWidth plus columnGap apart, e.g. 50
// px cells with a 5 px gap at x, x + 55 and x + 110. y_ stays put until the line is full or
// closed, then advances by its tallest cell.
void ReportLayout::placeSideBySide(const Band& band) {
    if (sideBand_ != &band) endSideBySide();
    const double width = bandWidth(band);
    double height = 0;
    QList<PageItem> items =
        buildItems(band, bandX(band) + bandColumn_ * (width + band.columnGap), y_, &height);
    // Only the first cell of a line may break a page; the rebuild uses that first slot.
    if (bandColumn_ == 0 && height > available() + kEpsilon && y_ > contentTop_ + kEpsilon &&
        !measuring_ && !parent_) {
        breakPage();
        items = buildItems(band, bandX(band), y_, &height);
    }
    sideBand_ = &band;
    if (!measuring_) {
        result_.pages.last().items.append(items);
        notePrinted(band);
    }
    bandLineHeight_ = qMax(bandLineHeight_, height);
    if (++bandColumn_ >= band.columns) endSideBySide();
}

// Records which dataset row each printed data band showed, for the page footer's aggregates; bands
// inside subreports and bands that are not data bands are not recorded.
void ReportLayout::notePrinted(const Band& band) {
    if (DataLevel(band.kind) == 0 || parent_) return;
    if (const Dataset* ds = FindDataset(datasets_, band.dataSetName)) {
        const QString key = ds->name.toLower();
        pageRows_[key] << currentRow_.value(key, 0);
    }
}

void ReportLayout::endSideBySide() {
    // The cursor moves only when a line has at least one cell.
    if (sideBand_ && bandColumn_ > 0) y_ += bandLineHeight_;
    sideBand_ = nullptr;
    bandColumn_ = 0;
    bandLineHeight_ = 0;
}

// Builds a band's items at (x0, y0) without placing them and returns its height in *height: the
// design height, more when stretched memos grow, at least what its subreports need.
QList<PageItem> ReportLayout::buildItems(const Band& band, double x0, double y0,
                                         double* height) const {
    QList<PageItem> items;
    QList<const ReportObject*> sources;  // the object of each item
    QList<double> growth;                // how much each item grew with its text
    double h = band.height;
    const auto resolver = [this](const QString& e) { return resolve(e); };
    const auto fill = [&](PageItem& it, const ReportObject& o) {
        QStringList problems;
        FillObjectItem(it, o, resolver, problems);
        for (const QString& p : problems) notice(p);
    };
    for (const ReportObject& o : band.objects) {
        if (!o.visible) continue;
        double grew = 0;
        PageItem it = ItemForObject(o, QPointF(x0, y0));
        switch (o.kind) {
            case ObjectKind::Barcode:
            case ObjectKind::Barcode2D:
                fill(it, o);
                break;
            case ObjectKind::Memo:
                fill(it, o);
                // Growth applies only to stretched bands, stretchable memos and unrotated text;
                // the text is measured within the horizontal gaps and the vertical gaps are added,
                // e.g. 40 px of text with gapY 2 in an 18 px memo grows it by 26.
                if (band.stretched && o.stretch != StretchMode::None && it.rotation == 0) {
                    const double needed = TextHeight(it.text, MakeFont(o.font),
                                                     o.width - 2 * o.gapX, TextStyleOf(o)) +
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
        // Objects are visited top-down, so an object's shift already includes those above it: it
        // moves by the largest growth plus shift of any moved object ending at or above its top.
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
            // A moved object inside the design height adds its movement to the band's height; one
            // hanging below adds it to its own bottom, e.g. a 50 px band with a memo grown by 20
            // becomes 70 px.
            const double bottom = o.top + o.height;
            h = qMax(h,
                     bottom <= band.height + kEpsilon ? band.height + moved[i] : bottom + moved[i]);
        }
        // Cells of a table row share the height of the tallest one.
        for (int i = 0; i < items.size(); ++i) {
            const ReportObject& o = *sources[i];
            // setBottom keeps each cell's top, so cells that were shifted also reach the band's
            // new bottom.
            if (o.kind == ObjectKind::Memo && o.stretch == StretchMode::MaxHeight) {
                items[i].rect.setBottom(y0 + h);
            }
        }
    }
    *height = h;
    // Subreports start at their design offsets in the band and can only raise *height.
    addSubreports(band, x0, y0, items, height);
    // Prepended so it draws first; its height includes text growth and subreports.
    if (band.fill.isValid()) {
        // The band's background, under everything it holds: an item with no text.
        PageItem background;
        background.name = band.name;
        background.rect = QRectF(x0, y0, bandWidth(band), *height);
        background.fill = band.fill;
        background.frame.typ = 0;
        items.prepend(background);
    }
    return items;
}

// Width in pixels: a multi-column data band's cell (its column width, or an equal share of the
// printable width), a page column for other bands when the page has columns, else the printable
// width, e.g. two band columns without a width get half the printable width each.
double ReportLayout::bandWidth(const Band& band) const {
    if (!page_) return 0;
    const double across = (page_->paperWidth - page_->leftMargin - page_->rightMargin) * kPxPerMm;
    if (band.columns > 1 && DataLevel(band.kind) > 0)
        return band.columnWidth > 0 ? band.columnWidth : across / band.columns;
    const bool pageWide = band.kind == BandKind::ReportTitle || band.kind == BandKind::PageHeader ||
                          band.kind == BandKind::PageFooter;
    if (columnLefts_.size() > 1 && !pageWide && page_->columnWidth > 0)
        return page_->columnWidth * kPxPerMm;
    return across;
}

bool ReportLayout::worksOut(const QString& expression, const QVariant& value) const {
    if (value.isValid()) return true;
    // An empty value of a field that exists is a value.
    QString e = expression.trimmed();
    // A reference in angle brackets is checked without them.
    if (e.startsWith('<') && e.endsWith('>')) e = e.mid(1, e.size() - 2);
    QString dsName, fieldName;
    if (!ParseFieldReference(e, &dsName, &fieldName)) return false;
    const Dataset* ds = FindDataset(datasets_, dsName);
    return ds && ds->fieldIndex(fieldName) >= 0;
}

// Notices go to the root layout so those of subreports reach run(); a text already collected is
// not added again.
void ReportLayout::notice(const QString& text) const {
    const ReportLayout* root = this;
    while (root->parent_) root = root->parent_;
    if (!root->lateNotices_.contains(text)) root->lateNotices_ << text;
}

// For each visible subreport naming an existing page, lays that page out in a child layout at the
// object's Left and Top inside the band, appends its items and raises *height to cover them. The
// child starts with this layout's current rows. Past depth 4 or 5000 subreports in the run,
// counted on the root, the cut flag is set and this band takes no more subreports.
void ReportLayout::addSubreports(const Band& band, double x0, double y0, QList<PageItem>& items,
                                 double* height) const {
    // Subreports inside subreports are followed a few levels deep; a page that names itself
    // ends there.
    constexpr int kMaxDepth = 4;
    constexpr int kMaxSubreports = 5000;
    const ReportLayout* root = this;
    while (root->parent_) root = root->parent_;
    for (const XmlElement& e : band.extraChildren) {
        if (e.tag != QLatin1String("TfrxSubreport") ||
            AttrValue(e.attrs, "Visible").compare("False", Qt::CaseInsensitive) == 0)
            continue;
        const QString target = AttrValue(e.attrs, "Page");
        for (const ReportPage& page : tpl_.pages) {
            if (page.name.compare(target, Qt::CaseInsensitive) != 0) continue;
            if (depth_ >= kMaxDepth || ++root->subreportsLaidOut_ > kMaxSubreports) {
                root->subreportsCut_ = true;
                return;
            }
            const double left = ReadNumber(AttrValue(e.attrs, "Left"), 0);
            const double top = ReadNumber(AttrValue(e.attrs, "Top"), 0);
            ReportLayout sub(tpl_, datasets_, options_);
            sub.parent_ = this;
            sub.depth_ = depth_ + 1;
            sub.currentRow_ = currentRow_;
            QList<PageItem> inside;
            // The child's Page and TotalPages come from this layout through variable.
            const double used = sub.flowInto(page, x0 + left, y0 + top, &inside);
            items.append(inside);
            *height = qMax(*height, top + used);
            break;
        }
    }
}

// Names are trimmed and lower-cased and a trailing # is dropped except in Line#, so Page# equals
// Page. Page is the count of pages so far, which is the current page; unknown names give an
// invalid value, which resolve reads as not a variable.
QVariant ReportLayout::variable(const QString& name) const {
    QString n = name.trimmed().toLower();
    // Line counts the rows of a group, Line# goes on across the groups of the band.
    if (n == QLatin1String("line#")) return lineThrough_;
    if (n.endsWith('#')) n.chop(1);
    if (parent_ && (n == QLatin1String("page") || n == QLatin1String("totalpages")))
        return parent_->variable(n);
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
    // With no current row set the first row is read; an unknown dataset or field, a row past the
    // end or a short row give an invalid value.
    const int row = currentRow_.value(ds->name.toLower(), 0);
    if (column < 0 || row >= ds->rows.size()) return {};
    const QVariantList& values = ds->rows[row];
    return column < values.size() ? values[column] : QVariant();
}

// Tries a variable, then a plain field reference, and only then the evaluator, whose callbacks
// reuse variable and field. forEachRow walks the dataset's rows in scope_ when set, else all of
// them, making each current in turn, then restores the previous current row.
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
            // A band name picks that band's dataset instead of the one given; the last matching
            // band wins.
            if (!bandName.isEmpty() && b->name.compare(bandName, Qt::CaseInsensitive) == 0)
                name = b->dataSetName;
        }
        const Dataset* ds = FindDataset(datasets_, name);
        if (!ds) return;
        const QString key = ds->name.toLower();
        const bool had = currentRow_.contains(key);
        const int saved = currentRow_.value(key);
        if (const auto scoped = scope_.constFind(key); scoped != scope_.cend()) {
            for (int r : *scoped) {
                currentRow_[key] = r;
                each();
            }
        } else {
            for (int r = 0; r < ds->rows.size(); ++r) {
                currentRow_[key] = r;
                each();
            }
        }
        if (had)
            currentRow_[key] = saved;
        else
            currentRow_.remove(key);
    };
    return Evaluate(e, context);
}

}  // namespace report

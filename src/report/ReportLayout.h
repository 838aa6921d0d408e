#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <deque>
#include <functional>

#include "report/Dataset.h"
#include "report/PreparedReport.h"
#include "report/ReportModel.h"

// Places a template's bands on pages. Per report page: the report title on the first page,
// the page header at the top and the page footer at the bottom of every page, each master
// data band once per row of its dataset (with its header before and footer after), child
// bands after their parent, the summary at the end. A band that does not fit in what is
// left of a page starts a new page; a band stays together with its child bands, and the
// last row of a table goes over with the footer (and its children) when they do not fit. Stretched
// bands grow with memos whose text needs more room, and what lies below such a memo moves down with
// it. A master data band with FixedRows="N" puts N rows on each page (fewer when rows grown with
// their text fill the page first) and fills the last page's table to N rows with its child band, as
// far as the page holds them together with the footer.
//
// Group headers above a data band open a group whenever their Condition changes value, outer
// groups first; the group footers below the band close them, innermost first, and their
// aggregates sum the group's rows. Detail and sub-detail bands print their rows under every row of
// the data band above them (only those rows for which their Filter holds); a row whose details
// are all empty is left out unless it has PrintIfDetailEmpty. KeepTogether keeps a group, or a row
// with its details, on one page where it fits on one. Pages with Columns fill column after
// column, each with the column header on top and the column footer after it; a data band with
// Columns puts its rows side by side. A subreport object lays out the bands of the page it names
// inside its rectangle, and the band holding it grows with it; that page prints nowhere else.
//
// Aggregates in the page footer go over the rows printed on that page. KeepHeader takes a header
// or group header over to the next page with the first row below it; KeepFooter takes at least
// the last row over with a footer or group footer (a data band's footer always has this when the
// band has no details). On a data band they stand for all its headers and footers. KeepChild
// keeps a data band's row with its child bands (other bands always stay with theirs). A band's
// Color (Fill.BackColor) fills it under its objects.
namespace report {

struct LayoutOptions {
    QDateTime now;                    // for [Date] and [Time]
    QHash<QString, QImage> pictures;  // replaces the picture of the object of that name
};

class ReportLayout {
public:
    ReportLayout(const Template& tpl, const Datasets& datasets, LayoutOptions options = {});
    PreparedReport run();

private:
    // A data band with the bands that belong to it, or a band printed on its own (`loose`).
    struct DataNode {
        const Band* loose = nullptr;
        const Band* data = nullptr;
        const Band* header = nullptr;
        const Band* footer = nullptr;
        QList<const Band*> groupHeaders;  // outermost first
        QList<const Band*> groupFooters;  // of each group header; null where it has none
        int footersSeen = 0;
        QList<DataNode*> details;
    };
    // One data band printing its rows.
    struct RowRun {
        const DataNode* node = nullptr;
        const Dataset* ds = nullptr;
        QList<int> rows;
        QList<QStringList> groupValues;  // per row, the value of each group's condition
        int fixed = 0;
        int onPage = 0;
        int depth = 0;
    };

    void layOutPage(const ReportPage& page);
    QList<DataNode*> buildFlow();
    void runFlow(const QList<DataNode*>& flow);
    void runNode(const DataNode& node, int depth);
    void runGroups(RowRun& run, int from, int to, int level);
    void runGroup(RowRun& run, int from, int to, int level);
    void runRow(RowRun& run, int k);
    QList<int> rowsOf(const DataNode& node, const Dataset* ds) const;
    bool anyDetailRows(const DataNode& node) const;
    void setRow(const Dataset* ds, int row) const;
    // Height that `body` takes when it prints here without page breaks.
    double measure(const std::function<void()>& body);
    // Moves to the next column, or to a new page after the last column.
    void breakPage();

    void startPage(const ReportPage& page);
    void finishPage();
    void startColumn();
    void endColumn();
    double columnOffset() const;
    double bandX(const Band& band) const;
    // Width of the band as printed: the page's, its column's, or of one of its rows side by
    // side.
    double bandWidth(const Band& band) const;
    bool placeBand(const Band& band, bool allowBreak = true);
    void placeWithChildren(const Band& band);
    // Height of the band and its child bands as they would be placed now.
    double heightWithChildren(const Band& band) const;
    QList<PageItem> buildItems(const Band& band, double x0, double y0, double* height) const;
    void addSubreports(const Band& band, double x0, double y0, QList<PageItem>& items,
                       double* height) const;
    // Lays out a page's bands below (x, y) without page breaks, for a subreport; gives the
    // height taken.
    double flowInto(const ReportPage& page, double x, double y, QList<PageItem>* items);
    void placeSideBySide(const Band& band);
    void endSideBySide();
    QVariant resolve(const QString& expression) const;
    QVariant variable(const QString& name) const;
    QVariant field(const QString& dataset, const QString& field) const;
    const Band* childOf(const Band& band) const;
    QList<const Band*> childrenOf(const Band& band) const;
    double available() const;
    // Room below the page header on a page started now.
    double freshPageRoom() const;
    // Starts a new page when `height` does not fit in what is left here but fits on a new
    // page, and something already stands on this one.
    void keepOnOnePage(double height);
    // Height of row `from` of the run together with the group headers from `level` down
    // that open above it.
    double leadHeight(const RowRun& run, int from, int level);
    // Height of the footers printed right after row `k` up to the outermost that must not
    // stand on a page without that row; 0 when none must.
    double keptFooterHeight(const RowRun& run, int k) const;
    // Counts a data band's row as printed on the current page, for the page footer.
    void notePrinted(const Band& band);

    const Template& tpl_;
    const Datasets& datasets_;
    LayoutOptions options_;
    PreparedReport result_;

    // State of the page being filled.
    const ReportPage* page_ = nullptr;
    QList<const Band*> bands_;  // of page_, in design order
    std::deque<DataNode> nodes_;
    double y_ = 0;
    double contentTop_ = 0;
    double bottom_ = 0;
    double left_ = 0;
    bool firstPage_ = true;
    QList<const Band*> reprint_;  // headers reprinted on new pages while their rows run
    mutable QHash<QString, int>
        currentRow_;  // dataset name (lower case) -> row; aggregates step it
    // Dataset name (lower case) -> the rows aggregates go over (a group's, a band's); all
    // rows when absent.
    QHash<QString, QList<int>> scope_;
    // Dataset name (lower case) -> the rows printed on the current page, for every dataset
    // of a data band of the page; aggregates in the page footer go over these.
    QHash<QString, QList<int>> pageRows_;
    QStringList dataKeys_;
    int line_ = 0;               // row number in the data band or group
    int lineThrough_ = 0;        // row number in the data band across its groups
    QList<double> columnLefts_;  // of the page's columns, pixels from the left margin
    int column_ = 0;
    double columnTop_ = 0;
    bool measuring_ = false;
    // Rows side by side: the column the next row goes into, and the tallest row of the line.
    const Band* sideBand_ = nullptr;
    int bandColumn_ = 0;
    double bandLineHeight_ = 0;
    double pageFooterTop_ = 0;
    int breaks_ = 0;  // pages and columns begun
    // A layout inside a subreport: the one it is part of, and how deep it stands.
    const ReportLayout* parent_ = nullptr;
    int depth_ = 0;
    // Subreports laid out so far in the whole report, counted by the outermost layout: a
    // template whose subreports name each other many times over stops at a bound.
    mutable int subreportsLaidOut_ = 0;
    mutable bool subreportsCut_ = false;
    mutable QStringList lateNotices_;  // found while laying out, kept by the outermost layout
    // Whether the value is what the expression gives, not the mark of one that cannot be worked
    // out (a function, dataset or field this report does not have).
    bool worksOut(const QString& expression, const QVariant& value) const;
    // Adds a notice for the user once.
    void notice(const QString& text) const;
    QStringList subreportPages_;  // names of pages printed only through subreports
};

// Why the template's pages cannot be printed (paper of no or absurd size, margins that leave
// no room), or empty when they can.
QString PaperProblem(const Template& tpl);

// Convenience: lays out the template with the datasets.
PreparedReport PrepareReport(const Template& tpl, const Datasets& datasets,
                             const LayoutOptions& options = {});

}  // namespace report

#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>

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
    void layOutPage(const ReportPage& page);
    void startPage(const ReportPage& page);
    void finishPage();
    bool placeBand(const Band& band, bool allowBreak = true);
    void placeWithChildren(const Band& band);
    // Height of the band and its child bands as they would be placed now.
    double heightWithChildren(const Band& band) const;
    QList<PageItem> buildItems(const Band& band, double x0, double y0, double* height) const;
    QVariant resolve(const QString& expression) const;
    QVariant variable(const QString& name) const;
    QVariant field(const QString& dataset, const QString& field) const;
    const Band* childOf(const Band& band) const;
    QList<const Band*> childrenOf(const Band& band) const;
    double available() const;
    // Room below the page header on a page started now.
    double freshPageRoom() const;
    void keepLastRowWith(const Band& row, const Band& footer);

    const Template& tpl_;
    const Datasets& datasets_;
    LayoutOptions options_;
    PreparedReport result_;

    // State of the page being filled.
    const ReportPage* page_ = nullptr;
    QList<const Band*> bands_;  // of page_, in design order
    double y_ = 0;
    double contentTop_ = 0;
    double bottom_ = 0;
    double left_ = 0;
    bool firstPage_ = true;
    const Band* currentHeader_ = nullptr;  // reprinted on new pages while its data runs
    mutable QHash<QString, int>
        currentRow_;  // dataset name (lower case) -> row; aggregates step it
    int line_ = 0;
};

// Why the template's pages cannot be printed (paper of no or absurd size, margins that leave
// no room), or empty when they can.
QString PaperProblem(const Template& tpl);

// Convenience: lays out the template with the datasets.
PreparedReport PrepareReport(const Template& tpl, const Datasets& datasets,
                             const LayoutOptions& options = {});

}  // namespace report

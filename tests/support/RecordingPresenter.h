#pragma once

#include <QList>
#include <QStringList>

#include "report/PreparedReport.h"
#include "report/ReportPresenter.h"

namespace testsupport {

// Stands in for the preview window, the printer and the PDF file while it lives: each call is
// recorded as "preview:TITLE", "print:TITLE" or "pdf:TITLE" with the number of pages it had,
// and the last report is kept for a look at its pages.
class RecordingPresenter : public report::ReportPresenter {
public:
    RecordingPresenter() : previous_(report::SetPresenter(this)) {}
    ~RecordingPresenter() override { report::SetPresenter(previous_); }
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    data::Expected<bool> preview(const report::PreparedReport& r, const QString& title) override {
        return record("preview:", r, title);
    }
    data::Expected<bool> print(const report::PreparedReport& r, const QString& title) override {
        return record("print:", r, title);
    }
    data::Expected<bool> exportPdf(const report::PreparedReport& r, const QString& title) override {
        return record("pdf:", r, title);
    }

    // Whether a page of the last report has an item showing `text`.
    bool shows(const QString& text) const {
        for (const report::PreparedPage& p : last.pages) {
            if (!p.itemsWithText(text).isEmpty()) return true;
        }
        return false;
    }

    void clear() {
        calls.clear();
        pages.clear();
    }

    QStringList calls;
    QList<int> pages;
    report::PreparedReport last;

private:
    bool record(const char* how, const report::PreparedReport& r, const QString& title) {
        calls << QString::fromLatin1(how) + title;
        pages << int(r.pages.size());
        last = r;
        return true;
    }
    report::ReportPresenter* previous_;
};

}  // namespace testsupport

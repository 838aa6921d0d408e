/*
 * Holds the one process-wide presenter pointer; installing a new one hands back the previous one
 * so a caller can put it back.
 */
#include "report/ReportPresenter.h"

namespace report {
namespace {
ReportPresenter* current = nullptr;
}

ReportPresenter* Presenter() { return current; }

ReportPresenter* SetPresenter(ReportPresenter* presenter) {
    ReportPresenter* previous = current;
    current = presenter;
    return previous;
}

}  // namespace report

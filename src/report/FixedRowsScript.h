#pragma once

#include "report/ReportModel.h"

// Older delivery note templates keep a fixed number of table rows per page with a script: a
// page row constant (PageMaxRow), a data band handler that starts a new page every that
// many lines, and a footer handler that prints the empty child band until the page's table
// is full. Scripts are never run; a script that does only this is recognised and the data
// band printed as FixedRows would print it.
namespace report {

// The rows per page the template's script keeps for `band` (a data band whose child is the
// empty row), or 0 when the script is not that pattern.
int ScriptFixedRows(const Template& tpl, const Band& band);

// Whether the template has no script, or one without statements ("begin end.").
bool ScriptDoesNothing(const Template& tpl);

// Whether the script is that pattern and nothing else.
bool IsFixedRowsScript(const Template& tpl);

}  // namespace report

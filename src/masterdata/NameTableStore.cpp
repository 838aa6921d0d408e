/*
 * Reads and writes the two name tables. Each routine first passes the table through checkTable and
 * touches the database only when the table is one of the two known names. Results come from the
 * data helpers; an unknown table gives false, an empty list or an empty one-column table.
 */
#include "masterdata/NameTableStore.h"

#include "data/ADOHelper.h"
#include "data/FailureReporter.h"

namespace masterdata {
namespace {

// The name is spliced into SQL text, so any other value is reported here and refused.
bool checkTable(const QString& routine, const QString& table) {
    if (IsNameTable(table)) return true;
    data::ReportFailure(routine, "EInvalidArgument", "unknown name table: " + table);
    return false;
}

}  // namespace

// Exact, case-sensitive match against the two constants.
bool IsNameTable(const QString& table) { return table == kUnitTable || table == kRemarkTable; }

bool NameExists(const QString& table, const QString& name) {
    return checkTable("NameExists", table) && data::Exists(table, "Name", name, true);
}

bool InsertName(const QString& table, const QString& name) {
    return checkTable("InsertName", table) &&
           data::InsertRecord(" insert into " + table + "(Name) values(?)", {name});
}

bool UpdateName(const QString& table, qint64 id, const QString& name) {
    return checkTable("UpdateName", table) &&
           data::UpdateRecord(" update " + table + " set Name = ? where ID = ?", {name, id});
}

bool DeleteName(const QString& table, qint64 id) {
    return checkTable("DeleteName", table) &&
           data::DeleteRecord(" delete from " + table + " where ID = ?", {id});
}

data::RowTable NameList(const QString& table, bool* ok) {
    if (!checkTable("BindNameGrid", table)) {
        if (ok) *ok = false;
        // This is an empty table with the one column that the list query would give.
        return data::RowTable(1);
    }
    return data::LoadRows(" select ID, Name from " + table + " order by ID desc", {}, 1, ok);
}

QStringList NameValues(const QString& table) {
    if (!checkTable("BindNameCombo", table)) return {};
    return data::GetColumnList(" select Name from " + table + " order by ID");
}

}  // namespace masterdata

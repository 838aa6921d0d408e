#pragma once

#include <QString>
#include <QStringList>

#include "data/RowTable.h"

// The two name tables, tb_ProductUnit (units) and tb_Remark (standard remarks):
// a key and one text column Name. The table name goes into the SQL text, so
// only these two are accepted; any other name is reported and the routine
// answers with its failure value.
namespace masterdata {

inline const QString kUnitTable = QStringLiteral("tb_ProductUnit");
inline const QString kRemarkTable = QStringLiteral("tb_Remark");

bool IsNameTable(const QString& table);

// Whether `name` exists in the table, letter case ignored.
bool NameExists(const QString& table, const QString& name);
// True when a row was inserted / changed / deleted.
bool InsertName(const QString& table, const QString& name);
bool UpdateName(const QString& table, qint64 id, const QString& name);
bool DeleteName(const QString& table, qint64 id);

// The maintenance list, newest first; one column: Name.
data::RowTable NameList(const QString& table, bool* ok = nullptr);

// All names in the order they were added: the unit and remark choice lists of
// the product window and the delivery note editor.
QStringList NameValues(const QString& table);

}  // namespace masterdata

/*
 * Fills combo boxes and list grids from a query or from a folder's file list, replacing what they
 * held, and sets a combo box's selection by text.
 */
#include "ui/WidgetBinders.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include "data/ADOHelper.h"
#include "data/FailureReporter.h"
#include "data/SearchFileHelper.h"
#include "ui/ListGrid.h"

namespace ui {

int BindComboBox1(QComboBox* combo, const QString& sql, const QVariantList& params,
                  const QString& field) {
    // Cleared before the query runs, so any failure below leaves the list empty.
    combo->clear();
    QSqlQuery query;
    if (!data::GetQuery(query, sql, params)) return 0;
    const int column = query.record().indexOf(field);
    // A field missing from the result is reported here as a database error that names the field.
    if (column < 0) {
        data::ReportFailure("BindComboBox1", "EDatabaseError", "Field '" + field + "' not found");
        return 0;
    }
    QStringList items;
    while (query.next()) {
        // Reads by the column index found once above, not by field name on each row.
        items << query.value(column).toString();
        // Keep the window painting during a long list, without taking user input meanwhile.
        if (items.size() % 1000 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The items go in with one call after the loop, not one call per row.
    combo->addItems(items);
    combo->setCurrentIndex(items.isEmpty() ? -1 : 0);
    return static_cast<int>(items.size());
}

void SetComboBoxItems(QComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
}

void SetComboBoxItemIndex(QComboBox* combo, const QString& text) {
    // Deselecting first means a text that is not found leaves nothing selected, rather than the
    // previous item.
    combo->setCurrentIndex(-1);
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    }
}

int ListFilesToComboBox(const QString& folder, QComboBox* combo, bool stripExtension,
                        const QString& extension) {
    const QStringList names = data::ListFileNames(folder, stripExtension, extension);
    combo->clear();
    // Unlike SetComboBoxItems, no index is reset here, so whatever the combo box selects on its
    // own after adding stands.
    combo->addItems(names);
    return static_cast<int>(names.size());
}

int ListFilesToGrid(const QString& folder, ListGridModel* grid, bool stripExtension,
                    const QString& extension) {
    const QStringList names = data::ListFileNames(folder, stripExtension, extension);
    data::RowTable rows(1);
    rows.reserve(static_cast<int>(names.size()));
    for (const QString& name : names) rows.append(0, {name});
    grid->setRows(std::move(rows));
    return static_cast<int>(names.size());
}

}  // namespace ui

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;

// Fill widgets from the data layer. The rows come from the core; these routines only put
// them into the widget.
namespace ui {

class ListGridModel;

// Runs `sql` and puts the field `field` of every row into the combo box's list, then
// selects the first item. Returns the number of rows; 0 (with the failure reported as
// "BindComboBox1") when the query fails, leaving the list empty.
int BindComboBox1(QComboBox* combo, const QString& sql, const QVariantList& params,
                  const QString& field);

// Replaces the combo box's list by `items` and leaves nothing selected with an empty text.
void SetComboBoxItems(QComboBox* combo, const QStringList& items);

// Selects the first item equal to `text` (letter case significant). Without such an item
// nothing is selected and an editable combo box shows `text` in its edit part.
void SetComboBoxItemIndex(QComboBox* combo, const QString& text);

// The file lists of a folder (see data::ListFileNames) as combo box items, or as grid rows
// numbered 1, 2, ... (the model is emptied first). Return the number of files listed.
int ListFilesToComboBox(const QString& folder, QComboBox* combo, bool stripExtension,
                        const QString& extension);
int ListFilesToGrid(const QString& folder, ListGridModel* grid, bool stripExtension,
                    const QString& extension);

}  // namespace ui

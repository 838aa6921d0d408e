#pragma once

#include <QString>
#include <QStringList>

namespace data {

// Names of the files in `folder` whose names end in `extension` (exact letter case); folders
// are skipped, hidden files are included. The names come sorted the way an NTFS folder lists
// them: by file name, letter case ignored (each character upper-cased on its own, then
// compared by code), whatever order the file system here returns; names that differ only in
// case follow in plain code order. With `stripExtension` the first occurrence of the extension
// (any letter case) is removed from the shown name. A missing folder gives an empty list.
QStringList ListFileNames(const QString& folder, bool stripExtension, const QString& extension);

// The order of ListFileNames: true when file name `a` comes before `b`.
bool FileNameLess(const QString& a, const QString& b);

}  // namespace data

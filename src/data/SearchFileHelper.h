#pragma once

#include <QString>
#include <QStringList>

namespace data {

// Names of the files in `folder` whose names end in `extension` (exact letter case), in the
// order the file system returns them; folders are skipped, hidden files are included.
// With `stripExtension` the first occurrence of the extension (any letter case) is removed
// from the shown name. A missing folder gives an empty list.
QStringList ListFileNames(const QString& folder, bool stripExtension, const QString& extension);

}  // namespace data

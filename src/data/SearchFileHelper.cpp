#include "data/SearchFileHelper.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

namespace data {

QStringList ListFileNames(const QString& folder, bool stripExtension, const QString& extension) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        // Keep the window responsive on folders with very many entries.
        QCoreApplication::processEvents();
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) continue;
        QString name = info.fileName();
        if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseSensitive)) continue;
        if (stripExtension && !extension.isEmpty()) {
            const int at = name.indexOf(extension, 0, Qt::CaseInsensitive);
            if (at >= 0) name.remove(at, extension.size());
        }
        names << name;
    }
    return names;
}

}  // namespace data

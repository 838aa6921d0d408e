#include "data/SearchFileHelper.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace data {

bool FileNameLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // One code unit at a time, as the file system's upper-case table maps them.
        const char16_t x = a.at(i).toUpper().unicode();
        const char16_t y = b.at(i).toUpper().unicode();
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

QStringList ListFileNames(const QString& folder, bool stripExtension, const QString& extension) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (int seen = 1; it.hasNext(); ++seen) {
        // Keep the window responsive on folders with very many entries (not for every entry:
        // a window being built would handle its own events half-built).
        if (seen % 512 == 0) QCoreApplication::processEvents();
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) continue;
        const QString name = info.fileName();
        if (!extension.isEmpty() && !name.endsWith(extension, Qt::CaseSensitive)) continue;
        files << name;
    }
    std::sort(files.begin(), files.end(), FileNameLess);
    if (stripExtension && !extension.isEmpty()) {
        for (QString& name : files) {
            const qsizetype at = name.indexOf(extension, 0, Qt::CaseInsensitive);
            if (at >= 0) name.remove(at, extension.size());
        }
    }
    return files;
}

}  // namespace data

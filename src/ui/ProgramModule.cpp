/*
 * Loads a shared library on construction, trying the program's folder and then the build path, and
 * keeps the reason in error_ when no candidate loads.
 */
#include "ui/ProgramModule.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ui {

ProgramModule::ProgramModule(const QString& builtPath) {
    const QString name = QFileInfo(builtPath).fileName();
    for (const QString& path : {QCoreApplication::applicationDirPath() + '/' + name, builtPath}) {
        if (!QFileInfo::exists(path)) continue;
        library_.setFileName(path);
        if (library_.load()) return;
    }
    // An empty file name means neither candidate existed; otherwise the error of the last load
    // attempt is kept.
    error_ = library_.fileName().isEmpty() ? QStringLiteral("找不到 %1").arg(name)
                                           : library_.errorString();
}

QFunctionPointer ProgramModule::resolve(const char* symbol) {
    if (!library_.isLoaded()) return nullptr;
    const QFunctionPointer function = library_.resolve(symbol);
    if (!function) error_ = library_.errorString();
    return function;
}

}  // namespace ui

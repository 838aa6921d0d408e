#pragma once

#include <QLibrary>
#include <QString>

namespace ui {

// A module of the program: a shared library built with it that brings a large library along
// (Qt's charts, Qt's printing), loaded when it is first needed instead of at every start.
// Looked for beside the program first, then where it was built. Once loaded it stays for the
// rest of the run.
class ProgramModule {
public:
    // `builtPath` is where the build put the module; its file name is also looked for beside
    // the program.
    explicit ProgramModule(const QString& builtPath);

    // The module's function of that name, or null (error() then says why).
    QFunctionPointer resolve(const char* symbol);
    const QString& error() const { return error_; }

private:
    QLibrary library_;
    QString error_;
};

}  // namespace ui

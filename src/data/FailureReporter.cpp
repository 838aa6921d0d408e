#include "data/FailureReporter.h"

#include <QDebug>

namespace data {
namespace {
FailureSink& sink() {
    // The default sink writes each message to qWarning without quoting it.
    static FailureSink s = [](const QString& message) { qWarning().noquote() << message; };
    return s;
}
}  // namespace

// The previous sink is returned so a caller, such as a test, can put it back.
FailureSink SetFailureSink(FailureSink s) {
    FailureSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

QString FormatFailure(const QString& routine, const QString& className, const QString& message) {
    return QStringLiteral("函数名：") + routine + QStringLiteral("\r异常类名：") + className +
           QStringLiteral("\r") + QStringLiteral("异常信息：") + message;
}

void ReportFailure(const QString& routine, const QString& className, const QString& message) {
    // Installing an empty sink silences every report.
    if (sink()) sink()(FormatFailure(routine, className, message));
}

}  // namespace data

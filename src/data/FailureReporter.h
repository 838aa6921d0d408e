#pragma once

#include <QString>
#include <functional>

// How the data layer tells the user that a statement failed. The core only formats the
// text; the UI installs a message box, tests install a recorder.
namespace data {

using FailureSink = std::function<void(const QString& message)>;

// Installs the sink and returns the previous one.
FailureSink SetFailureSink(FailureSink sink);

// "函数名：<routine>\r异常类名：<class>\r异常信息：<message>"
QString FormatFailure(const QString& routine, const QString& className, const QString& message);

void ReportFailure(const QString& routine, const QString& className, const QString& message);

}  // namespace data

#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

// The text of a memo: literal text with [expressions] in square brackets. Known
// expressions are [Dataset."Field"], [Page#], [TotalPages#], [Line#], [Date] and [Time];
// anything else in brackets prints as nothing. No script is ever run.
namespace report {

// Resolves one expression (without its brackets) to a value; an invalid QVariant when the
// expression is unknown.
using ExpressionResolver = std::function<QVariant(const QString& expression)>;

// Replaces every [expression] with its value, formatted by the display format.
QString ExpandText(const QString& text, const ExpressionResolver& resolve,
                   const QString& formatKind, const QString& formatStr);

// A value as text under a display format: kind "fkNumeric" with a Delphi-style format such
// as "%2.2n" (1234.5 -> "1,234.50"), kind "fkDateTime" with a pattern such as
// "yyyy年mm月dd日". An empty kind is guessed from the format string.
QString FormatValue(const QVariant& value, const QString& formatKind, const QString& formatStr);

// Delphi-style number format: %[width][.precision](n|f|d|e|g|m) with literal text around.
QString FormatNumber(double value, const QString& format);
// Widths and precisions beyond these print no more on any page; FormatNumber holds a format
// to them and FormatProblem names a format that asks for more.
inline constexpr int kMaxFormatWidth = 1000;
inline constexpr int kMaxFormatPrecision = 30;
// Why a number format asks for a width or precision beyond the limits; empty when it does not.
QString FormatProblem(const QString& format);

// Delphi-style date format: yyyy yy mm m dd d hh h nn n ss s, mm after hh meaning minutes,
// quoted text kept literally.
QString FormatDateTime(const QDateTime& value, const QString& format);

// Splits "Dataset."Field"" into its two names; false for anything else.
bool ParseFieldReference(const QString& expression, QString* dataset, QString* field);

}  // namespace report

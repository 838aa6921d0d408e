#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// A small evaluator for the expressions templates carry in square brackets: numbers,
// 'texts', <Dataset."Field"> and Dataset."Field", the variables Page, TotalPages, Line,
// Date, Time (also as <Page>, Page#...), + - * / div mod, comparisons, and/or/not, and the
// functions IIF, Copy, UpperCase, LowerCase, Trim, Length, Round, Abs, FormatFloat,
// FormatDateTime, IntToStr, FloatToStr, DateToStr, Str, and the aggregates SUM, COUNT, AVG,
// MIN, MAX over a data band's rows. It reads only what the context hands it: no files,
// processes, network or script.
namespace report {

struct EvalContext {
    // A variable (Page, TotalPages, Line, Date, Time, Page#, Line#...); invalid if unknown.
    std::function<QVariant(const QString& name)> variable;
    // A field of a dataset at its current row; invalid if unknown.
    std::function<QVariant(const QString& dataset, const QString& field)> field;
    // Calls `each` once per row of the dataset, with that row current. `band` names the
    // data band given to an aggregate (its dataset is used), or is empty.
    std::function<void(const QString& dataset, const QString& band,
                       const std::function<void()>& each)>
        forEachRow;
};

// The value of `expression`; an invalid QVariant when it does not parse or uses something
// unknown.
QVariant Evaluate(const QString& expression, const EvalContext& context);

}  // namespace report

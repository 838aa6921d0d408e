#pragma once

#include <QByteArray>

// What each fuzz target does with one input. The targets and the regression test (which
// runs every kept input of fuzz/regressions with the normal tests) share these, so a found
// input is checked by the same code that found it. Each returns normally or aborts on a
// broken promise; sanitizers catch the rest.
namespace fuzzinput {

// Reads the bytes as a template; a template that reads is laid out with a small note, drawn,
// and written and read back (which must succeed).
void RunTemplate(const QByteArray& bytes);

// The first line is a display format kind, the second a format, the rest a memo text:
// formats a set of values, expands the text and evaluates it as an expression.
void RunExpression(const QByteArray& bytes);

}  // namespace fuzzinput

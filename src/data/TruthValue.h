#pragma once

#include <QString>
#include <optional>

namespace data {

// Settings texts as truth values: the text is trimmed; a whole number is true unless it
// is 0; "true" and "false" count in any letter case. Anything else (empty text included)
// has no truth value.
std::optional<bool> TextToBool(const QString& text);

}  // namespace data

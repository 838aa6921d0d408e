/*
 * Reads settings text as a truth value: " 2 " gives true, "FALSE" gives false, and "yes" or blank
 * text gives none.
 */
#include "data/TruthValue.h"

namespace data {

std::optional<bool> TextToBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok) return n != 0;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

}  // namespace data

#include "report/Fr3Values.h"

namespace report {
namespace {
constexpr int kColorNone = 0x1FFFFFFF;
}

QColor ReadColor(const QString& text, const QColor& fallback) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) return fallback;
    if (v == kColorNone) return QColor();
    if (v < 0 || v > 0xFFFFFF) return fallback;  // system colours
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString WriteColor(const QColor& c) {
    if (!c.isValid()) return QString::number(kColorNone);
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace report

/*
 * Converts colour attribute text to QColor and back. It uses the 0x00BBGGRR integer form, a "$"
 * hexadecimal form and the designer's colour names.
 */
#include "report/Fr3Values.h"

namespace report {
namespace {

constexpr int kColorNone = 0x1FFFFFFF;

// The colour names the designer's own colour list uses, as 0x00BBGGRR.
struct NamedColor {
    const char* name;
    int value;
};
constexpr NamedColor kNamedColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},    {"clNone", kColorNone},
};

QColor fromBgr(qlonglong v) {
    // The low byte is red: 0x0000FF gives QColor(255, 0, 0), which is clRed.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace

QColor ReadColor(const QString& text, const QColor& fallback) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = t.toLongLong(&ok);
    // Decimal is tried first; "$00FF0000" then parses as hexadecimal 0xFF0000, which is pure blue.
    if (!ok && t.startsWith('$')) v = t.mid(1).toLongLong(&ok, 16);
    if (!ok) {
        for (const NamedColor& c : kNamedColors) {
            if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                v = c.value;
                ok = true;
                break;
            }
        }
    }
    if (!ok) return fallback;
    // This is checked before the range test, because the none value lies above 0xFFFFFF and would
    // otherwise give the fallback.
    if (v == kColorNone) return QColor();
    if (v < 0 || v > 0xFFFFFF) return fallback;  // system colours
    return fromBgr(v);
}

QString WriteColor(const QColor& c) {
    if (!c.isValid()) return QString::number(kColorNone);
    // Alpha is dropped; QColor(255, 0, 0) is written as "255".
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

}  // namespace report

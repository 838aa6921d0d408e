/*
 * Formats values for report text: field references of the form Dataset."Field", printf-like number
 * directives, date and time letters, and [expression] placeholders. ExpandText finds each
 * bracketed expression and peels off an inline #n, #d or #b format. It then asks the resolver for
 * the value and passes it to FormatValue, which picks FormatNumber, FormatDateTime or plain text.
 * FormatNumber and FormatProblem share readDirective, so the width and precision a format is
 * checked against are the ones it is printed with.
 */
#include "report/Expression.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace report {

bool ParseFieldReference(const QString& expression, QString* dataset, QString* field) {
    const QString e = expression.trimmed();
    const int dot = e.indexOf(QStringLiteral(".\""));
    // Example: frxDB."Qty" has the ." at index 5, giving dataset frxDB and field Qty; the checks
    // refuse text that starts with ." and text with nothing between the quotes.
    if (dot <= 0 || !e.endsWith('"') || e.size() < dot + 3) return false;
    *dataset = e.left(dot).trimmed();
    *field = e.mid(dot + 2, e.size() - dot - 3);
    return !dataset->isEmpty() && !field->isEmpty();
}

namespace {

QString withThousands(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that leaves a multiple of three digits after it: 1234567
        // becomes 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Fixed-point text rounded half away from zero on the shortest decimal form of the value,
// so that 2.675 gives 2.68 as a person expects.
QString fixed(double value, int precision) {
    const QString shortest = QString::number(std::fabs(value), 'g', 15);
    bool ok = false;
    const double v = shortest.toDouble(&ok);
    const double scale = std::pow(10.0, precision);
    // The round trip through 15 significant digits and the 1e-9 nudge produce the expected result:
    // 2.675 times 100 is 267.49999999999997, and adding 0.5 and 1e-9 floors to 268, printed as
    // 2.68.
    double rounded = std::floor(v * scale + 0.5 + 1e-9) / scale;
    QString text = QString::number(rounded, 'f', precision);
    // Rounding works on the magnitude; the minus sign is put back only when something non-zero
    // remains, so -0.001 at two places gives 0.00, not -0.00.
    const bool negative = value < 0 && rounded != 0;
    return negative ? "-" + text : text;
}

QString oneDirective(double value, QChar type, int precision) {
    switch (type.toLower().unicode()) {
        case 'n':
        case 'm': {
            // n and m add thousands separators to the whole part only: -1234.5 gives -1,234.50
            // with the default two places.
            const QString t = fixed(value, precision < 0 ? 2 : precision);
            const bool negative = t.startsWith('-');
            const QString body = negative ? t.mid(1) : t;
            const int dot = body.indexOf('.');
            const QString whole = dot < 0 ? body : body.left(dot);
            const QString frac = dot < 0 ? QString() : body.mid(dot);
            return (negative ? "-" : "") + withThousands(whole) + frac;
        }
        case 'f':
            return fixed(value, precision < 0 ? 2 : precision);
        case 'd':
            // Beyond 2^53 a double holds no fraction anyway; llround would overflow.
            if (!std::isfinite(value) || std::fabs(value) >= 9.0e15)
                return QString::number(std::round(value), 'f', 0);
            return QString::number(qint64(std::llround(value)));
        case 'e':
            return QString::number(value, 'e', precision < 0 ? 6 : precision);
        case 'g':
            return QString::number(value, 'g', precision < 0 ? 15 : precision);
        default:
            // An unknown type letter yields nothing, so the directive vanishes from the output.
            return {};
    }
}

// One %[-][width][.precision]type from `i` (at the %). Numbers are read without overflow:
// digits beyond the limit only keep the value above it.
struct Directive {
    int width = 0;
    // -1 means no precision was written; each type then uses its own default.
    int precision = -1;
    int end = 0;  // index of the type letter; the format's length when there is none
};

Directive readDirective(const QString& format, int i) {
    Directive s;
    const int n = format.size();
    int j = i + 1;
    if (j < n && format[j] == '-') ++j;
    const auto number = [&](int& into) {
        into = 0;
        while (j < n && format[j].isDigit()) {
            into = qMin(into * 10 + format[j++].digitValue(), 1000000);
        }
    };
    number(s.width);
    if (j < n && format[j] == '.') {
        ++j;
        number(s.precision);
    }
    // For "%8.2n" at index 0 this gives width 8, precision 2 and end 4, the index of n.
    s.end = j;
    return s;
}

}  // namespace

QString FormatProblem(const QString& format) {
    for (int i = format.indexOf('%'); i >= 0 && i < format.size(); i = format.indexOf('%', i + 1)) {
        // %% is a literal percent sign; skipping its second character keeps it from starting a
        // directive.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        const Directive s = readDirective(format, i);
        if (s.width > kMaxFormatWidth || s.precision > kMaxFormatPrecision) {
            return QStringLiteral(
                       "显示格式“%1”的宽度或小数位数超出范围（宽度至多 %2，小数位数至多 %3）")
                .arg(format.left(40))
                .arg(kMaxFormatWidth)
                .arg(kMaxFormatPrecision);
        }
        i = s.end;
    }
    return {};
}

QString FormatNumber(double value, const QString& format) {
    QString out;
    int i = 0;
    const int n = format.size();
    while (i < n) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const Directive directive = readDirective(format, i);
        const int j = directive.end;
        // Out-of-range numbers are clamped here rather than refused; FormatProblem is where they
        // are reported.
        const int width = qMin(directive.width, kMaxFormatWidth);
        const int precision = qMin(directive.precision, kMaxFormatPrecision);
        if (j >= n) {
            // A directive cut off before its type letter is copied out as written.
            out += format.mid(i);
            break;
        }
        const QString piece = oneDirective(value, format[j], precision);
        // Pieces shorter than width are padded with spaces on the left: %8.2f with 3.14159 gives
        // four spaces and then 3.14.
        out += piece.size() < width ? QString(width - piece.size(), ' ') + piece : piece;
        i = j + 1;
    }
    return out;
}

QString FormatDateTime(const QDateTime& value, const QString& format) {
    QString out;
    const int n = format.size();
    bool lastWasHour = false;
    // count measures a run of one letter in either case, so MM and mm both count 2.
    auto count = [&](int i, QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c) ++k;
        return k - i;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, '0'); };
    const QDate d = value.date();
    const QTime t = value.time();
    int i = 0;
    while (i < n) {
        const QChar c = format[i].toLower();
        // Text in single or double quotes is copied without interpretation; an unclosed quote
        // takes the rest of the format.
        if (format[i] == '\'' || format[i] == '"') {
            const int end = format.indexOf(format[i], i + 1);
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == 'y') {
            const int k = count(i, c);
            // One or two y letters give two digits; three or more give the full year.
            out += k <= 2 ? two(d.year() % 100) : QString::number(d.year());
            i += k;
            lastWasHour = false;
        } else if (c == 'm') {
            const int k = count(i, c);
            // An m run right after an h run means minutes. Other characters in between, such as
            // ':', leave lastWasHour set, so hh:mm gives hour and minute, while yyyy-mm-dd gives
            // the month.
            if (lastWasHour) {
                out += k >= 2 ? two(t.minute()) : QString::number(t.minute());
            } else {
                out += k >= 2 ? two(d.month()) : QString::number(d.month());
            }
            i += k;
            lastWasHour = false;
        } else if (c == 'd') {
            const int k = count(i, c);
            out += k >= 2 ? two(d.day()) : QString::number(d.day());
            i += k;
            lastWasHour = false;
        } else if (c == 'h') {
            const int k = count(i, c);
            out += k >= 2 ? two(t.hour()) : QString::number(t.hour());
            i += k;
            lastWasHour = true;
        } else if (c == 'n') {
            const int k = count(i, c);
            out += k >= 2 ? two(t.minute()) : QString::number(t.minute());
            i += k;
            lastWasHour = false;
        } else if (c == 's') {
            const int k = count(i, c);
            out += k >= 2 ? two(t.second()) : QString::number(t.second());
            i += k;
            lastWasHour = false;
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

namespace {

QDateTime toDateTime(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    // The formats are tried in order, then ISO 8601; a value none of them reads gives an invalid
    // QDateTime, and FormatValue then prints it plain.
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                          "yyyy-MM-dd", "yyyy/MM/dd hh:mm:ss", "yyyy/MM/dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

QString plain(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // 15 significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, not
            // 0.30000000000000004.
            return QString::number(value.toDouble(), 'g', 15);
        case QMetaType::QDateTime:
            return value.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
        case QMetaType::QDate:
            return value.toDate().toString("yyyy-MM-dd");
        default:
            return value.toString();
    }
}

}  // namespace

QString FormatValue(const QVariant& value, const QString& formatKind, const QString& formatStr) {
    // A null or invalid value prints as empty text whatever the format.
    if (!value.isValid() || value.isNull()) return {};
    QString kind = formatKind;
    if (kind.isEmpty() && !formatStr.isEmpty()) {
        // With no kind given, a % in the format marks it numeric, and anything else is taken as a
        // date format.
        kind = formatStr.contains('%') ? QStringLiteral("fkNumeric") : QStringLiteral("fkDateTime");
    }
    if (formatStr.isEmpty() || kind == "fkText") return plain(value);
    if (kind == "fkNumeric") {
        bool ok = false;
        // The value is read through its text, so numbers stored as strings format too; text that
        // is not a number prints plain.
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok ? FormatNumber(v, formatStr) : plain(value);
    }
    if (kind == "fkDateTime") {
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? FormatDateTime(dt, formatStr) : plain(value);
    }
    return plain(value);
}

QString ExpandText(const QString& text, const ExpressionResolver& resolve,
                   const QString& formatKind, const QString& formatStr) {
    QString out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int open = text.indexOf('[', i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        // The matching bracket; brackets may nest inside an expression.
        int depth = 0, close = -1;
        // The depth count starts at the opening bracket, so [a[b]c] is one expression, a[b]c.
        for (int k = open; k < n; ++k) {
            if (text[k] == '[') ++depth;
            if (text[k] == ']' && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close < 0) {
            // With no matching ], the rest of the text, brackets included, is copied as it is.
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        QString inner = text.mid(open + 1, close - open - 1);
        QString kind = formatKind, format = formatStr;
        // An inline format after the expression: [x #n%2.2f], [<Date> #dyyyy-mm-dd].
        static const QRegularExpression inlineFormat(
            QStringLiteral(R"(^(.*\S)\s+#([ndNDb])(.*)$)"),
            QRegularExpression::DotMatchesEverythingOption);
        // Example: [<Date> #dyyyy-mm-dd] resolves <Date> and formats it with kind fkDateTime and
        // format yyyy-mm-dd; #b gives fkText, which prints plain.
        if (const auto m = inlineFormat.match(inner); m.hasMatch()) {
            const QChar k = m.captured(2).at(0).toLower();
            kind = k == 'n'   ? QStringLiteral("fkNumeric")
                   : k == 'd' ? QStringLiteral("fkDateTime")
                              : QStringLiteral("fkText");
            format = m.captured(3);
            inner = m.captured(1);
        }
        // An inline format applies to its own expression only; an expression without one uses the
        // caller's kind and format.
        out += FormatValue(resolve(inner), kind, format);
        i = close + 1;
    }
    return out;
}

}  // namespace report

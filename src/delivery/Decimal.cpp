/*
 * Does exact decimal arithmetic as a 128-bit integer mantissa plus a count of decimal places
 * (scale), so 12.50 is 1250 at scale 2. Text parses exactly, and doubles go through their shortest
 * fixed text. Sums align the two scales, while products add them and round back to at most 18
 * places. Rounding goes half away from zero, and output strips or pads digits.
 */
#include "delivery/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace delivery {
namespace {

// 18 digits stay below 10^18, so a product stays below 10^36, inside the roughly 1.7·10^38 that a
// signed 128-bit integer holds.
constexpr int kMaxDigits = 18;  // two such numbers multiply within 128 bits

QString wideToText(__int128 value) {
    if (value == 0) return QStringLiteral("0");
    std::string digits;
    const bool negative = value < 0;
    unsigned __int128 v =
        negative ? static_cast<unsigned __int128>(-value) : static_cast<unsigned __int128>(value);
    while (v > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    if (negative) digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.c_str());
}

}  // namespace

Decimal::Wide Decimal::pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Digits on both sides of the point count toward the 18. Example: " -3.05 " gives mantissa -305 at
// scale 2, while "", "-", ".", "1.2.3", "+1" and "1e5" give none.
std::optional<Decimal> Decimal::parse(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && t.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    Wide mantissa = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.')) {
            if (point) return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        if (++digits > kMaxDigits) return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - '0');
        if (point) ++scale;
    }
    if (digits == 0) return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::fromDouble(double value) {
    // The shortest text that reads back as the value: what the user or the database meant.
    if (!std::isfinite(value)) return {};
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // Text longer than 18 digits, as for 1e20, fails to parse and gives zero.
    return parse(QString::fromLatin1(buf, static_cast<int>(res.ptr - buf))).value_or(Decimal());
}

Decimal Decimal::withScale(int scale) const {
    // Raising the scale multiplies the mantissa, so 1.5 (15 at scale 1) at scale 3 is 1500.
    // Lowering the scale rounds.
    if (scale >= scale_) return Decimal(mantissa_ * pow10(scale - scale_), scale);
    return rounded(scale);
}

Decimal Decimal::rounded(int places) const {
    if (scale_ <= places) return *this;
    const Wide divisor = pow10(scale_ - places);
    Wide q = mantissa_ / divisor;
    const Wide r = mantissa_ % divisor;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= divisor) q += mantissa_ < 0 ? -1 : 1;
    Decimal out(q, places);
    // Trailing zeros say nothing; dropping them keeps later products small.
    while (out.scale_ > 0 && out.mantissa_ % 10 == 0) {
        out.mantissa_ /= 10;
        --out.scale_;
    }
    return out;
}

Decimal Decimal::operator+(const Decimal& other) const {
    const int scale = std::max(scale_, other.scale_);
    return Decimal(withScale(scale).mantissa_ + other.withScale(scale).mantissa_, scale);
}

// Example: 1.25 × 0.4 is 50 at scale 3. Rounding changes only products whose scales add up to more
// than 18.
Decimal Decimal::operator*(const Decimal& other) const {
    return Decimal(mantissa_ * other.mantissa_, scale_ + other.scale_).rounded(kMaxDigits);
}

Decimal Decimal::rounded2() const { return rounded(2); }

QString Decimal::toFixed2() const {
    // withScale restores two places after trimming: 3 becomes 300 and prints "3.00", and 5 at
    // scale 2 is padded to "005" and prints "0.05".
    const Decimal r = rounded(2).withScale(2);
    if (r.mantissa_ == 0) return QStringLiteral("0.00");
    const bool negative = r.mantissa_ < 0;
    QString digits = wideToText(negative ? -r.mantissa_ : r.mantissa_);
    if (digits.size() < 3) digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// rounded(scale_) leaves the value unchanged, and the loop drops trailing zeros: 1250 at scale 2
// prints "12.5", and 5 at scale 3 is padded to "0005", giving "0.005".
QString Decimal::toText() const {
    Decimal r = rounded(scale_);
    while (r.scale_ > 0 && r.mantissa_ % 10 == 0) {
        r.mantissa_ /= 10;
        --r.scale_;
    }
    if (r.mantissa_ == 0) return QStringLiteral("0");
    const bool negative = r.mantissa_ < 0;
    QString digits = wideToText(negative ? -r.mantissa_ : r.mantissa_);
    if (r.scale_ > 0) {
        if (digits.size() <= r.scale_)
            digits = QString(r.scale_ + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - r.scale_, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

// Going through the text gives the double nearest to the decimal value.
double Decimal::toDouble() const { return TextToDouble(toText()); }

double TextToDouble(const QString& text) {
    char buf[64];
    const qsizetype size = text.size();
    if (size > 0 && size < qsizetype(sizeof buf)) {
        bool plain = true;
        for (qsizetype i = 0; i < size && plain; ++i) {
            const char16_t c = text.at(i).unicode();
            plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
            buf[i] = char(c);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(buf, buf + size, value);
        // Both round to the nearest double, so the result is the same either way.
        if (plain && error == std::errc() && end == buf + size) return value;
    }
    return text.toDouble();
}

}  // namespace delivery

#pragma once

#include <QString>
#include <optional>

// An exact decimal number for quantities, prices and amounts: the digits as typed, with no
// binary rounding in between. 0.1 + 0.2 is 0.3, and 102500.25 stays 102500.25.
namespace delivery {

class Decimal {
public:
    Decimal() = default;

    // "-12.5", " 3 ", "0.125", ".5", "5.": optional minus, digits with at most one point.
    // No value for empty text, a lone "-" or ".", letters, or more than 18 digits.
    static std::optional<Decimal> parse(const QString& text);
    static Decimal fromDouble(double value);

    Decimal operator+(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    bool isZero() const { return mantissa_ == 0; }

    // Rounded half away from zero to two places.
    Decimal rounded2() const;
    // Fixed-point text with exactly two decimals, no thousands separator, rounded half away
    // from zero; "0.00" for anything that rounds to zero.
    QString toFixed2() const;
    // The shortest plain text: trailing zeros of the fraction dropped (2.50 -> 2.5, 3.00 -> 3).
    QString toText() const;
    double toDouble() const;

private:
    using Wide = __int128;
    Decimal(Wide mantissa, int scale) : mantissa_(mantissa), scale_(scale) {}
    static Wide pow10(int n);
    Decimal withScale(int scale) const;
    Decimal rounded(int places) const;

    Wide mantissa_ = 0;  // value = mantissa / 10^scale
    int scale_ = 0;
};

// The double nearest to a number's text, as QString::toDouble reads it (0 for no number), at a
// fraction of its cost for the plain texts the program writes ("12.5", "-3", "37.50").
double TextToDouble(const QString& text);

}  // namespace delivery

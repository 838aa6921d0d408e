/*
 * Turns amounts into two-decimal text by working on decimal digits rather than on binary
 * arithmetic, then builds the capital-character form and single digit cells from that text.
 * FormatFixed2 is the base: RoundMoney and MoneyToCapital both go through it, so all three round
 * the same way.
 */
#include "delivery/MoneyText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace delivery {
namespace {

// Shortest decimal text that reads back as `value`, in plain fixed notation.
std::string shortestFixed(double value) {
    // 512 characters hold the fixed notation of any finite double; the largest has 309 integer
    // digits.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

}  // namespace

QString FormatFixed2(double value) {
    // NaN and infinities give 0.00.
    if (!std::isfinite(value)) return QStringLiteral("0.00");
    std::string text = shortestFixed(std::fabs(value));
    const bool negative = value < 0;
    std::string intPart = text;
    std::string frac;
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        intPart = text.substr(0, dot);
        frac = text.substr(dot + 1);
    }
    // Rounds half up on the shortest decimal text: 2.675, stored slightly below, still reads as
    // 2.675, and its third decimal 5 makes it 2.68.
    const bool roundUp = frac.size() > 2 && frac[2] >= '5';
    frac.resize(2, '0');
    std::string digits = intPart + frac;  // value in hundredths
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }
    std::string result =
        digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    // A negative value that rounds to zero, such as -0.001, gives 0.00 without a minus.
    const bool zero = result.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) result.insert(result.begin(), '-');
    return QString::fromLatin1(result.c_str());
}

double RoundMoney(double value) { return FormatFixed2(value).toDouble(); }

QString MoneyToCapital(double amount) {
    static const QString digitChars = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by position: index 0 is 分 (position -2). Positions past 千 of 亿 carry on with
    // 万亿 and its tens, hundreds and thousands; beyond that no unit is written.
    static const QString units = QStringLiteral("分角元拾佰千万拾佰千亿十佰千万拾佰千");
    QString text = FormatFixed2(std::fabs(amount));
    if (text.startsWith('-')) text.remove(0, 1);
    QString out;
    int position = 0;  // index into units
    // Digits are read from the right, skipping the dot, and each digit, zeros included, gets its
    // unit: 12.30 gives 壹拾贰元叁角零分.
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == '.') continue;
        // Past the last unit, a digit is written with no unit.
        const QString unit = position < units.size() ? QString(units.at(position)) : QString();
        out.prepend(QString(digitChars.at(c.digitValue())) + unit);
        ++position;
    }
    if (amount < 0) out.prepend(QStringLiteral("负"));
    return out;
}

QString GetMoneyDigit(const QString& amountText, int position) {
    const int length = static_cast<int>(amountText.size());
    if (position >= 1 && position <= length) return QString(amountText.at(length - position));
    // For "1230", positions 1 to 4 give 0, 3, 2, 1, position 5 gives ￥, and any other position
    // gives an empty text.
    if (position == length + 1) return QStringLiteral("￥");
    return QString();
}

}  // namespace delivery

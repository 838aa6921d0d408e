#pragma once

#include <QString>

// Amounts as text: the fixed two-decimal form used in grids and statements, the Chinese
// capitals of the total, and one character of an amount for per-digit report boxes.
namespace delivery {

// Fixed-point text with exactly two decimals, no thousands separator, rounded half away from
// zero on the shortest decimal form of the number (2.675 -> 2.68, 1.005 -> 1.01). A value
// that rounds to zero is "0.00" whatever its sign.
QString FormatFixed2(double value);

// The number of a fixed two-decimal text, as the caller would store it.
double RoundMoney(double value);

// Every digit position with its unit, highest digit first, down to 分; 负 in front of a
// negative amount: 12.5 -> 壹拾贰元伍角零分.
QString MoneyToCapital(double amount);

// One character of an amount text for the per-digit columns: position 1 is the last
// character; the place just above the text holds "￥"; places further up are empty.
QString GetMoneyDigit(const QString& amountText, int position);

}  // namespace delivery

/*
 * Checks the report expression helpers. FormatValue turns a value, a display kind and a format
 * string into printed text. ExpandText replaces each bracketed expression with what a resolver
 * returns. FormatNumber and FormatProblem keep widths and precisions from a template within
 * kMaxFormatWidth and kMaxFormatPrecision. Each case prints its value and format when it fails.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "report/Expression.h"

using namespace report;

TEST(ExpressionTest, DisplayFormats) {
    // 999.995 shows rounding carrying into a new thousands group. The text "12.5" is read as a
    // number, while "abc" prints unchanged. An empty kind is taken from the format. In date
    // formats mm is the month and nn the minutes, a quoted 'd' prints as a literal, a null value
    // gives empty text, and fkText ignores the numeric format.
    const struct {
        QVariant value;
        QString kind, format, expected;
    } cases[] = {
        {1234.5, "fkNumeric", "%2.2n", "1,234.50"},
        {-1234567.891, "fkNumeric", "%2.2n", "-1,234,567.89"},
        {999.995, "fkNumeric", "%2.2n", "1,000.00"},
        {2.675, "fkNumeric", "%2.2f", "2.68"},
        {0.0, "fkNumeric", "%2.2n", "0.00"},
        {QStringLiteral("12.5"), "fkNumeric", "%2.2n", "12.50"},  // text from the database
        {QStringLiteral("abc"), "fkNumeric", "%2.2n", "abc"},
        {7.0, "fkNumeric", "%d件", "7件"},
        {1234.5, "", "%2.2n", "1,234.50"},  // kind guessed from the format
        {QStringLiteral("2026-03-05 08:09:10"), "fkDateTime", "yyyy年mm月dd日", "2026年03月05日"},
        {QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)), "fkDateTime", "yyyy-mm-dd hh:mm:ss",
         "2026-03-05 08:09:10"},
        {QDate(2026, 12, 1), "fkDateTime", "yy/m/d 'd' hh:nn", "26/12/1 d 00:00"},
        {QVariant(), "fkNumeric", "%2.2n", ""},
        {12.5, "fkText", "%2.2n", "12.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.kind, c.format), c.expected)
            << c.value.toString().toStdString() << " " << c.format.toStdString();
    }
}

TEST(ExpressionTest, ExpandsBracketedExpressionsAndLeavesTheRest) {
    // Field references come back as "dataset|field" so each case can see how the reference was
    // split, Page# gives 3, and anything else gives an invalid QVariant. In "[Unknown] x [a.b]"
    // both expressions expand to nothing, and an unclosed bracket stays as written.
    const auto resolve = [](const QString& e) -> QVariant {
        QString ds, field;
        if (ParseFieldReference(e, &ds, &field)) return ds + "|" + field;
        if (e == "Page#") return 3;
        return {};
    };
    const struct {
        QString text, expected;
    } cases[] = {
        {"NO. [frxDsMain.\"DeliveryNO\"]", "NO. frxDsMain|DeliveryNO"},
        {"[ frxDsDetail.\"index\" ]/[Page#]", "frxDsDetail|index/3"},
        {"[Unknown] x [a.b]", " x "},
        {"open [bracket", "open [bracket"},
        {"no brackets", "no brackets"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandText(c.text, resolve, {}, {}), c.expected);
}

// A format from data or an expression is held to what a page can show, never an overflow.
TEST(ExpressionTest, HugeWidthsAndPrecisionsAreHeld) {
    // A width of 300000000, or one too large for any integer, is cut to exactly kMaxFormatWidth
    // characters.
    EXPECT_EQ(FormatNumber(5, "%300000000d").size(), kMaxFormatWidth);
    EXPECT_EQ(FormatNumber(5, "%99999999999999999999n").size(), kMaxFormatWidth);
    EXPECT_LE(FormatNumber(1.5, "%.999999999e").size(), kMaxFormatPrecision + 8);
    // Only the requested width is bounded, not the value's own digits: 1e300 with %d still prints
    // all 301 of them.
    EXPECT_EQ(FormatNumber(1e300, "%d").size(), 301);
    EXPECT_FALSE(FormatProblem("%.999999999e").isEmpty());
    // A literal %% and a width of 1000 are not reported as a problem, while the huge precision is.
    EXPECT_TRUE(FormatProblem("%2.2n 100%% %1000d").isEmpty());
}

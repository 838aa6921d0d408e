#include <gtest/gtest.h>

#include "delivery/Decimal.h"
#include "delivery/MoneyText.h"
#include "support/TestSupport.h"

using namespace delivery;

namespace {

// The amount is rounded as its decimal text reads: 1.005 and 2.675 give 1.01 and 2.68 even though
// the doubles lie just below those halves. A result of zero never shows a minus sign (-0.004 gives
// "0.00").
TEST(MoneyTextTest, FixedTwoDecimalsRoundHalfAwayFromZeroAsWritten) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.005, "0.01"},
        {1.005, "1.01"},
        {2.675, "2.68"},
        {-3.456, "-3.46"},
        {1234.5, "1234.50"},
        {0.004, "0.00"},
        {-0.004, "0.00"},
        {0, "0.00"},
        {37.5, "37.50"},
        {9.995, "10.00"},
        {-2.675, "-2.68"},
        {1234567.89, "1234567.89"},
        {0.1 + 0.2, "0.30"},
        {99999999.995, "100000000.00"},
        {1e12, "1000000000000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed2(c.value), QString(c.text)) << c.value;
    }
}

// Zero digits keep their units: 100 gives 壹佰零拾零元零角零分. A negative amount keeps "负" even when it
// rounds to zero. 0.005 rounds up to one 分.
TEST(MoneyTextTest, CapitalsWriteEveryPositionWithItsUnit) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "零元零角零分"},
        {0.07, "零元零角柒分"},
        {12.5, "壹拾贰元伍角零分"},
        {20.1, "贰拾零元壹角零分"},
        {100, "壹佰零拾零元零角零分"},
        {305.06, "叁佰零拾伍元零角陆分"},
        {1234.5, "壹千贰佰叁拾肆元伍角零分"},
        {10000, "壹万零千零佰零拾零元零角零分"},
        {100000000, "壹亿零千零佰零拾零万零千零佰零拾零元零角零分"},
        {1000000000, "壹十零亿零千零佰零拾零万零千零佰零拾零元零角零分"},
        {-12.5, "负壹拾贰元伍角零分"},
        {-0.001, "负零元零角零分"},
        {0.005, "零元零角壹分"},
        {0.004, "零元零角零分"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoneyToCapital(c.amount), QString::fromUtf8(c.text)) << c.amount;
    }
}

TEST(MoneyTextTest, DigitPlacesForPerDigitBoxes) {
    // Money9 .. Money1 take positions 10, 9, 8, 7, 6, 5, 4, 2, 1 (3 is the decimal point).
    const int positions[] = {10, 9, 8, 7, 6, 5, 4, 2, 1};
    auto places = [&](const QString& amount) {
        QStringList out;
        for (int k : positions) out << GetMoneyDigit(amount, k);
        return out;
    };
    EXPECT_EQ(places("37.50"),
              (QStringList{"", "", "", "", QStringLiteral("￥"), "3", "7", "5", "0"}));
    EXPECT_EQ(places("1234567.89"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(places("1234.50"),
              (QStringList{"", "", QStringLiteral("￥"), "1", "2", "3", "4", "5", "0"}));
    EXPECT_EQ(places("0.50"),
              (QStringList{"", "", "", "", "", QStringLiteral("￥"), "0", "5", "0"}));
    // More than seven integer digits lose the highest ones in the boxes.
    EXPECT_EQ(places("12345678.00").first(), "2");
}

}  // namespace

// This includes texts QString cannot read, such as "", "-", "1.2.3" and full-width digits, where
// both must give the same result.
TEST(TextToDoubleTest, ReadsEveryTextAsQStringDoes) {
    for (const char* utf8 :
         {"12.5", "-3", "37.50", "0.1", "0.30000000000000004", "99999999999999999999.99", "1e5", "",
          "-", ".", ".5", "5.", " 3 ", "+2", "1.2.3", "abc", "１２", "-0"}) {
        const QString text = QString::fromUtf8(utf8);
        EXPECT_EQ(delivery::TextToDouble(text), text.toDouble()) << utf8;
    }
}

/*
 * Tests how a delivery number is built from three settings in the "Main" section (a custom prefix,
 * a date switch and a counter) and how the counter advances. The fixture's set writes all three
 * keys before each case, and GetDeliveryNO and IncDeliveryBeginNum then read them back from the
 * config. A date switch or counter text that cannot be read must give a failed result with a
 * non-empty message. A counter that cannot be advanced must also stay stored exactly as it was.
 */
#include <gtest/gtest.h>

#include "data/IniHelper.h"
#include "delivery/DeliveryNumbering.h"
#include "support/TestSupport.h"

using namespace delivery;
using data::ReadConfigString;
using data::WriteConfigString;

namespace {

class DeliveryNumberingTest : public testsupport::DataFolderTest {
protected:
    // Writes all three keys every time, so no value from an earlier case carries over into the
    // next one.
    void set(const QString& prefix, const QString& withDate, const QString& counter) {
        WriteConfigString("Main", "DeliveryNOPreCustom", prefix);
        WriteConfigString("Main", "DeliveryNOPreDate", withDate);
        WriteConfigString("Main", "DeliveryNOBeginNum", counter);
    }
};

TEST_F(DeliveryNumberingTest, NumberIsPrefixDateAndCounter) {
    // With the clock fixed at 2015-09-13, the date part is "150913", as the expected numbers show.
    fixClock(QDateTime(QDate(2015, 9, 13), QTime(14, 5)));
    const struct {
        const char* prefix;
        const char* withDate;
        const char* counter;
        const char* number;
    } cases[] = {
        {"A", "0", "0000001", "A0000001"}, {"", "-1", "001", "150913001"},
        {"送", " -1 ", "7", "送1509137"},  {"X", "True", "01", "X15091301"},
        {"X", "false", "01", "X01"},
    };
    // "-1", " -1 " and "True" switch the date part on; "0" and "false" leave it out. For example,
    // {"", "-1", "001"} gives "150913" + "001".
    for (const auto& c : cases) {
        set(QString::fromUtf8(c.prefix), c.withDate, c.counter);
        const auto number = GetDeliveryNO();
        ASSERT_TRUE(number.ok()) << number.error().toStdString();
        EXPECT_EQ(*number, QString::fromUtf8(c.number));
    }
}

TEST_F(DeliveryNumberingTest, MalformedDateSwitchIsAClearError) {
    // Text that is neither a number nor a true/false word (empty, "yes", "1.5") must be refused
    // rather than read as off.
    for (const char* bad : {"", "yes", "1.5"}) {
        set("A", bad, "0000001");
        const auto number = GetDeliveryNO();
        EXPECT_FALSE(number.ok()) << bad;
        EXPECT_FALSE(number.error().isEmpty());
    }
}

// Leading zeros keep the counter's width ("0000009" becomes "0000010"). When the digits run out,
// the counter grows wider ("99" becomes "100").
TEST_F(DeliveryNumberingTest, CounterAdvancesKeepingItsWidth) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"0000001", "0000002"},  {"0000009", "0000010"},
        {"99", "100"},           {"7", "8"},
        {"9999999", "10000000"}, {"1", "2"},
    };
    for (const auto& c : cases) {
        set("A", "0", c.before);
        const auto next = IncDeliveryBeginNum();
        ASSERT_TRUE(next.ok()) << c.before;
        EXPECT_EQ(*next, QString(c.after));
        // The advanced value must also be written back, not only returned.
        EXPECT_EQ(GetDeliveryBeginNum(), QString(c.after));
    }
}

TEST_F(DeliveryNumberingTest, MalformedCounterIsReportedAndLeftUnchanged) {
    // Values from 2147483647 up are refused, like non-digits and the empty string.
    for (const char* bad : {"", "abc", "12a", "2147483647", "99999999999"}) {
        set("A", "0", bad);
        const auto next = IncDeliveryBeginNum();
        EXPECT_FALSE(next.ok()) << bad;
        EXPECT_FALSE(next.error().isEmpty());
        EXPECT_EQ(ReadConfigString("Main", "DeliveryNOBeginNum", "?"), QString(bad));
    }
}

}  // namespace

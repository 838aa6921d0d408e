/*
 * Builds and stores delivery notes through the same input check and store call the editor uses, so
 * statistics tests query data shaped like real notes. StoreNote computes each line's amount as
 * quantity times price rounded to two decimals, sums the rounded amounts into the total and its
 * capital form, then checks and stores the note; StoreMayNotes stores four fixed notes on both
 * sides of one month's edges.
 */
#include "StatFixtures.h"

#include "delivery/DeliveryStore.h"
#include "delivery/MoneyText.h"

namespace statstest {

QString StoreNote(const QString& deliveryNO, const QDateTime& when, const QString& customer,
                  const QString& creator, const QList<Line>& lines) {
    delivery::NoteInput in;
    in.deliveryNO = deliveryNO;
    in.deliveryDate = when;
    in.customerName = customer;
    in.createRealName = creator;
    double total = 0;
    for (const Line& l : lines) {
        const double amount = l.quantity.toDouble() * l.price.toDouble();
        // The total adds the rounded amounts, as the note shows them; 4 x 0.125 is stored and
        // added as 0.50.
        total += delivery::FormatFixed2(amount).toDouble();
        in.lines << delivery::NoteLine{
            l.product, l.unit, l.quantity, l.price, delivery::FormatFixed2(amount), QString()};
    }
    in.totalMoney = delivery::FormatFixed2(total);
    in.totalMoneyBig = delivery::MoneyToCapital(total);
    const auto prepared = delivery::CheckInput(in);
    EXPECT_TRUE(prepared.ok());
    // A failed check is reported through EXPECT and yields an empty number, with nothing stored.
    if (!prepared.ok()) return {};
    const delivery::StoreResult r = delivery::AddDelivery(prepared.value());
    EXPECT_TRUE(r.stored) << r.message.toStdString();
    // The number the store reports back, which tests use to address the note.
    return r.deliveryNO;
}

// The two edge notes of the month sit exactly at its first and last second, and the other two one
// second outside it, so a range filter off by a second or a day shows up in the counts.
void StoreMayNotes() {
    const QString screw = QStringLiteral("螺丝");
    StoreNote(
        "A0001", QDateTime(QDate(2015, 5, 1), QTime(0, 0, 0)), QStringLiteral("客户甲"),
        QStringLiteral("张三"),
        {{screw, QStringLiteral("个"), "2", "10.5"}, {screw, QStringLiteral("盒"), "1", "10.5"}});
    StoreNote(
        "A0002", QDateTime(QDate(2015, 5, 31), QTime(23, 59, 59)), QStringLiteral("O'Brien商行"),
        QStringLiteral("李四"),
        {{screw, QStringLiteral("个"), "3", "10.5"}, {screw, QStringLiteral("个"), "1", "12"}});
    StoreNote("A0003", QDateTime(QDate(2015, 6, 1), QTime(0, 0, 0)), QStringLiteral("客户甲"),
              QStringLiteral("张三"), {{screw, QStringLiteral("个"), "2.5", "10.5"}});
    StoreNote("A0004", QDateTime(QDate(2015, 4, 30), QTime(23, 59, 59)), QStringLiteral("客户乙"),
              QStringLiteral("未登录"),
              {{QStringLiteral("垫片"), QStringLiteral("片"), "4", "0.125"}});
}

}  // namespace statstest

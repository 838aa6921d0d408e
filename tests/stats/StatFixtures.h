#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "support/TestSupport.h"

// Notes stored as the editor stores them, for the statistics tests.
namespace statstest {

struct Line {
    QString product, unit, quantity, price;
};

// Stores a note through the editor's checks and store; the amount of each line is
// quantity x price as the editor computes it. Returns the stored number.
QString StoreNote(const QString& deliveryNO, const QDateTime& when, const QString& customer,
                  const QString& creator, const QList<Line>& lines);

// The filter cases' fixture: four notes around the month of May 2015.
//   A0001 2015-05-01 00:00:00  客户甲        张三    螺丝 个 2 x 10.5 ; 螺丝 盒 1 x 10.5
//   A0002 2015-05-31 23:59:59  O'Brien商行   李四    螺丝 个 3 x 10.5 ; 螺丝 个 1 x 12
//   A0003 2015-06-01 00:00:00  客户甲        张三    螺丝 个 2.5 x 10.5
//   A0004 2015-04-30 23:59:59  客户乙        未登录  垫片 片 4 x 0.125
void StoreMayNotes();

}  // namespace statstest

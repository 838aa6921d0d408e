#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "report/Dataset.h"

namespace reporttest {

// A template built like the delivery note reference: page header with the table header,
// a master data band over frxDsDetail (cells "MemoIndex", "MemoProduct"), its empty child
// row ("MemoEmpty"), and a footer with the total ("MemoTotal"). With fixedRows > 0 the
// master data band carries FixedRows. Page 150 x 190 mm, margins 10 mm.
QString ReferenceTemplateXml(int fixedRows);

// frxDsDetail with `lines` rows: index 1.., Product "P<i>", SubTotal i * 10.
report::Dataset DetailRows(int lines);

// The bytes of tests/report/fixtures/`name` (a failed expectation when it cannot be read).
QByteArray Fixture(const char* name);

// Elements, attributes in order and texts: what a file says, whatever its layout.
QStringList XmlContent(const QString& xml);

}  // namespace reporttest

#pragma once

#include <QByteArray>
#include <QString>

// The text of a template file. Files say "utf-8" in their declaration, but older designer
// versions wrote the Windows code page of the machine instead (GBK for Chinese, cp1251,
// cp1252): bytes that are not UTF-8 are read as the declared encoding when it is another
// one, else as GB18030, else as cp1251 or cp1252 (told apart by their letters).
namespace report {

struct DecodedText {
    QString text;
    QString encoding;  // empty when the bytes were UTF-8 (or had a byte-order mark)
};

DecodedText DecodeTemplateBytes(const QByteArray& bytes);

}  // namespace report

/*
 * Turns the raw bytes of a template into text, trying in turn a byte-order mark, strict UTF-8, the
 * encoding named in the XML declaration, GB18030, and a cp1251 or cp1252 guess, with Latin-1 as
 * the last resort. decodeStrict is the test each candidate must pass: any invalid sequence rejects
 * it.
 */
#include "report/Fr3Encoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace report {
namespace {

bool decodeStrict(const QByteArray& bytes, const char* encoding, QString* out) {
    // An unknown encoding name makes the decoder invalid, and the candidate is then skipped rather
    // than used.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) return false;
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    *out = std::move(text);
    return true;
}

QString declaredEncoding(const QByteArray& bytes) {
    static const QRegularExpression decl(
        QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9_.:-]+)["'])"));
    // Only the first 200 bytes are searched, read as Latin-1 so that every byte maps to one
    // character; the capture is the name between the quotes.
    const auto m = decl.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Cyrillic words are runs of high bytes; Western European text has single accented letters
// among ASCII ones.
const char* singleByteGuess(const QByteArray& bytes) {
    int longRuns = 0, shortRuns = 0, run = 0;
    // The appended space ends a run that reaches the last byte, so that run is counted too.
    for (const char c : bytes + ' ') {
        if (static_cast<unsigned char>(c) >= 0xC0) {
            ++run;
            continue;
        }
        if (run >= 3) ++longRuns;
        if (run > 0 && run < 3) ++shortRuns;
        run = 0;
    }
    return longRuns > shortRuns ? "windows-1251" : "windows-1252";
}

}  // namespace

DecodedText DecodeTemplateBytes(const QByteArray& bytes) {
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return {decoder.decode(bytes), {}};
    }
    QString text;
    if (decodeStrict(bytes, "UTF-8", &text)) return {text, {}};
    const QString declared = declaredEncoding(bytes);
    if (!declared.isEmpty() && declared.compare("utf-8", Qt::CaseInsensitive) != 0 &&
        declared.compare("utf8", Qt::CaseInsensitive) != 0 &&
        decodeStrict(bytes, declared.toLatin1().constData(), &text)) {
        return {text, declared};
    }
    for (const char* encoding : {"GB18030", singleByteGuess(bytes)}) {
        if (decodeStrict(bytes, encoding, &text)) return {text, QString::fromLatin1(encoding)};
    }
    // cp1252 leaves a few bytes undefined; Latin-1 reads every byte.
    return {QString::fromLatin1(bytes), QStringLiteral("ISO-8859-1")};
}

}  // namespace report

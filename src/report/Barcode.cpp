/*
 * Turns a template's barcode kind and a value into BarcodeSymbol rectangles by running libzint's
 * vector output and rescaling it to module units. kindOf matches the kind name against kKinds.
 * EncodeBarcode sets up a zint symbol from that entry, encodes, and collects the foreground
 * rectangles and the readable text. For linear codes, groupText then splits EAN and UPC text into
 * groups and marks guard bars. A failure at any step comes back as text in the symbol's error
 * field.
 */
#include "report/Barcode.h"

#include <zint.h>

#include <memory>

namespace report {
namespace {

struct Kind {
    const char* name;   // in the template
    const char* label;  // for people
    int symbology;
    bool twoD;
};

// Several template names share one symbology and label, such as the four Code 128 names; kindOf
// returns the first entry that matches.
const Kind kKinds[] = {
    {"bcCode128", "Code 128", BARCODE_CODE128, false},
    {"bcCode128A", "Code 128", BARCODE_CODE128, false},
    {"bcCode128B", "Code 128", BARCODE_CODE128, false},
    {"bcCode128C", "Code 128", BARCODE_CODE128, false},
    {"bcCodeEAN128", "GS1-128", BARCODE_GS1_128, false},
    {"bcCode39", "Code 39", BARCODE_CODE39, false},
    {"bcCode39Extended", "Code 39 Extended", BARCODE_EXCODE39, false},
    {"bcCode93", "Code 93", BARCODE_CODE93, false},
    {"bcCode93Extended", "Code 93", BARCODE_CODE93, false},
    {"bcCodeEAN13", "EAN-13", BARCODE_EANX, false},
    {"bcCodeEAN8", "EAN-8", BARCODE_EANX, false},
    {"bcCodeUPC_A", "UPC-A", BARCODE_UPCA, false},
    {"bcCodeUPC_E0", "UPC-E", BARCODE_UPCE, false},
    {"bcCodeCodabar", "Codabar", BARCODE_CODABAR, false},
    {"bcCode_2_5_interleaved", "Interleaved 2 of 5", BARCODE_C25INTER, false},
    {"bcCode_2_5_industrial", "Industrial 2 of 5", BARCODE_C25IND, false},
    {"bcCode_2_5_matrix", "Matrix 2 of 5", BARCODE_C25STANDARD, false},
    {"bcCodeMSI", "MSI", BARCODE_MSI_PLESSEY, false},
    {"bcCodePostNet", "POSTNET", BARCODE_POSTNET, false},
    {"bcCodeQR", "QR", BARCODE_QRCODE, true},
    {"bcCodeDataMatrix", "Data Matrix", BARCODE_DATAMATRIX, true},
    {"bcCodePDF417", "PDF417", BARCODE_PDF417, true},
    {"bcCodeAztec", "Aztec", BARCODE_AZTEC, true},
};

const Kind* kindOf(const QString& barType) {
    // Names are compared trimmed and without regard to case, so " BCCODEQR" finds the QR entry.
    const QString t = barType.trimmed();
    for (const Kind& k : kKinds) {
        if (t.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return &k;
    }
    return nullptr;
}

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

QString errorText(int code) {
    switch (code) {
        case ZINT_ERROR_TOO_LONG:
            return QStringLiteral("内容长度不符合该条码的要求");
        case ZINT_ERROR_INVALID_DATA:
            return QStringLiteral("含有该条码不能表示的字符");
        case ZINT_ERROR_INVALID_CHECK:
            return QStringLiteral("校验位不正确");
        case ZINT_ERROR_MEMORY:
            return QStringLiteral("内存不足");
        default:
            // Also the text for a vector step that produced no vector without returning an error
            // code.
            return QStringLiteral("无法生成条码");
    }
}

// The line of text of an EAN or UPC symbol in its groups, and which bars are guards: the
// start, centre and end guards at their fixed module positions.
void groupText(BarcodeSymbol& out, int symbology) {
    const QString& t = out.text;
    for (const QChar c : t) {
        if (!c.isDigit()) return;  // add-ons and anything unusual: one line
    }
    struct Span {
        int from, to;
    };
    QList<Span> guards;
    // EAN-13 and EAN-8 both arrive as BARCODE_EANX and are told apart by text length and module
    // width: the 95 modules are a 3-module start guard, 6 digits of 7, a 5-module centre guard, 6
    // digits of 7 and a 3-module end guard.
    if ((symbology == BARCODE_EANX && t.size() == 13 && out.size.width() == 95) ||
        (symbology == BARCODE_UPCA && t.size() == 12 && out.size.width() == 95)) {
        guards = {{0, 3}, {45, 50}, {92, 95}};
        if (symbology == BARCODE_EANX) {
            out.textGroups = {{t.left(1), -8, -1}, {t.mid(1, 6), 3, 45}, {t.mid(7, 6), 50, 92}};
        } else {
            // UPC-A: the first and the last digit outside, beside the longer outer bars.
            out.textGroups = {{t.left(1), -8, -1},
                              {t.mid(1, 5), 10, 45},
                              {t.mid(6, 5), 50, 85},
                              {t.right(1), 96, 103}};
            // UPC-A's outer guards widen to take in the first and last digits' bars (3 + 7 = 10
            // modules), which are drawn long.
            guards = {{0, 10}, {45, 50}, {85, 95}};
        }
    } else if (symbology == BARCODE_EANX && t.size() == 8 && out.size.width() == 67) {
        // EAN-8's 67 modules are 3 + 4 x 7 + 5 + 4 x 7 + 3, with four digits on each side.
        guards = {{0, 3}, {31, 36}, {64, 67}};
        out.textGroups = {{t.left(4), 3, 31}, {t.mid(4, 4), 36, 64}};
    }
    // A bar counts as a guard when its centre lies strictly inside a span; when no layout is
    // recognised the list stays empty and the loop is skipped.
    for (int i = 0; i < out.bars.size() && !guards.isEmpty(); ++i) {
        const double mid = out.bars[i].center().x();
        for (const Span& g : guards) {
            if (mid > g.from && mid < g.to) {
                out.guardBars << i;
                break;
            }
        }
    }
}

}  // namespace

bool BarcodeTypeKnown(const QString& barType) { return kindOf(barType) != nullptr; }

QString BarcodeTypeName(const QString& barType) {
    const Kind* k = kindOf(barType);
    return k ? QString::fromLatin1(k->label) : barType;
}

BarcodeSymbol EncodeBarcode(const QString& barType, const QString& value) {
    BarcodeSymbol out;
    const Kind* kind = kindOf(barType);
    if (!kind) {
        out.error = QStringLiteral("不支持的条码类型 %1").arg(barType);
        return out;
    }
    // twoD is set before the value check, so even an error result says which sort of code was
    // asked for.
    out.twoD = kind->twoD;
    if (value.isEmpty()) {
        out.error = QStringLiteral("条码内容为空");
        return out;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        out.error = QStringLiteral("内存不足");
        return out;
    }
    symbol->symbology = kind->symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;  // the line of text is drawn with the template's font
    // Without quiet zones the first bar starts at x 0, and the width is the symbol's own.
    symbol->output_options = BARCODE_NO_QUIET_ZONES;
    symbol->scale = 0.5f;  // one unit per module in the vector output
    const QByteArray utf8 = value.toUtf8();
    const int rc = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is kept.
    if (rc >= ZINT_ERROR) {
        out.error = errorText(rc);
        return out;
    }
    if (const int vrc = ZBarcode_Buffer_Vector(symbol.get(), 0);
        vrc >= ZINT_ERROR || !symbol->vector) {
        out.error = errorText(vrc);
        return out;
    }
    const zint_vector* v = symbol->vector;
    const double modules = symbol->width > 0 ? symbol->width : 1;
    // Vector coordinates are divided by unit to get modules: a vector 190 wide for 95 modules
    // gives unit 2, so a rectangle at x 20 with width 2 becomes module 10 with width 1.
    const double unit = v->width > 0 ? v->width / modules : 1;
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only the foreground
        if (kind->twoD) {
            out.bars << QRectF(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
        } else {
            // Linear bars keep only their x extent; y and height are set to the full 0 to 1.
            out.bars << QRectF(r->x / unit, 0, r->width / unit, 1);
        }
    }
    out.size = kind->twoD ? QSizeF(modules, v->height / unit) : QSizeF(modules, 1);
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    // For a linear code with no text from libzint, the value itself is shown.
    if (out.text.isEmpty() && !kind->twoD) out.text = value;
    if (kind->symbology == BARCODE_CODE39 || kind->symbology == BARCODE_EXCODE39) {
        // Start and stop characters are not part of the value a reader sees.
        if (out.text.startsWith('*') && out.text.endsWith('*') && out.text.size() >= 2)
            out.text = out.text.mid(1, out.text.size() - 2);
    }
    // A symbol with no bars is an error even when encoding reported none.
    if (out.bars.isEmpty()) out.error = QStringLiteral("没有生成条码");
    if (!kind->twoD) groupText(out, kind->symbology);
    return out;
}

}  // namespace report

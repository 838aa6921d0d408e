#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>
#include <cmath>

#include "ReportFixtures.h"
#include "report/Barcode.h"
#include "report/Fr3Encoding.h"
#include "report/Fr3File.h"
#include "report/PictureData.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "report/TemplateProperties.h"
#include "report/TextBlock.h"

// Pictures, barcodes and the finer points of drawing in templates as the designer writes
// them: decimal commas, CRLF, entities, GBK bytes.
using namespace report;

namespace {

using reporttest::Fixture;

Template load(const char* name) {
    const auto tpl = ParseTemplate(Fixture(name), QString::fromLatin1(name));
    EXPECT_TRUE(tpl.ok()) << (tpl.ok() ? "" : tpl.error().toStdString());
    return tpl.ok() ? tpl.value() : Template{};
}

const PageItem* itemNamed(const PreparedPage& page, const QString& name) {
    for (const PageItem& i : page.items) {
        if (i.name == name) return &i;
    }
    ADD_FAILURE() << "no item " << name.toStdString();
    static const PageItem none;
    return &none;
}

QString attrOf(const Template& tpl, const char* object, const char* attr) {
    for (const ReportPage& page : tpl.pages) {
        for (const Band& band : page.bands) {
            for (const ReportObject& o : band.objects) {
                if (o.name == QLatin1String(object)) return AttrValue(o.attrs, attr);
            }
        }
    }
    return {};
}

bool near(QColor a, QColor b, int tolerance = 24) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// Leftmost and rightmost, top and bottom ink (not white) inside `r`.
QRect inkBounds(const QImage& image, const QRectF& r) {
    QRect found;
    const int right = qMin(int(std::ceil(r.right())), image.width());
    const int bottom = qMin(int(std::ceil(r.bottom())), image.height());
    for (int y = qMax(0, int(r.top())); y < bottom; ++y) {
        for (int x = qMax(0, int(r.left())); x < right; ++x) {
            if (qGray(image.pixel(x, y)) < 200) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

}  // namespace

// ---- pictures ----------------------------------------------------------------------

// Every embedded layout the designer writes is read: a class name with its data (TBitmap and
// TJPEGImage with their length in front, PNG classes without), and the later form with a
// second class name; a picture in a format that cannot be shown is said, not dropped silently.
TEST(PictureObjectTest, EmbeddedLayoutsAreReadAndPrintedInTheirBoxes) {
    Template tpl = load("pictures.fr3");
    EXPECT_EQ(tpl.notices,
              QStringList{QStringLiteral("图片对象 PicMeta 的图片（TMetafile）无法显示，未打印")});
    const QColor red(220, 20, 20), blue(20, 20, 220), green(26, 153, 51), yellow(250, 200, 0),
        teal(0, 160, 160);
    const struct {
        const char* name;
        QSize size;
        QColor topLeft, bottomRight, topRight;
    } cases[] = {
        {"PicBmp", {4, 2}, red, blue, blue},
        {"PicJpeg", {20, 10}, green, green, green},
        {"PicPngLater", {2, 2}, yellow, yellow, teal},
        {"PicDxPng", {2, 2}, yellow, yellow, teal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = tpl.findObject(c.name)->picture;
        ASSERT_EQ(image.size(), c.size);
        const int r = image.width() - 1, b = image.height() - 1;
        EXPECT_TRUE(near(image.pixelColor(0, 0), c.topLeft));
        EXPECT_TRUE(near(image.pixelColor(r, b), c.bottomRight));
        EXPECT_TRUE(near(image.pixelColor(r, 0), c.topRight));
    }
    EXPECT_TRUE(tpl.findObject("PicMeta")->picture.isNull());

    // On the page: the 4 x 2 bitmap stretched over its 80 x 40 box, red half then blue half.
    const PreparedReport report = PrepareReport(tpl, {});
    ASSERT_EQ(report.pages.size(), 1);
    const PageItem* bmp = itemNamed(report.pages[0], "PicBmp");
    const double margin = 5.08 * kPxPerMm;
    EXPECT_NEAR(bmp->rect.left(), margin, 0.01);
    EXPECT_NEAR(bmp->rect.top(), margin + 3.77953, 0.01);
    const QImage page = RenderPageImage(report.pages[0]);
    const QPointF c = bmp->rect.center();
    EXPECT_TRUE(near(page.pixelColor(int(c.x() - 20), int(c.y())), red));
    EXPECT_TRUE(near(page.pixelColor(int(c.x() + 20), int(c.y())), blue));
}

// A template read and written without edits keeps every picture's data byte for byte; a
// picture put in (or replaced) is written as a TBitmap that reads back the same, and saving
// that again changes nothing.
TEST(PictureObjectTest, WritingKeepsUneditedPicturesAndWritesNewOnesAsBitmaps) {
    const QByteArray original = Fixture("pictures.fr3");
    Template tpl = load("pictures.fr3");
    const QByteArray unedited = SerializeTemplate(tpl);
    EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(unedited)),
              reporttest::XmlContent(QString::fromUtf8(original)));

    QImage logo(3, 3, QImage::Format_ARGB32);
    logo.fill(QColor(0, 90, 200));
    logo.setPixelColor(1, 1, QColor(255, 255, 0));
    logo.setPixelColor(0, 2, QColor(0, 0, 0, 0));  // transparent: white in a bitmap
    tpl.findObject("PicLogo")->picture = logo;
    tpl.findObject("PicBmp")->picture = logo.copy(0, 0, 2, 2);
    const QByteArray saved = SerializeTemplate(tpl);
    const auto back = ParseTemplate(saved);
    ASSERT_TRUE(back.ok());
    Template b = back.value();
    for (const char* name : {"PicLogo", "PicBmp"}) {
        SCOPED_TRACE(name);
        const QString hex = attrOf(b, name, "Picture.PropData");
        // Class name "TBitmap", a four-byte length, then a BMP file ("BM").
        EXPECT_TRUE(hex.startsWith("07544269746D6170")) << hex.left(20).toStdString();
        EXPECT_EQ(hex.mid(24, 4), "424D");
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 8), quint32(bytes.size() - 12));
    }
    const QImage read = b.findObject("PicLogo")->picture;
    EXPECT_EQ(read.pixelColor(1, 1), QColor(255, 255, 0));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(0, 90, 200));
    EXPECT_EQ(read.pixelColor(0, 2), QColor(Qt::white));
    for (const char* kept : {"PicJpeg", "PicPngLater", "PicDxPng", "PicMeta"})
        EXPECT_EQ(attrOf(b, kept, "Picture.PropData"), attrOf(tpl, kept, "Picture.PropData"));
    EXPECT_EQ(SerializeTemplate(b), saved);
}

// ---- barcodes ----------------------------------------------------------------------

namespace {

// Widths of the bars in order, in modules.
QList<int> barWidths(const BarcodeSymbol& s) {
    QList<int> widths;
    for (const QRectF& r : s.bars) widths << qRound(r.width());
    return widths;
}

QSet<QPoint> modules(const BarcodeSymbol& s) {
    QSet<QPoint> dark;
    for (const QRectF& r : s.bars) {
        for (int y = qRound(r.top()); y < qRound(r.bottom()); ++y) {
            for (int x = qRound(r.left()); x < qRound(r.right()); ++x) dark.insert({x, y});
        }
    }
    return dark;
}

}  // namespace

// The patterns zint makes are the standard ones: EAN-13 with its check digit, its guards and
// 95 modules; Code 39 framed by its start and stop character; Code 128's start and stop codes;
// QR's finder patterns. Values a code cannot hold give a reason, never a crash.
TEST(BarcodeTest, SymbolsHaveTheirStandardPatterns) {
    const BarcodeSymbol ean = EncodeBarcode("bcCodeEAN13", "690123456789");
    ASSERT_TRUE(ean.ok()) << ean.error.toStdString();
    EXPECT_EQ(ean.text, "6901234567892");
    EXPECT_EQ(ean.size.width(), 95);
    EXPECT_EQ(ean.bars.size(), 30);  // 2 + 2 + 2 guard bars and two bars per digit
    EXPECT_EQ(ean.bars[0], QRectF(0, 0, 1, 1));
    EXPECT_EQ(ean.bars[1].left(), 2);
    EXPECT_EQ(ean.bars.last().right(), 95);

    const BarcodeSymbol c39 = EncodeBarcode("bcCode39", "AB12");
    ASSERT_TRUE(c39.ok());
    EXPECT_EQ(c39.text, "AB12");
    const QList<int> w39 = barWidths(c39);
    ASSERT_EQ(w39.size(), 6 * 5);  // start, four characters, stop: five bars each
    const int n = w39[0], wide = w39[2];
    EXPECT_GT(wide, n);
    const QList<int> star{n, n, wide, wide, n};  // '*': narrow narrow wide wide narrow
    EXPECT_EQ(w39.mid(0, 5), star);
    EXPECT_EQ(w39.mid(25, 5), star);

    const BarcodeSymbol c128 = EncodeBarcode("bcCode128", "12345678");
    ASSERT_TRUE(c128.ok());
    const QList<int> w128 = barWidths(c128);
    EXPECT_EQ(w128.mid(0, 3), (QList<int>{2, 1, 3}));                // start C: 2 1 1 2 3 2
    EXPECT_EQ(w128.mid(w128.size() - 4), (QList<int>{2, 3, 1, 2}));  // stop: 2 3 3 1 1 1 2
    EXPECT_EQ(int(c128.size.width()) % 11, 2);  // 11 modules a code, 13 for the stop

    EXPECT_TRUE(EncodeBarcode("bcCodeQR", QStringLiteral("送货单 TX-001")).ok());
    const BarcodeSymbol qr = EncodeBarcode("bcCodeQR", "TX-001");
    ASSERT_TRUE(qr.ok());
    EXPECT_TRUE(qr.twoD);
    EXPECT_EQ(qr.size, QSizeF(21, 21));  // version 1
    const QSet<QPoint> m = modules(qr);
    for (const QPoint corner : {QPoint(0, 0), QPoint(14, 0), QPoint(0, 14)}) {
        for (int i = 0; i < 7; ++i) {  // the finder's dark outer ring, light ring, dark centre
            EXPECT_TRUE(m.contains(corner + QPoint(i, 0)) && m.contains(corner + QPoint(0, i)));
        }
        EXPECT_FALSE(m.contains(corner + QPoint(1, 1)));
        EXPECT_TRUE(m.contains(corner + QPoint(3, 3)));
    }
    EXPECT_FALSE(m.contains(QPoint(14 + 6, 14 + 6)) && m.contains(QPoint(15, 15)));

    for (const auto& [type, value] :
         {std::pair{"bcCodeEAN13", QStringLiteral("12AB")},
          std::pair{"bcCodeEAN13", QStringLiteral("12345678901234")},
          std::pair{"bcCode39", QStringLiteral("小写")}, std::pair{"bcCode128", QString()},
          std::pair{"bcNoSuchCode", QStringLiteral("1")}}) {
        const BarcodeSymbol bad = EncodeBarcode(type, value);
        EXPECT_FALSE(bad.ok()) << type;
        EXPECT_FALSE(bad.error.isEmpty());
    }
}

// A delivery note carries its number as Code 128 (from Expression) and in a QR code (from
// Text with an expression), at their places on the page; a rotated Code 39 runs down the
// page; a value EAN-13 cannot hold is a notice and an empty box.
TEST(BarcodeTest, ANoteCarriesItsNumberOnThePage) {
    Template tpl = load("barcodes-gbk.fr3");
    ASSERT_EQ(tpl.notices.size(), 1);  // read as GBK
    EXPECT_TRUE(tpl.notices[0].contains("GB18030"));
    const Dataset main{"frxDsMain",
                       {"DeliveryNO", "CustomerName"},
                       {{QStringLiteral("TX20240315001"), QStringLiteral("甲公司")}}};
    const PreparedReport r = PrepareReport(tpl, {main});
    ASSERT_EQ(r.pages.size(), 1);
    const PreparedPage& page = r.pages[0];
    ASSERT_EQ(r.notices.size(), 2);
    EXPECT_TRUE(r.notices[1].contains("BarBad")) << r.notices[1].toStdString();
    EXPECT_TRUE(r.notices[1].contains("EAN-13"));
    EXPECT_TRUE(r.notices[1].contains(QStringLiteral("甲公司")));
    EXPECT_EQ(page.itemsWithText(QStringLiteral("送货单号条码")).size(), 1);

    const double m = 10 * kPxPerMm;
    const PageItem* no = itemNamed(page, "BarNo");
    EXPECT_EQ(no->kind, PageItem::Barcode);
    EXPECT_EQ(no->text, "TX20240315001");
    EXPECT_TRUE(no->barcode.ok());
    EXPECT_NEAR(no->rect.left(), m, 0.01);
    EXPECT_NEAR(no->rect.top(), m, 0.01);
    const PageItem* qr = itemNamed(page, "QrNote");
    EXPECT_EQ(qr->text, QStringLiteral("送货单 TX20240315001"));
    EXPECT_TRUE(qr->barcode.ok() && qr->barcode.twoD);
    EXPECT_FALSE(itemNamed(page, "BarBad")->barcode.ok());

    const QImage image = RenderPageImage(page);
    // Code 128 at 1.5 px a module from the box's left edge, the number below it.
    const double width = no->barcode.size.width() * 1.5;
    const QRect ink = inkBounds(image, no->rect);
    EXPECT_NEAR(ink.left(), m, 1.5);
    EXPECT_NEAR(ink.right() + 1, m + width, 1.5);
    EXPECT_TRUE(dark(image, int(m + 0.75), int(m + 10)));   // first bar: two modules
    EXPECT_FALSE(dark(image, int(m + 3.75), int(m + 10)));  // then a space of one
    // QR as large as its 100 x 100 box holds, finder at its corner.
    EXPECT_TRUE(dark(image, int(qr->rect.left() + 2), int(qr->rect.top() + 2)));
    EXPECT_NEAR(inkBounds(image, qr->rect).width(), 100, 1);
    EXPECT_NEAR(inkBounds(image, qr->rect).height(), 100, 1);
    // Code 39 turned a quarter: bars across the 40 px wide box, the code running upwards.
    const PageItem* c39 = itemNamed(page, "BarC39");
    const QRect ink39 = inkBounds(image, c39->rect);
    EXPECT_EQ(ink39.width(), 40);
    EXPECT_NEAR(ink39.height(), c39->barcode.size.width(), 1.5);
    EXPECT_NEAR(ink39.bottom() + 1, c39->rect.bottom(), 1.5);
    EXPECT_TRUE(inkBounds(image, itemNamed(page, "BarBad")->rect).isEmpty());
}

// Templates name barcode kinds this program does not draw; the reader says so.
TEST(BarcodeTest, UnknownKindIsANotice) {
    const auto tpl = ParseTemplate(
        R"(<TfrxReport><TfrxReportPage><TfrxReportTitle Height="60"><TfrxBarCodeView Name="B1" Width="100" Height="40" BarType="bcCodeRoyalMail" Text="1"/></TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(tpl.ok());
    EXPECT_EQ(tpl.value().notices,
              QStringList{QStringLiteral("条码对象 B1 的类型 bcCodeRoyalMail 不支持，未打印")});
    EXPECT_EQ(PrepareReport(tpl.value(), {}).pages.size(), 1);
}

// ---- drawing details ---------------------------------------------------------------

namespace {

struct DrawnDetails {
    PreparedReport report;
    QImage image;
    const PreparedPage& page() const { return report.pages[0]; }
    const PageItem* item(const char* name) const { return itemNamed(page(), name); }
};

DrawnDetails drawDetails() {
    DrawnDetails d;
    const Template tpl = load("drawing-details.fr3");
    EXPECT_TRUE(tpl.notices.isEmpty());
    const Dataset main{"frxDsMain", {"Amount", "Total"}, {{0.0, 12.5}}};
    d.report = PrepareReport(tpl, {main});
    EXPECT_EQ(d.report.pages.size(), 1);
    if (!d.report.pages.isEmpty()) d.image = RenderPageImage(d.report.pages[0]);
    return d;
}

}  // namespace

// Gradients run the way their style says; dashed, dotted and double frames are broken or
// doubled lines, not solid ones.
TEST(DrawingDetailsTest, GradientsAndFrameStyles) {
    const DrawnDetails d = drawDetails();
    const QImage& img = d.image;
    const auto at = [&](const char* name, double fx, double fy) {
        const QRectF r = d.item(name)->rect;
        return img.pixelColor(int(r.left() + fx * r.width()), int(r.top() + fy * r.height()));
    };
    EXPECT_TRUE(near(at("GradH", 0.02, 0.5), Qt::red, 30));
    EXPECT_TRUE(near(at("GradH", 0.98, 0.5), Qt::blue, 30));
    EXPECT_TRUE(near(at("GradH", 0.5, 0.1), at("GradH", 0.5, 0.9), 4));
    EXPECT_TRUE(near(at("GradV", 0.5, 0.03), Qt::red, 30));
    EXPECT_TRUE(near(at("GradV", 0.5, 0.97), Qt::blue, 30));
    EXPECT_TRUE(near(at("GradE", 0.5, 0.5), QColor(0, 128, 0), 12));
    EXPECT_TRUE(near(at("GradE", 0.01, 0.02), Qt::white, 40));

    // Along the top edge: a solid line would be dark throughout.
    const auto darkShare = [&](const char* name) {
        const QRectF r = d.item(name)->rect;
        int n = 0, total = 0;
        for (int x = int(r.left()) + 6; x < int(r.right()) - 6; ++x, ++total)
            n += qGray(img.pixel(x, int(r.top()))) < 160;
        return double(n) / total;
    };
    EXPECT_GT(darkShare("DashBox"), 0.4);
    EXPECT_LT(darkShare("DashBox"), 0.9);
    EXPECT_GT(darkShare("DotBox"), 0.2);
    EXPECT_LT(darkShare("DotBox"), 0.8);
    EXPECT_GT(darkShare("DoubleBox"), 0.95);
    // Double: the outer line at the box's edge and an inner one two widths inside.
    const QRectF dbl = d.item("DoubleBox")->rect;
    const int y = int(dbl.center().y());
    EXPECT_TRUE(dark(img, int(dbl.left()), y));
    EXPECT_FALSE(dark(img, int(dbl.left()) + 1, y));
    EXPECT_TRUE(dark(img, int(dbl.left() + 2), y));
    EXPECT_FALSE(dark(img, int(dbl.left() + 5), y));
}

// Line spacing moves the lines apart by the difference to the default; justified lines
// reach the right edge where ragged ones do not; the last line stays ragged.
TEST(DrawingDetailsTest, LineSpacingAndJustifiedText) {
    const DrawnDetails d = drawDetails();
    const QRect spaced = inkBounds(d.image, d.item("Spaced")->rect);
    const QRect normal = inkBounds(d.image, d.item("Normal")->rect);
    EXPECT_EQ(spaced.top(), normal.top());
    EXPECT_NEAR(spaced.bottom() - normal.bottom(), 2 * (12 - 2), 1);
    const QFont font = MakeFont(d.item("Spaced")->font);
    TextStyle wide;
    wide.lineSpacing = 12;
    EXPECT_NEAR(TextHeight("a\nb\nc", font, 100, wide) - TextHeight("a\nb\nc", font, 100, true), 20,
                0.01);

    const PageItem* j = d.item("Justified");
    const PageItem* rag = d.item("Ragged");
    const double lineHeight = QFontMetricsF(MakeFont(j->font)).height();
    const auto rightInk = [&](const PageItem* it, int line) {
        QRectF band = it->rect;
        band.setTop(it->rect.top() + it->gapY + line * lineHeight + 2);
        band.setHeight(lineHeight - 4);
        return inkBounds(d.image, band).right();
    };
    const double edge = j->rect.right() - j->gapX;
    // How far apart the ends of the first three lines are.
    const auto spread = [&](const PageItem* it) {
        QList<int> ends{rightInk(it, 0), rightInk(it, 1), rightInk(it, 2)};
        std::sort(ends.begin(), ends.end());
        return ends.last() - ends.first();
    };
    EXPECT_LE(spread(j), 2);
    EXPECT_GE(spread(rag), 8);
    EXPECT_NEAR(rightInk(j, 0), edge, 4);
    const double lines =
        TextHeight(j->text, MakeFont(j->font), j->rect.width() - 2 * j->gapX, true);
    const int last = qRound(lines / lineHeight) - 1;
    ASSERT_GE(last, 2);
    EXPECT_LT(rightInk(j, last), edge - 10);
}

// The simple HTML tags format the text and are not printed; anything else prints as written.
TEST(DrawingDetailsTest, HtmlTags) {
    const RichText rich = ParseHtmlTags(QStringLiteral(
        "<b>粗体</b> <font color=\"#FF0000\">红色</font> <u>下划线</u> &lt;原样&gt; <p>x</p>"));
    EXPECT_EQ(rich.text, QStringLiteral("粗体 红色 下划线 <原样> <p>x</p>"));
    ASSERT_EQ(rich.formats.size(), 3);
    EXPECT_EQ(rich.formats[0].start, 0);
    EXPECT_EQ(rich.formats[0].length, 2);
    EXPECT_EQ(rich.formats[0].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(rich.formats[1].start, 3);
    EXPECT_EQ(rich.formats[1].format.foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(rich.formats[2].format.fontUnderline());
    const RichText nested = ParseHtmlTags(QStringLiteral("<b>a<i>b</i></b>c<br>d"));
    EXPECT_EQ(nested.text, "abc\nd");
    ASSERT_EQ(nested.formats.size(), 2);
    EXPECT_TRUE(nested.formats[1].format.fontItalic());
    EXPECT_EQ(nested.formats[1].format.fontWeight(), QFont::Bold);

    const DrawnDetails d = drawDetails();
    const PageItem* html = d.item("Html");
    EXPECT_EQ(html->text,
              QStringLiteral("<b>粗体</b> <font color=\"#FF0000\">红色</font> <u>下划线</u> "
                             "&lt;原样&gt;"));
    int reds = 0;
    const QRect r = html->rect.toRect();
    for (int y = r.top(); y < r.bottom(); ++y) {
        for (int x = r.left(); x < r.right(); ++x) {
            const QColor c = d.image.pixelColor(x, y);
            reds += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(reds, 20);
    // The tags take no room: the printed line is as wide as its text in bold, red, underlined.
    TextStyle style;
    style.html = true;
    const QFont font = MakeFont(html->font);
    const double plainWidth = TextWidth(QStringLiteral("粗体 红色 下划线 <原样>"), font);
    EXPECT_NEAR(inkBounds(d.image, html->rect).width(), plainWidth, 8);
    EXPECT_NEAR(TextWidth(html->text, font, style), plainWidth, 3);
}

// Zeros hidden, boxes as wide as their text, and text cut at its box unless told otherwise.
TEST(DrawingDetailsTest, HideZerosAutoWidthAndClipping) {
    const DrawnDetails d = drawDetails();
    EXPECT_EQ(d.item("Zero")->text, QString());
    EXPECT_EQ(d.item("NonZero")->text, "12.50");

    const PageItem* autoW = d.item("Auto");
    const double m = 10 * kPxPerMm;
    const double textWidth = TextWidth(autoW->text, MakeFont(autoW->font));
    EXPECT_NEAR(autoW->rect.width(), textWidth + 2 * 2 + 1, 0.01);
    EXPECT_NEAR(autoW->rect.left(), m + 220, 0.01);
    const PageItem* right = d.item("AutoRight");
    EXPECT_NEAR(right->rect.right(), m + 440 + 200, 0.01);
    EXPECT_LT(right->rect.width(), 60);
    const QRect autoInk = inkBounds(d.image, autoW->rect.adjusted(0, 0, 40, 0));
    EXPECT_LE(autoInk.right(), autoW->rect.right());

    const PageItem* over = d.item("Overflow");
    const PageItem* clip = d.item("Clip");
    const QRectF beyond = [](QRectF r) {
        return QRectF(r.right() + 1, r.top(), 60, r.height());
    }(over->rect);
    EXPECT_FALSE(inkBounds(d.image, beyond).isEmpty());
    EXPECT_TRUE(
        inkBounds(d.image, beyond.translated(0, clip->rect.top() - over->rect.top())).isEmpty());
}

// The drawing fixture read and written without edits says the same; read again, it prints the
// same page.
TEST(DrawingDetailsTest, ReadAndWrittenWithoutEditsIsUnchanged) {
    for (const char* name : {"drawing-details.fr3", "barcodes-gbk.fr3"}) {
        SCOPED_TRACE(name);
        const Template tpl = load(name);
        const QByteArray saved = SerializeTemplate(tpl);
        const auto back = ParseTemplate(saved);
        ASSERT_TRUE(back.ok());
        const QString original = DecodeTemplateBytes(Fixture(name)).text;
        EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(saved)),
                  reporttest::XmlContent(original));
        const Dataset main{"frxDsMain",
                           {"Amount", "Total", "DeliveryNO", "CustomerName"},
                           {{0.0, 12.5, QStringLiteral("TX1"), QStringLiteral("A")}}};
        LayoutOptions options;
        options.now = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
        const PreparedReport a = PrepareReport(tpl, {main}, options);
        const PreparedReport b = PrepareReport(back.value(), {main}, options);
        ASSERT_EQ(a.pages.size(), 1);
        ASSERT_EQ(b.pages.size(), 1);
        EXPECT_EQ(RenderPageImage(a.pages[0]), RenderPageImage(b.pages[0]));
    }
}

// ---- backgrounds -------------------------------------------------------------------

// A background as either form of the designer gives it (Color in older files, Fill.BackColor
// in later ones), on objects and on bands: a solid colour under the text and the frame. None
// and the system colours leave the box transparent; a band's colour reaches down as far as
// the band grew with its text.
TEST(FillTest, BackgroundsLieUnderTextAndFrames) {
    const Template tpl = load("fills.fr3");
    const PreparedReport r = PrepareReport(tpl, {});
    ASSERT_EQ(r.pages.size(), 1);
    const PreparedPage& page = r.pages[0];
    const QImage image = RenderPageImage(page);
    const QColor title(198, 224, 255), yellow(255, 255, 0), pink(255, 128, 128),
        grey(240, 240, 240);
    // Inside a box, clear of its frame and its text (which stands at the top left).
    const auto inside = [&](const char* name) {
        const QRectF box = itemNamed(page, name)->rect;
        return image.pixelColor(int(box.right() - 5), int(box.bottom() - 5));
    };
    EXPECT_TRUE(near(inside("MemoOld"), yellow, 2));
    EXPECT_TRUE(near(inside("MemoNew"), pink, 2));
    EXPECT_TRUE(near(inside("MemoSystem"), title, 2));
    EXPECT_TRUE(near(inside("MemoNone"), title, 2));
    // The text and the frame are drawn over the fill.
    const QRectF box = itemNamed(page, "MemoNew")->rect;
    int glyphPixels = 0;
    for (int y = int(box.top()) + 3; y < int(box.bottom()) - 3; ++y) {
        for (int x = int(box.left()) + 3; x < int(box.right()) - 3; ++x)
            glyphPixels += qGray(image.pixel(x, y)) < 100;
    }
    EXPECT_GT(glyphPixels, 20);
    const int top = int(box.top());
    EXPECT_TRUE(dark(image, int(box.center().x()), top) ||
                dark(image, int(box.center().x()), top + 1));

    // The title band grew with the long text; its colour fills it to the row band below,
    // which has its own.
    const QRectF longText = itemNamed(page, "MemoLong")->rect;
    const QRectF row = itemNamed(page, "Plain")->rect;
    EXPECT_GT(longText.height(), 40);
    EXPECT_NEAR(row.top(), 10 * kPxPerMm + 100 + longText.height() - 20, 0.01);
    const int right = int(row.left() + 480);
    EXPECT_TRUE(near(image.pixelColor(right, int(10 * kPxPerMm + 2)), title, 2));
    EXPECT_TRUE(near(image.pixelColor(right, int(row.top() - 2)), title, 2));
    EXPECT_TRUE(near(image.pixelColor(right, int(row.top() + 2)), grey, 2));
    EXPECT_TRUE(near(image.pixelColor(right, int(row.top() + 28)), grey, 2));
    EXPECT_TRUE(near(image.pixelColor(right, int(row.top() + 32)), Qt::white, 2));
    EXPECT_TRUE(near(image.pixelColor(int(row.left() + 495), int(row.top() + 2)), Qt::white, 2));

    // Read and written back: the same attributes, under the names they had.
    const QByteArray saved = SerializeTemplate(tpl);
    EXPECT_EQ(reporttest::XmlContent(QString::fromUtf8(saved)),
              reporttest::XmlContent(DecodeTemplateBytes(Fixture("fills.fr3")).text));
    // A colour set in the designer is written under the name the file uses.
    Template edited = tpl;
    edited.findObject("MemoNew")->fill = QColor(0, 0, 255);
    edited.findObject("MemoOld")->fill = QColor();
    Template back = ParseTemplate(SerializeTemplate(edited)).value();
    EXPECT_EQ(attrOf(back, "MemoNew", "Fill.BackColor"), "16711680");
    EXPECT_EQ(attrOf(back, "MemoNew", "Color"), QString());
    EXPECT_EQ(attrOf(back, "MemoOld", "Color"), "536870911");
    EXPECT_EQ(back.findObject("MemoNew")->fill, QColor(0, 0, 255));
    EXPECT_FALSE(back.findObject("MemoOld")->fill.isValid());
}

// Colours as the designer writes them: BGR integers, the none value, its colour names, and
// system colours (negative), which the engine cannot know and so does not use.
TEST(FillTest, ColourTextsRead) {
    const struct {
        const char* text;
        QColor expected;  // invalid: transparent
    } cases[] = {
        {"65535", QColor(255, 255, 0)},   {"16711680", QColor(0, 0, 255)},
        {"536870911", QColor()},          {"clNone", QColor()},
        {"clWhite", QColor(Qt::white)},   {"clRed", QColor(255, 0, 0)},
        {"$0000FF00", QColor(0, 255, 0)}, {"-16777201", QColor()},
        {"-2147483643", QColor()},        {"abc", QColor()},
        {"16777216", QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ObjectProperty* fill = FindObjectProperty("Color");
        ASSERT_TRUE(fill);
        EXPECT_EQ(fill->parse(QString::fromLatin1(c.text)).value<QColor>(), c.expected);
    }
}

// EAN-13 prints its first digit left of the bars and six digits under each half, EAN-8 four
// and four, UPC-A the outer digits beside the bars; the guard bars reach down between the
// groups.
TEST(BarcodeTest, EanTextStandsInGroupsBetweenLongerGuardBars) {
    const auto texts = [](const BarcodeSymbol& s) {
        QStringList out;
        for (const auto& g : s.textGroups) out << g.text;
        return out;
    };
    const BarcodeSymbol ean13 = EncodeBarcode("bcCodeEAN13", "690123456789");
    EXPECT_EQ(texts(ean13), (QStringList{"6", "901234", "567892"}));
    EXPECT_LT(ean13.textGroups[0].to, 0);
    const BarcodeSymbol ean8 = EncodeBarcode("bcCodeEAN8", "1234567");
    EXPECT_EQ(ean8.text, "12345670");
    EXPECT_EQ(texts(ean8), (QStringList{"1234", "5670"}));
    const BarcodeSymbol upc = EncodeBarcode("bcCodeUPC_A", "03600029145");
    EXPECT_EQ(texts(upc), (QStringList{"0", "36000", "29145", "2"}));
    for (const BarcodeSymbol* s : {&ean13, &ean8}) {
        // Start, centre and end guard: two bars each, at the ends and in the middle.
        ASSERT_EQ(s->guardBars.size(), 6);
        EXPECT_EQ(s->guardBars.first(), 0);
        EXPECT_EQ(s->guardBars.last(), s->bars.size() - 1);
        const QRectF centre = s->bars[s->guardBars[2]];
        EXPECT_NEAR(centre.left(), s->size.width() / 2 - 1.5, 0.01);
    }
    EXPECT_TRUE(EncodeBarcode("bcCode128", "12345").textGroups.isEmpty());

    // On the page: bars from the eighth module, the first digit before them; guard bars
    // reach lower than the data bars, into the line of digits.
    const Template tpl = load("barcodes-gbk.fr3");
    const Dataset main{"frxDsMain",
                       {"DeliveryNO", "CustomerName"},
                       {{QStringLiteral("TX1"), QStringLiteral("甲")}}};
    const PreparedPage page = PrepareReport(tpl, {main}).pages.value(0);
    const PageItem* item = itemNamed(page, "BarEan");
    const QImage image = RenderPageImage(page);
    const QRectF box = item->rect;
    const double lead = -item->barcode.textGroups[0].from;
    const auto runDown = [&](double module) {  // dark pixels from the top of the box
        const int x = int(box.left() + lead + module + 0.5);
        const int top = int(std::ceil(box.top()));
        int y = top;
        while (y < box.bottom() && dark(image, x, y)) ++y;
        return y - top;
    };
    int longestData = 0, shortestGuard = 1000;
    for (int i = 0; i < item->barcode.bars.size(); ++i) {
        const int run = runDown(item->barcode.bars[i].left());
        if (item->barcode.guardBars.contains(i))
            shortestGuard = qMin(shortestGuard, run);
        else
            longestData = qMax(longestData, run);
    }
    EXPECT_GT(longestData, 25);
    EXPECT_GE(shortestGuard, longestData + 4);
    const QRectF beforeBars(box.left(), box.top(), lead, box.height());
    const QRect digit = inkBounds(image, beforeBars);
    EXPECT_TRUE(digit.isValid());
    EXPECT_GE(digit.top(), box.top() + longestData);
    EXPECT_FALSE(dark(image, int(box.left() + lead - 0.5), int(box.top() + 2)));
    EXPECT_TRUE(dark(image, int(box.left() + lead + 0.5), int(box.top() + 2)));
}

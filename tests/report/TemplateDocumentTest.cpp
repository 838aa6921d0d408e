/*
 * Checks the template model and the document that wraps it. Every property in the page, band and
 * object tables must survive SerializeTemplate followed by ParseTemplate. Numbers written with a
 * decimal comma must keep their text. TemplateDocument must keep item ids stable through remove,
 * reinsert, move and paste, emit its signals, and save and load files. Design-time drawing of an
 * object must match the printed drawing. Most tests start from the parsed fixture template
 * returned by reference().
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ReportFixtures.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "report/TemplateDocument.h"
#include "report/TemplateProperties.h"

using namespace report;

namespace {

// A parse failure is recorded by EXPECT_TRUE, but value() is still called on the failed result.
Template reference() {
    auto tpl = ParseTemplate(reporttest::ReferenceTemplateXml(15).toUtf8());
    EXPECT_TRUE(tpl.ok());
    return tpl.value();
}

// A value of the property's type that is not its default.
QVariant otherValue(const PropertyFormat& p) {
    switch (p.type) {
        case PropertyType::Number:
            return p.def.toDouble() + 7.25;
        case PropertyType::Integer:
            return p.def.toInt() + 3;
        case PropertyType::Bool:
            return !p.def.toBool();
        case PropertyType::Text:
            // Mixes non-ASCII characters with a quote, angle brackets and an ampersand, so the
            // writer must escape them for the read-back to match.
            return QStringLiteral("值 \"<&>\"");
        case PropertyType::Color:
            return QColor(1, 2, 3);
        case PropertyType::Enum:
            return int(p.names.size() - 1);
        case PropertyType::Flags:
            return 5;
        case PropertyType::Picture: {
            QImage image(3, 2, QImage::Format_ARGB32);
            image.fill(Qt::red);
            return image;
        }
    }
    // Reached only for a type the switch does not list; it returns an invalid QVariant.
    return {};
}

}  // namespace

// Every property of the table survives a write and a read with a value other than its
// default, for every kind it applies to, and bands and objects made in code come back as the
// kinds they were.
TEST(TemplatePropertiesTest, EveryPropertyRoundTripsThroughTheFile) {
    Template tpl;
    tpl.pages.append(ReportPage{});
    for (const PageProperty& p : PageProperties()) p.set(tpl.pages[0], otherValue(p));
    // Set after the property loop, so it overrides the otherValue given to PaperWidth.
    tpl.pages[0].paperWidth = 150;  // keep the page sane for the reader's other checks
    Band band;
    band.kind = BandKind::Footer;
    for (const BandProperty& p : BandProperties()) p.set(band, otherValue(p));
    // Each kind gets only the properties whose appliesTo accepts it, and each kind becomes one
    // object in the footer band, in this order.
    for (ObjectKind kind :
         {ObjectKind::Memo, ObjectKind::Picture, ObjectKind::Line, ObjectKind::Shape}) {
        ReportObject o;
        o.kind = kind;
        for (const ObjectProperty& p : ObjectProperties()) {
            if (p.appliesTo(kind)) p.set(o, otherValue(p));
        }
        band.objects.append(o);
    }
    tpl.pages[0].bands.append(band);

    const QByteArray xml = SerializeTemplate(tpl);
    EXPECT_TRUE(xml.contains("<TfrxFooter ")) << xml.toStdString();
    // A "< " in the output would mean an element was written without a tag name.
    EXPECT_FALSE(xml.contains("< ")) << xml.toStdString();
    const auto back = ParseTemplate(xml);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    const ReportPage& page = back.value().pages.at(0);
    for (const PageProperty& p : PageProperties()) {
        EXPECT_EQ(p.get(page), p.get(tpl.pages[0])) << p.attr.toStdString();
    }
    ASSERT_EQ(page.bands.size(), 1);
    EXPECT_EQ(page.bands[0].kind, BandKind::Footer);
    for (const BandProperty& p : BandProperties()) {
        EXPECT_EQ(p.get(page.bands[0]), p.get(band)) << p.attr.toStdString();
    }
    ASSERT_EQ(page.bands[0].objects.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const ReportObject& read = page.bands[0].objects[i];
        EXPECT_EQ(read.kind, band.objects[i].kind);
        for (const ObjectProperty& p : ObjectProperties()) {
            if (!p.appliesTo(read.kind)) continue;
            // Pictures are compared by size only; every other property must be equal after the
            // read-back.
            if (p.type == PropertyType::Picture) {
                EXPECT_EQ(p.get(read).value<QImage>().size(), QSize(3, 2));
            } else {
                EXPECT_EQ(p.get(read), p.get(band.objects[i])) << p.attr.toStdString();
            }
        }
    }
}

// Numbers with a decimal comma read as numbers, stay as written when unchanged, and keep
// the comma when changed.
TEST(TemplatePropertiesTest, DecimalCommaReadAndKept) {
    const QByteArray xml =
        R"(<TfrxReport><TfrxReportPage Name="Page1" PaperWidth="215,9" LeftMargin="5,08">
<TfrxMasterData Name="MasterData1" Top="10" Height="13,22834646"><TfrxMemoView Name="M" Left="7,5" Width="100" Height="18,9"/></TfrxMasterData>
</TfrxReportPage></TfrxReport>)";
    auto tpl = ParseTemplate(xml);
    ASSERT_TRUE(tpl.ok());
    const ReportPage& page = tpl.value().pages[0];
    // "215,9" is read as 215.9, and the other comma values likewise.
    EXPECT_DOUBLE_EQ(page.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(page.leftMargin, 5.08);
    EXPECT_DOUBLE_EQ(page.bands[0].height, 13.22834646);
    EXPECT_DOUBLE_EQ(page.bands[0].objects[0].left, 7.5);
    const QByteArray same = SerializeTemplate(tpl.value());
    // Unchanged values are written back with their original text, comma included.
    for (const char* kept : {"PaperWidth=\"215,9\"", "Height=\"13,22834646\"", "Left=\"7,5\""})
        EXPECT_TRUE(same.contains(kept)) << kept;
    Template moved = tpl.value();
    moved.pages[0].bands[0].objects[0].left += 1;
    // Left goes from 7.5 to 8.5 and is written with a comma, as "8,5".
    EXPECT_TRUE(SerializeTemplate(moved).contains("Left=\"8,5\""));
}

TEST(TemplateDocumentTest, IdsAreStableAcrossEdits) {
    TemplateDocument doc(reference());
    QSet<ItemId> ids;
    int count = 0;
    for (ItemId b : doc.bandIds(0)) {
        ids << b;
        ++count;
        for (ItemId o : doc.objectIds(b)) {
            ids << o;
            ++count;
        }
    }
    // The set being as large as the count means no id repeats across bands and objects. Id 0 never
    // appears, and the find functions return it for "not found".
    EXPECT_EQ(ids.size(), count);
    EXPECT_FALSE(ids.contains(0));

    const ItemId memo = doc.findObjectByName("MemoProduct");
    const ItemId master = doc.findBandByName("MasterData1");
    const ItemId footer = doc.findBandByName("Footer1");
    ASSERT_TRUE(memo && master && footer);
    EXPECT_EQ(doc.bandOf(memo), master);

    QSignalSpy removed(&doc, &TemplateDocument::objectRemoved);
    QSignalSpy added(&doc, &TemplateDocument::objectAdded);
    QSignalSpy moved(&doc, &TemplateDocument::objectMoved);
    QSignalSpy changed(&doc, &TemplateDocument::objectChanged);
    QSignalSpy any(&doc, &TemplateDocument::changed);

    // Remove and put back (an undo): the same id at the same place.
    const int index = doc.indexOf(memo);
    ReportObject taken = doc.removeObject(memo);
    EXPECT_EQ(doc.object(memo), nullptr);
    // Reinserting the removed object gives back the same id.
    EXPECT_EQ(doc.insertObject(master, taken, index), memo);
    EXPECT_EQ(doc.indexOf(memo), index);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(added.size(), 1);

    // Moved into another band, it keeps its id.
    ASSERT_TRUE(doc.moveObject(memo, footer));
    EXPECT_EQ(doc.bandOf(memo), footer);
    ASSERT_EQ(moved.size(), 1);
    // The second argument of objectMoved is the band the object left.
    EXPECT_EQ(moved[0][1].value<ItemId>(), master);
    EXPECT_EQ(added.size(), 1);  // a move is not reported as add and remove

    ASSERT_TRUE(doc.setObjectProperty(memo, "Left", 50.0));
    EXPECT_DOUBLE_EQ(doc.object(memo)->left, 50);
    EXPECT_EQ(changed.size(), 1);
    // "Diagonal" does not apply to a memo, so the call fails and emits nothing. The count of 5
    // below is remove, insert, move, one property change and the paste.
    EXPECT_FALSE(doc.setObjectProperty(memo, "Diagonal", true));  // not a memo's

    // A pasted copy gets an id and name of its own.
    ReportObject copy = *doc.object(memo);
    // The reference template has no "Memo1", so uniqueName returns that name, as the assertion
    // below shows.
    copy.name = doc.uniqueName("Memo");
    const ItemId pasted = doc.insertObject(footer, copy);
    EXPECT_NE(pasted, memo);
    EXPECT_EQ(copy.name, "Memo1");
    EXPECT_EQ(any.size(), 5);

    // Band values change without touching its objects.
    Band values = *doc.band(footer);
    values.height = 77;
    // Objects are cleared only in the copy; setBand keeps the document's own objects. The footer
    // still holds 3: its own object, the moved memo and the pasted copy.
    values.objects.clear();
    ASSERT_TRUE(doc.setBand(footer, values));
    EXPECT_DOUBLE_EQ(doc.band(footer)->height, 77);
    EXPECT_EQ(doc.objectIds(footer).size(), 3);

    const QByteArray xml = SerializeTemplate(doc.model());
    EXPECT_TRUE(xml.contains("Name=\"Memo1\""));
    const auto back = ParseTemplate(xml);
    ASSERT_TRUE(back.ok());
    // A second serialize of the parsed output must give identical bytes.
    EXPECT_EQ(SerializeTemplate(back.value()), xml);
}

TEST(TemplateDocumentTest, BandsAddedAndRemovedAndSaved) {
    TemplateDocument doc(reference());
    QTemporaryDir dir;
    const QString path = dir.filePath("t.fr3");
    Band summary;
    summary.kind = BandKind::ReportSummary;
    summary.name = doc.uniqueName("ReportSummary");
    summary.top = 400;
    summary.height = 30;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.width = 100;
    summary.objects.append(line);
    QSignalSpy bandAdded(&doc, &TemplateDocument::bandAdded);
    // The new band gets a nonzero id, and so does the line object it carries.
    const ItemId id = doc.insertBand(0, summary);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(bandAdded.size(), 1);
    EXPECT_NE(doc.objectIds(id).value(0), 0u);
    ASSERT_TRUE(doc.setPageProperty(0, "LeftMargin", 12.5));
    ASSERT_TRUE(doc.save(path).ok());

    // A default-constructed document; a successful load emits reset once.
    TemplateDocument reread;
    QSignalSpy reset(&reread, &TemplateDocument::reset);
    ASSERT_TRUE(reread.load(path).ok());
    EXPECT_EQ(reset.size(), 1);
    // The name given by uniqueName("ReportSummary") is found again after the save and load.
    const ItemId again = reread.findBandByName("ReportSummary1");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(reread.band(again)->kind, BandKind::ReportSummary);
    EXPECT_EQ(reread.object(reread.objectIds(again).value(0))->kind, ObjectKind::Line);
    EXPECT_DOUBLE_EQ(reread.model().pages[0].leftMargin, 12.5);

    const Band removed = reread.removeBand(again);
    EXPECT_EQ(removed.name, "ReportSummary1");
    EXPECT_EQ(reread.band(again), nullptr);
    // A failed load leaves filePath at the last file that was loaded.
    EXPECT_FALSE(reread.load(dir.filePath("missing.fr3")).ok());
    EXPECT_EQ(reread.filePath(), path);
}

// The designer draws an object with the same code that prints it: a memo without
// expressions drawn from the template looks as the printed page.
TEST(TemplateDocumentTest, DesignItemsDrawAsPrinted) {
    const Template tpl = reference();
    const PreparedReport printed = PrepareReport(tpl, {reporttest::DetailRows(1)});
    ASSERT_FALSE(printed.pages.isEmpty());
    const Band* header = tpl.findBand("PageHeader1");
    ASSERT_TRUE(header);
    // The object's index in the band is assumed here and checked by the name assertion.
    const ReportObject& head = header->objects[2];
    ASSERT_EQ(head.name, "MemoHead");
    const QList<const PageItem*> found = printed.pages[0].itemsWithText(head.text);
    ASSERT_EQ(found.size(), 1);

    // The origin is the printed rectangle's corner minus the object's offset in its band, which is
    // where the band sits on the page. ItemForObject at that origin must give the same rectangle.
    const QPointF origin = found[0]->rect.topLeft() - QPointF(head.left, head.top);
    const PageItem design = ItemForObject(head, origin);
    EXPECT_EQ(design.rect, found[0]->rect);

    const auto draw = [&](const PageItem& item) {
        // Both drawings use a white image the size of the printed page, so equal images mean equal
        // pixels.
        QImage image(printed.pages[0].sizePx().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        DrawPageItem(p, item);
        return image;
    };
    EXPECT_EQ(draw(design), draw(*found[0]));
    // A field prints as its expression at design time.
    const ReportObject& field = tpl.findBand("MasterData1")->objects[1];
    // At design time the expression is shown as written, not evaluated.
    EXPECT_EQ(ItemForObject(field).text, "[frxDsDetail.\"Product\"]");
}

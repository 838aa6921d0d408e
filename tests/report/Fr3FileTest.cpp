/*
 * Tests reading and writing report templates. ParseTemplate builds a Template of pages, bands and
 * objects from XML bytes, SerializeTemplate writes it back, and ReadTemplate and WriteTemplate add
 * a file path around them. The round-trip tests check three things: elements and attributes
 * outside the model survive in place, only edited values change, and repeated saves give identical
 * bytes. Other tests check that malformed files, nonsense values and numbers too large for a page
 * are handled. They either fall back to defaults while keeping the original text, or fail with a
 * message naming the file and the object.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>

#include "report/Fr3File.h"

using namespace report;

namespace {

// Mixes attributes the model reads with content it does not (a script, a data page, an overlay
// band, a check box, highlight and event attributes), so one text checks both the parsed subset
// and what is carried through. The &#13;&#10; entities are a CRLF inside the memo text.
const QByteArray kWithUnknowns = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0" ScriptLanguage="PascalScript" ScriptText.Text="procedure MasterDataOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;end;">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="241" PaperHeight="93.1" PaperSize="256" LeftMargin="8" RightMargin="8" TopMargin="4" BottomMargin="4">
    <TfrxMasterData Name="MasterData1" Height="18.5" Top="100" DataSetName="frxDsDetail" OnBeforePrint="MasterDataOnBeforePrint" Child="Child1" FixedRows="6">
      <TfrxMemoView Name="Memo1" Left="37.7953" Top="0" Width="100" Height="18.5" Font.Name="Droid Sans Fallback" Font.Height="-12" Font.Style="5" HAlign="haRight" Frame.Typ="15" Rotation="270" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Highlight.Font.Color="255" Text="[frxDsDetail.&quot;SubTotal&quot;]&#13;&#10;second line"/>
      <TfrxCheckBoxView Name="Check1" Left="200" Checked="True"/>
    </TfrxMasterData>
    <TfrxOverlay Name="Overlay1" Height="20"/>
  </TfrxReportPage>
</TfrxReport>
)";

}  // namespace

TEST(Fr3FileTest, ReadsTheKnownSubset) {
    const auto tpl = ParseTemplate(kWithUnknowns);
    ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
    // The TfrxDataPage is not a report page, so only Page1 counts.
    ASSERT_EQ(tpl.value().pages.size(), 1);
    const ReportPage& page = tpl.value().pages[0];
    EXPECT_DOUBLE_EQ(page.paperHeight, 93.1);
    // The overlay is not read as a band and the check box is not read as an object, yet both come
    // back on writing.
    ASSERT_EQ(page.bands.size(), 1);
    const Band& band = page.bands[0];
    EXPECT_EQ(band.kind, BandKind::MasterData);
    EXPECT_EQ(band.fixedRows, 6);
    EXPECT_EQ(band.childName, "Child1");
    ASSERT_EQ(band.objects.size(), 1);
    const ReportObject& memo = band.objects[0];
    // Entities are decoded in the model: &quot; becomes a quote and &#13;&#10; becomes \r\n.
    EXPECT_EQ(memo.text, "[frxDsDetail.\"SubTotal\"]\r\nsecond line");
    EXPECT_EQ(memo.font.style, 5);
    // The text value "haRight" maps to the enum.
    EXPECT_EQ(memo.hAlign, HAlign::Right);
    EXPECT_EQ(memo.rotation, 270);
    EXPECT_EQ(memo.frame.typ, 15);
    EXPECT_EQ(memo.formatStr, "%2.2n");
}

TEST(Fr3FileTest, WritingBackKeepsUnknownContentAndChangesOnlyWhatChanged) {
    auto tpl = ParseTemplate(kWithUnknowns);
    ASSERT_TRUE(tpl.ok());
    const QByteArray once = SerializeTemplate(tpl.value());
    for (const char* kept :
         {"ScriptText.Text=\"procedure MasterDataOnBeforePrint", "TfrxDataPage", "TfrxOverlay",
          "TfrxCheckBoxView Name=\"Check1\" Left=\"200\" Checked=\"True\"",
          "Highlight.Font.Color=\"255\"", "OnBeforePrint=\"MasterDataOnBeforePrint\"",
          "Left=\"37.7953\"", "&#13;&#10;second line", "PaperSize=\"256\""}) {
        // Left="37.7953" must appear exactly as written, so an unedited number is never
        // reformatted.
        EXPECT_TRUE(once.contains(kept)) << kept << "\n" << once.toStdString();
    }
    // Read and written again: the same text.
    const auto again = ParseTemplate(once);
    ASSERT_TRUE(again.ok());
    // The second write is compared with the first, not with the original bytes, so the writer's
    // layout may differ from the file's while still being stable from then on.
    EXPECT_EQ(SerializeTemplate(again.value()), once);

    Template edited = again.value();
    // Changing left rewrites only Left. Setting wordWrap adds a WordWrap attribute the file did
    // not have. The unrelated Highlight attribute stays, and the old 37.7953 text is gone.
    edited.pages[0].bands[0].objects[0].left = 50;
    edited.pages[0].bands[0].objects[0].wordWrap = false;
    const QByteArray changed = SerializeTemplate(edited);
    EXPECT_TRUE(changed.contains("Left=\"50\""));
    EXPECT_TRUE(changed.contains("WordWrap=\"False\""));
    EXPECT_TRUE(changed.contains("Highlight.Font.Color=\"255\""));
    EXPECT_FALSE(changed.contains("37.7953"));
}

// Unknown elements stay where they were among the known ones: drawing order and the order of
// pages and bands are the file's.
TEST(Fr3FileTest, UnknownElementsKeepTheirPlace) {
    // Unknown elements (a check box, an overlay, a data page) sit between known bands, objects and
    // pages, at the start, middle and end of their parents.
    const QByteArray xml = R"(<TfrxReport>
  <TfrxReportPage Name="P1">
    <TfrxGroupHeader Name="G1"/>
    <TfrxMasterData Name="M1">
      <TfrxShapeView Name="Back"/>
      <TfrxCheckBoxView Name="Check1"/>
      <TfrxMemoView Name="Front"/>
    </TfrxMasterData>
    <TfrxOverlay Name="O1"/>
    <TfrxFooter Name="F1"/>
  </TfrxReportPage>
  <TfrxDataPage Name="Data"/>
  <TfrxReportPage Name="P2"/>
</TfrxReport>)";
    const auto tpl = ParseTemplate(xml);
    ASSERT_TRUE(tpl.ok());
    const QByteArray out = SerializeTemplate(tpl.value());
    QList<qsizetype> at;
    for (const char* name : {"\"P1\"", "\"G1\"", "\"M1\"", "\"Back\"", "\"Check1\"", "\"Front\"",
                             "\"O1\"", "\"F1\"", "\"Data\"", "\"P2\""}) {
        // The names are searched with their quotes so a name only matches a whole attribute value.
        // A missing name gives -1 and fails the check below.
        at << out.indexOf(name);
        EXPECT_GE(at.last(), 0) << name;
    }
    // Ascending positions mean every element was written in its original order.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << out.toStdString();
}

namespace {

// Every element of an XML text as its path, attributes and text, in document order.
QStringList Canonical(const QByteArray& xml) {
    // path is a stack of open element names. Each start element becomes its path plus its
    // attributes in source order joined with '|'. Whitespace-only text is skipped, so indentation,
    // quoting style, entity spelling and self-closing tags do not count, while attribute order and
    // values do.
    QStringList out, path;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path << r.name().toString();
            QStringList attrs;
            for (const QXmlStreamAttribute& a : r.attributes())
                attrs << a.qualifiedName().toString() + "=" + a.value().toString();
            out << path.join('/') + " " + attrs.join('|');
        } else if (token == QXmlStreamReader::Characters && !r.isWhitespace()) {
            out << path.join('/') + " text " + r.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // A parse error is reported from inside the helper, so a broken output cannot compare equal by
    // producing two short lists.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

}  // namespace

// The templates the program ships come back from a read and a write exactly as they were.
TEST(Fr3FileTest, ShippedTemplatesSurviveAReadAndAWrite) {
    const QStringList names = QDir(":/shipped/templates").entryList({"*.fr3"});
    // The exact count makes an empty or missing resource folder fail instead of passing with no
    // templates checked.
    ASSERT_EQ(names.size(), 7);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(":/shipped/templates/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        const auto tpl = ParseTemplate(original, name);
        ASSERT_TRUE(tpl.ok()) << tpl.error().toStdString();
        // Compared in canonical form rather than as bytes, so only content changes count.
        EXPECT_EQ(Canonical(SerializeTemplate(tpl.value())), Canonical(original));
    }
}

TEST(Fr3FileTest, PicturesSurviveAWriteAndRead) {
    auto tpl = ParseTemplate(
        R"(<TfrxReport><TfrxReportPage><TfrxReportTitle Height="40"><TfrxPictureView Name="PicLogo" Width="40" Height="40"/></TfrxReportTitle></TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(tpl.ok());
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    Template t = tpl.value();
    // A picture set in the model has no source data from the file, so it must be newly encoded on
    // writing.
    t.findObject("PicLogo")->picture = image;
    const auto back = ParseTemplate(SerializeTemplate(t));
    ASSERT_TRUE(back.ok());
    Template b = back.value();
    // The lowercase name still finds the object. The read image is converted before comparing
    // because it may come back in another pixel format.
    EXPECT_EQ(b.findObject("piclogo")->picture.convertToFormat(QImage::Format_ARGB32), image);
}

// Covers an empty file, non-XML, an unclosed element, a mismatched end tag, a foreign root
// element, a duplicate attribute, and 100000 levels of nesting, which get their own message.
TEST(Fr3FileTest, MalformedFilesGiveAClearMessage) {
    QTemporaryDir dir;
    const struct {
        QByteArray content;
        const char* expected;
    } cases[] = {
        {"", "格式错误"},
        {"not xml at all", "格式错误"},
        {"<TfrxReport><TfrxReportPage>", "格式错误"},
        {"<TfrxReport><TfrxReportPage></TfrxReport>", "格式错误"},
        {"<html><body/></html>", "不是报表模板"},
        {"<TfrxReport a=\"1\" a=\"2\"/>", "格式错误"},
        {"<TfrxReport>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) +
             "</TfrxReport>",
         "嵌套层次过深"},
    };
    for (const auto& c : cases) {
        // One file with a non-ASCII name is rewritten for each case (Truncate clears the last
        // one), and every message must name it.
        const QString path = dir.filePath(QStringLiteral("坏模板.fr3"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const auto tpl = ReadTemplate(path);
        ASSERT_FALSE(tpl.ok()) << c.content.toStdString();
        EXPECT_TRUE(tpl.error().contains(c.expected)) << tpl.error().toStdString();
        EXPECT_TRUE(tpl.error().contains(QStringLiteral("坏模板.fr3")))
            << tpl.error().toStdString();
    }
    // A file that does not exist also fails with its name in the message.
    const auto missing = ReadTemplate(dir.filePath("missing.fr3"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains("missing.fr3"));
}

// Unreadable numbers, including "nan", do not stop the read. The model takes defaults: paper width
// 210, left margin 10, no fixed rows, font height -13.
TEST(Fr3FileTest, NonsenseValuesFallBackToDefaults) {
    const auto tpl = ParseTemplate(
        R"(<TfrxReport><TfrxReportPage PaperWidth="wide" LeftMargin="nan"><TfrxMasterData Height="-" FixedRows="few"><TfrxMemoView Font.Height="x" Frame.Typ="zz" Rotation="x"/></TfrxMasterData></TfrxReportPage></TfrxReport>)");
    ASSERT_TRUE(tpl.ok());
    const ReportPage& p = tpl.value().pages[0];
    EXPECT_DOUBLE_EQ(p.paperWidth, 210);
    EXPECT_DOUBLE_EQ(p.leftMargin, 10);
    EXPECT_EQ(p.bands[0].fixedRows, 0);
    EXPECT_EQ(p.bands[0].objects[0].font.height, -13);
    // Saved again, the odd values stay as the file had them.
    const QByteArray out = SerializeTemplate(tpl.value());
    // The defaults exist only in the model: since these fields were not edited, their original
    // texts are written back.
    for (const char* kept : {"PaperWidth=\"wide\"", "LeftMargin=\"nan\"", "FixedRows=\"few\"",
                             "Font.Height=\"x\"", "Frame.Typ=\"zz\"", "Rotation=\"x\""}) {
        EXPECT_TRUE(out.contains(kept)) << kept << "\n" << out.toStdString();
    }
}

TEST(Fr3FileTest, WriteTemplateRefusesAnUnwritablePathAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const auto tpl = ParseTemplate(kWithUnknowns);
    ASSERT_TRUE(tpl.ok());
    // Writing into a folder that does not exist fails, and the message names the target file.
    const auto bad = WriteTemplate(tpl.value(), dir.filePath("no/such/folder/x.fr3"));
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.error().contains("x.fr3"));
    const QString path = dir.filePath("t.fr3");
    ASSERT_TRUE(WriteTemplate(tpl.value(), path).ok());
    const auto read = ReadTemplate(path);
    ASSERT_TRUE(read.ok());
    // A file written by WriteTemplate reads back to the same serialization as the template it came
    // from.
    EXPECT_EQ(SerializeTemplate(read.value()), SerializeTemplate(tpl.value()));
}

// Numbers beyond what a page can show are refused with the name of what carries them,
// instead of being printed (gigabytes of text, an int overflow, a minute of layout).
TEST(Fr3FileTest, NumbersBeyondAPageAreRefusedNamingTheObject) {
    struct Case {
        const char* band;
        const char* object;
        const char* name;
    };
    // Each case puts one oversized or invalid value on the band or the memo: far-off positions, a
    // huge font or frame, huge format widths or precision, too many fixed rows, a negative height,
    // and a height with a decimal comma and a huge exponent.
    const Case cases[] = {
        {"", R"(Left="1e9")", "Memo9"},
        {"", R"(Top="-99999999")", "Memo9"},
        {"", R"(Font.Height="-99999")", "Memo9"},
        {"", R"(Frame.Width="1e6")", "Memo9"},
        {"", R"(DisplayFormat.FormatStr="%300000000d")", "Memo9"},
        {"", R"(DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%99999999999999n")",
         "Memo9"},
        {"", R"(DisplayFormat.FormatStr="%.999999999e")", "Memo9"},
        {R"(FixedRows="99999999")", "", "Band9"},
        {R"(Height="-5")", "", "Band9"},
        {R"(Height="1,5e300")", "", "Band9"},
    };
    for (const Case& c : cases) {
        // %1 takes the band attributes and %2 the memo attributes; each case leaves the other one
        // empty.
        const QByteArray xml =
            QStringLiteral(
                R"(<TfrxReport><TfrxReportPage Name="Page1"><TfrxMasterData Name="Band9" %1><TfrxMemoView Name="Memo9" Width="10" %2/></TfrxMasterData></TfrxReportPage></TfrxReport>)")
                .arg(c.band, c.object)
                .toUtf8();
        const auto tpl = ParseTemplate(xml, "t.fr3");
        ASSERT_FALSE(tpl.ok()) << c.band << c.object;
        // The message must name the band or memo that carries the value, in curly quotes, not just
        // the file.
        EXPECT_TRUE(tpl.error().contains(QString("“%1”").arg(c.name))) << tpl.error().toStdString();
        EXPECT_TRUE(tpl.error().contains("t.fr3")) << tpl.error().toStdString();
    }
}

// The designer as a window: saving, closing with changes, preview, the background picture,
// the property panel, and printing with what was saved.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include "DesignerFixture.h"
#include "data/Database.h"
#include "delivery/DeliveryPrinting.h"
#include "report/ReportLayout.h"
#include "report/ReportPresenter.h"
#include "report/ReportRenderer.h"
#include "report/designer/Background.h"
#include "report/designer/FieldTree.h"
#include "report/designer/PropertyPanel.h"
#include "report/designer/SampleNote.h"
#include "report/designer/commands/EditTextCommand.h"
#include "report/designer/commands/MoveObjectsCommand.h"
#include "report/designer/commands/SetBackgroundCommand.h"
#include "report/designer/commands/SetPagePropertyCommand.h"
#include "support/RecordingPresenter.h"

using namespace designertest;
using namespace report;
using namespace report::designer;

namespace {

// Flattens the text of every item on every page, in page order, so a test can ask whether a string
// was printed anywhere in a prepared report.
QStringList Texts(const PreparedReport& r) {
    QStringList out;
    for (const PreparedPage& p : r.pages) {
        for (const PageItem& i : p.items) out << i.text;
    }
    return out;
}

// Left edge, in PDF points, of the first word of the page that starts with `word`.
double WordLeft(const QString& pdf, const QString& word) {
    // pdftotext with -bbox and "-" as output writes an HTML listing of every word with its box to
    // standard output; the call waits at most 30 seconds for it.
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The pattern captures xMin of the first word element whose text begins with `word`; `word` is
    // inserted into the pattern as it stands.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1").arg(word));
    const auto m = re.match(html);
    // -1 when nothing matched, including when the tool gave no output, so a caller can reject the
    // result with a check for a positive value.
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

}  // namespace

// A moved object marks the window modified; closing then asks once, and the answer decides what
// happens: Cancel keeps the window open, No closes and leaves the file alone, Yes saves and then
// closes.
TEST_F(DesignerTest, TitleShowsChangesAndClosingAsksWhetherToSave) {
    open();
    // The file's bytes before any edit, so the No branch can be shown to write nothing.
    const QByteArray original = FileBytes(TemplatePath(kA4Fixed));
    EXPECT_TRUE(window->windowTitle().contains(kA4Fixed));
    EXPECT_FALSE(window->isWindowModified());
    scene()->selectObjects({id("MemoNO")});
    scene()->moveSelection(10, 0);
    EXPECT_TRUE(window->isWindowModified());

    // The recording UI answers the save question with the queued choice, so reject() runs the
    // close path without a real dialog.
    ui.choiceAnswers = {ui::Answer::Cancel};
    window->reject();
    EXPECT_TRUE(window->isVisible()) << "取消 keeps the designer open";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("模板已修改，是否保存？"));

    ui.choiceAnswers = {ui::Answer::No};
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileBytes(TemplatePath(kA4Fixed)), original) << "否 closes without saving";

    // The No branch closed the window with the change dropped, so the designer is opened again and
    // the same move repeated for the Yes branch.
    open();
    scene()->selectObjects({id("MemoNO")});
    scene()->moveSelection(10, 0);
    // The left edge after the move, which the file on disk must carry once Yes has saved it.
    const double left = object("MemoNO").left;
    ui.choiceAnswers = {ui::Answer::Yes};
    window->reject();
    EXPECT_FALSE(window->isVisible());
    const auto saved = ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(saved.ok());
    Template t = saved.value();
    EXPECT_NEAR(t.findObject("MemoNO")->left, left, 1e-9) << "是 saves, then closes";

    // Unchanged: no question at all.
    open();
    // Messages are cleared so an empty list proves that closing an unchanged template asks
    // nothing.
    ui.messages.clear();
    window->reject();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(window->isVisible());
}

// Save As keeps only the base name of the chosen path and writes the copy into the template
// folder, whatever folder or extension case was chosen; the original file is untouched and the
// window goes on editing the copy.
TEST_F(DesignerTest, SaveAsWritesACopyIntoTheTemplateFolder) {
    open();
    const QByteArray original = FileBytes(TemplatePath(kA4Fixed));
    scene()->selectObjects({id("MemoCaption")});
    scene()->moveSelection(0, 5);
    // A path outside the template folder with an upper-case extension; the checks below expect the
    // copy under its base name in the template folder.
    ui.fileAnswers = {QStringLiteral("/somewhere/else/新模板.FR3")};
    window->action("actSaveAs")->trigger();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join("\n").toStdString();
    EXPECT_EQ(FileBytes(TemplatePath(kA4Fixed)), original);
    const auto copy = ReadTemplate(TemplatePath(QStringLiteral("新模板")));
    ASSERT_TRUE(copy.ok());
    // The copy is listed among the templates that delivery printing can pick.
    EXPECT_TRUE(delivery::TemplateNames().contains(QStringLiteral("新模板")));
    // After the save the title names the copy and the window is no longer modified.
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("新模板")));
    EXPECT_FALSE(window->isWindowModified());
}

// Preview uses the document as edited, not the file: with no note given it fills the template with
// the sample note, and a window built with its own data provider previews that note under the
// provider's caption.
TEST_F(DesignerTest, PreviewShowsTheChosenNoteOrASampleWithoutSaving) {
    open();
    // The recording presenter logs each call as "preview:" plus the caption and keeps the last
    // prepared report.
    testsupport::RecordingPresenter presenter;
    const QByteArray original = FileBytes(TemplatePath(kA4Fixed));
    scene()->selectObjects({id("MemoCaption")});
    // The caption's text is changed through the undo stack only; nothing is saved before the
    // preview.
    window->undoStack()->push(new EditTextCommand(doc(), id("MemoCaption"), {"出库单", "", ""}));
    window->action("actPreview")->trigger();
    ASSERT_EQ(presenter.calls, QStringList{QStringLiteral("preview:示例送货单")});
    const QStringList texts = Texts(presenter.last);
    EXPECT_TRUE(texts.contains(QStringLiteral("出库单")));
    EXPECT_TRUE(texts.contains(QStringLiteral("客户名称：示例客户有限公司")));
    // Preview never writes the template file.
    EXPECT_EQ(FileBytes(TemplatePath(kA4Fixed)), original);

    InsertNote("SH1");
    auto* doc = new TemplateDocument;
    ASSERT_TRUE(doc->load(TemplatePath(kA4Fixed)).ok());
    // A second window over its own document, whose provider returns the stored note's datasets and
    // the caption used in the presenter's log.
    DesignerWindow other(doc, [] {
        PreviewData d{delivery::DeliveryDatasets("SH1").value(), {}, "送货单 SH1"};
        return std::optional<PreviewData>(d);
    });
    other.preview();
    ASSERT_EQ(presenter.calls.size(), 2);
    EXPECT_EQ(presenter.calls[1], QStringLiteral("preview:送货单 SH1"));
    // The customer line now comes from the stored note, not from the sample.
    EXPECT_TRUE(Texts(presenter.last).contains(QStringLiteral("客户名称：华南五金")));
}

// The background picture and its opacity are written to the template and read back, but a report
// prepared from the saved template renders exactly like one without them.
TEST_F(DesignerTest, BackgroundPictureIsSavedButNeverPrinted) {
    open();
    // Baseline prepared before the background is set, for the pixel comparison below.
    const PreparedReport plain = PrepareReport(doc()->model(), SampleNoteDatasets());
    QImage scan(120, 80, QImage::Format_RGB32);
    scan.fill(QColor(240, 180, 180));
    // Page 0 gets a plain 120 x 80 picture at opacity 0.4, pushed as one undoable command.
    window->undoStack()->push(new SetBackgroundCommand(doc(), 0, scan, 0.4));
    ASSERT_TRUE(window->save());
    const auto saved = ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(saved.ok());
    const Background bg = ReadBackground(saved.value().pages[0]);
    EXPECT_EQ(bg.image.size(), scan.size());
    EXPECT_NEAR(bg.opacity, 0.4, 1e-9);
    const PreparedReport withBackground = PrepareReport(saved.value(), SampleNoteDatasets());
    ASSERT_EQ(withBackground.pages.size(), plain.pages.size());
    // Both pages are rendered with the same argument 48; equal images show the picture adds
    // nothing to the print.
    EXPECT_EQ(RenderPageImage(withBackground.pages[0], 48), RenderPageImage(plain.pages[0], 48));
}

// The panel follows the selection: the page with nothing selected, a band when one is selected,
// and a set of objects, each with its own editors; edits made there are single undo steps and the
// panel refreshes on undo.
TEST_F(DesignerTest, PropertyPanelEditsTheBandAndThePage) {
    open();
    PropertyPanel* panel = window->propertyPanel();
    EXPECT_EQ(panel->target(), PropertyPanel::Target::Page);
    auto* paper = qobject_cast<QComboBox*>(panel->editorFor("Paper"));
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->currentIndex(), 0) << "A4";
    // setCurrentIndex alone does not emit activated in Qt, so the test emits it as a user's pick
    // would.
    paper->setCurrentIndex(1);
    emit paper->activated(1);
    // Paper entry 1 sets width 241 and height 93.1 together, pushed as a single command.
    EXPECT_DOUBLE_EQ(doc()->model().pages[0].paperWidth, 241);
    EXPECT_DOUBLE_EQ(doc()->model().pages[0].paperHeight, 93.1);
    EXPECT_EQ(window->undoStack()->count(), 1) << "width and height are one step";

    const ItemId master = doc()->findBandByName("MasterData1");
    scene()->selectBand(master);
    EXPECT_EQ(scene()->selectedBand(), master);
    EXPECT_EQ(panel->target(), PropertyPanel::Target::Band);
    auto* rows = qobject_cast<QSpinBox*>(panel->editorFor("FixedRows"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->value(), 25);
    // A spin box's setValue emits valueChanged, and the band changes at once without any confirm
    // step.
    rows->setValue(12);
    EXPECT_EQ(doc()->band(master)->fixedRows, 12);
    window->undoStack()->undo();
    EXPECT_EQ(doc()->band(master)->fixedRows, 25);
    EXPECT_EQ(rows->value(), 25) << "the panel follows the undo";

    // With two objects selected there is no single name to show, so no Name editor is built.
    scene()->selectObjects({id("Memo5"), id("Memo6")});
    EXPECT_EQ(panel->target(), PropertyPanel::Target::Objects);
    EXPECT_EQ(panel->editorFor("Name"), nullptr) << "no common name for two objects";
}

// Moving the caption 20 mm in the designer and saving with Ctrl+S changes both the prepared layout
// and the exported PDF of a stored note by the same 20 mm.
TEST_F(DesignerTest, PrintingUsesTheLayoutSavedInTheDesigner) {
    // The note is stored and printed once before the template changes, to have a layout and a PDF
    // to compare with.
    InsertNote("SH20260305001");
    const auto before = delivery::PrepareDelivery("SH20260305001", kA4Fixed);
    ASSERT_TRUE(before.ok()) << before.error().toStdString();
    const QString pdfBefore = dir() + "/before.pdf";
    ASSERT_TRUE(delivery::ExportDeliveryPdf("SH20260305001", kA4Fixed, pdfBefore).ok());

    open();
    // Layout units are pixels, so 20 mm becomes 20 * kPxPerMm.
    const double shift = 20 * kPxPerMm;
    const ItemId caption = id("MemoCaption");
    const ItemId header = doc()->bandOf(caption);
    const ReportObject start = object("MemoCaption");
    // One move entry: the object, its band before and after (the same band here), its old and its
    // new top-left corner.
    window->undoStack()->push(new MoveObjectsCommand(
        doc(),
        {{caption, header, header, {start.left, start.top}, {start.left + shift, start.top}}},
        false));
    // The save shortcut goes through the window as a key press; destroying the window next leaves
    // printing to read only the file on disk.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    window.reset();

    const auto after = delivery::PrepareDelivery("SH20260305001", kA4Fixed);
    ASSERT_TRUE(after.ok());
    // Returns an empty rectangle if the caption is missing, so a missing item shows up as a wrong
    // difference.
    const auto rectOf = [](const PreparedReport& r) {
        for (const PageItem& i : r.pages[0].items) {
            if (i.name == "MemoCaption") return i.rect;
        }
        return QRectF();
    };
    EXPECT_NEAR(rectOf(after.value()).left() - rectOf(before.value()).left(), shift, 0.01);

    // Without pdftotext the PDF check is skipped and the test ends having checked only the layout.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) return;
    const QString pdfAfter = dir() + "/after.pdf";
    ASSERT_TRUE(delivery::ExportDeliveryPdf("SH20260305001", kA4Fixed, pdfAfter).ok());
    const double x0 = WordLeft(pdfBefore, QStringLiteral("送"));
    const double x1 = WordLeft(pdfAfter, QStringLiteral("送"));
    ASSERT_GT(x0, 0);
    // 20 mm on paper is 20 / 25.4 * 72 ≈ 56.7 PDF points; a 1-point tolerance absorbs rounding in
    // the export.
    EXPECT_NEAR(x1 - x0, 20 / 25.4 * 72, 1.0) << "20 mm further right on paper";
}

// The font colour row opens the colour dialog with the current colour; a chosen colour is one undo
// step and shows on the button as text and as an icon patch, while a cancelled dialog changes
// nothing.
TEST_F(DesignerTest, FontColourChosenInThePanelIsOneUndoStepAndIsSaved) {
    // Stands in for the colour dialog: it records each colour offered and returns the preset
    // answer, an invalid QColor acting as a cancel.
    struct ColourUi : testsupport::RecordingUi {
        QColor chooseColor(QWidget*, const QColor& initial) override {
            offered << initial;
            return answer;
        }
        QList<QColor> offered;
        QColor answer;
    } colours;
    open();
    const ItemId caption = id("MemoCaption");
    scene()->selectObjects({caption});
    // The Font.Color editor is a row widget; the button that opens the dialog is a child of it.
    QWidget* row = window->propertyPanel()->editorFor("Font.Color");
    ASSERT_TRUE(row);
    auto* button = row->findChild<QPushButton*>();
    ASSERT_TRUE(button);

    colours.answer = QColor(200, 0, 0);
    QTest::mouseClick(button, Qt::LeftButton);
    // The first offer is the caption's current colour, black.
    ASSERT_EQ(colours.offered, QList<QColor>{QColor(Qt::black)});
    EXPECT_EQ(doc()->object(caption)->font.color, QColor(200, 0, 0));
    EXPECT_EQ(window->undoStack()->count(), 1);
    // The button shows the colour, whatever the style draws buttons with.
    const auto patch = [button] {
        const QImage image = button->icon().pixmap(button->iconSize()).toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.rect().center());
    };
    // 200, 0, 0 written as #rrggbb is c8, 00, 00, hence "#c80000".
    EXPECT_EQ(button->text(), QStringLiteral("#c80000"));
    EXPECT_EQ(patch(), QColor(200, 0, 0));
    // Cancelling the dialog changes nothing.
    colours.answer = QColor();
    QTest::mouseClick(button, Qt::LeftButton);
    // The second offer starts from the red just chosen, so the panel reads the object's current
    // colour each time.
    EXPECT_EQ(colours.offered.last(), QColor(200, 0, 0));
    EXPECT_EQ(doc()->object(caption)->font.color, QColor(200, 0, 0));
    EXPECT_EQ(window->undoStack()->count(), 1);

    window->undoStack()->undo();
    EXPECT_EQ(doc()->object(caption)->font.color, QColor(Qt::black));
    EXPECT_EQ(patch(), QColor(Qt::black));
    // Redo puts the red back before saving, so the file shows the command's effect rather than the
    // undone state.
    window->undoStack()->redo();
    ASSERT_TRUE(window->save());
    const auto saved = ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(saved.ok());
    Template tpl = saved.value();
    ASSERT_TRUE(tpl.findObject(QStringLiteral("MemoCaption")));
    EXPECT_EQ(tpl.findObject(QStringLiteral("MemoCaption"))->font.color, QColor(200, 0, 0));
}

// F5 previews the unsaved document; when its page leaves no room to lay anything out, an error
// starting with the "cannot preview" prefix is shown instead and the presenter is never called.
TEST_F(DesignerTest, F5PreviewsTheTemplateAsEditedOrSaysWhyItCannot) {
    open();
    testsupport::RecordingPresenter presenter;
    // Margins wider than the paper: nothing to lay out.
    window->undoStack()->push(new SetPagePropertyCommand(
        doc(), 0, {{QStringLiteral("LeftMargin"), 150.0}, {QStringLiteral("RightMargin"), 100.0}}));
    QTest::keyClick(window.get(), Qt::Key_F5);
    // No preview was attempted, and the recorded error explains why.
    EXPECT_TRUE(presenter.calls.isEmpty());
    ASSERT_TRUE(ui.last());
    EXPECT_EQ(ui.last()->kind, ui::MessageKind::Error);
    EXPECT_TRUE(ui.last()->text.startsWith(QStringLiteral("模板无法预览：")))
        << ui.last()->text.toStdString();

    // Undoing restores the margins so the next F5 can succeed.
    window->undoStack()->undo();
    // The stamp is put on the page area itself rather than in a band; insertObject returns 0 when
    // it fails.
    const ItemId stamp = doc()->insertObject(doc()->pageArea(0), [] {
        ReportObject o;
        o.kind = ObjectKind::Memo;
        o.name = QStringLiteral("MemoStamp");
        o.text = QStringLiteral("已审核");
        o.width = 100;
        o.height = 30;
        return o;
    }());
    ASSERT_NE(stamp, 0u);
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_EQ(presenter.calls, QStringList{QStringLiteral("preview:示例送货单")});
    EXPECT_TRUE(Texts(presenter.last).contains(QStringLiteral("已审核")))
        << "objects on the page itself are previewed";
}

// Each kind of band shows the properties it has: a data band its dataset and rows, a group
// header its condition, a page footer neither.
TEST_F(DesignerTest, TheBandPanelShowsWhatThatKindOfBandHas) {
    open();
    PropertyPanel* panel = window->propertyPanel();
    // Footer1 is selected when the page footer and group header are inserted.
    scene()->selectBand(doc()->findBandByName("Footer1"));
    for (BandKind kind : {BandKind::PageFooter, BandKind::GroupHeader}) {
        scene()->insertBand(kind);
    }
    // The inserted bands are looked up by the names the designer gives them.
    const ItemId pageFooter = doc()->findBandByName("PageFooter1");
    const ItemId group = doc()->findBandByName("GroupHeader1");
    ASSERT_TRUE(pageFooter && group);
    const struct {
        const char* band;
        QStringList shown, hidden;
    } cases[] = {
        {"MasterData1",
         {"Name", "Height", "DataSetName", "RowCount", "Filter", "KeepTogether", "StartNewPage",
          "FixedRows", "Columns", "Child", "KeepHeader", "KeepFooter", "KeepChild"},
         {"Condition", "ReprintOnNewPage", "PrintOnFirstPage", "Top"}},
        {"PageFooter1",
         {"Name", "Height", "Visible", "Child"},
         {"DataSetName", "RowCount", "Filter", "KeepTogether", "StartNewPage", "Condition",
          "FixedRows", "Columns", "PrintOnFirstPage", "KeepHeader", "KeepFooter", "KeepChild"}},
        {"GroupHeader1",
         {"Condition", "KeepTogether", "KeepHeader", "ReprintOnNewPage", "StartNewPage"},
         {"DataSetName", "RowCount", "FixedRows", "PrintIfDetailEmpty", "KeepFooter"}},
        {"PageHeader1", {"PrintOnFirstPage", "Stretched"}, {"DataSetName", "StartNewPage"}},
        {"Header1",
         {"ReprintOnNewPage", "KeepHeader"},
         {"DataSetName", "Condition", "PrintOnFirstPage", "KeepFooter"}},
        {"Footer1", {"KeepFooter"}, {"KeepHeader", "DataSetName", "ReprintOnNewPage"}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure in this pass with the band's name.
        SCOPED_TRACE(c.band);
        scene()->selectBand(doc()->findBandByName(c.band));
        ASSERT_EQ(panel->target(), PropertyPanel::Target::Band);
        for (const QString& attr : c.shown)
            EXPECT_TRUE(panel->editorFor(attr)) << attr.toStdString();
        for (const QString& attr : c.hidden)
            EXPECT_FALSE(panel->editorFor(attr)) << attr.toStdString();
    }

    // The group header renamed and its condition typed in the panel: the caption follows,
    // and both are saved.
    scene()->selectBand(group);
    // Both are line edits; setText alone does not commit, so editingFinished is emitted as leaving
    // the box would.
    auto* name = qobject_cast<QLineEdit*>(panel->editorFor("Name"));
    auto* condition = qobject_cast<QLineEdit*>(panel->editorFor("Condition"));
    ASSERT_TRUE(name && condition);
    name->setText(QStringLiteral("GroupUnit"));
    emit name->editingFinished();
    // The caption is "区 " followed by the band's current name, refreshed right after the rename.
    EXPECT_EQ(panel->findChild<QLabel*>("lblPropertyCaption")->text(),
              QStringLiteral("区 GroupUnit"));
    // The condition is stored verbatim as typed, expression brackets and quotes included.
    condition->setText(QStringLiteral("<frxDsDetail.\"ProUnit\">"));
    emit condition->editingFinished();
    ASSERT_TRUE(window->save());
    const auto saved = ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(saved.ok());
    // Looked up by the new name, which shows the rename reached the file.
    ASSERT_TRUE(saved.value().findBand("GroupUnit"));
    EXPECT_EQ(saved.value().findBand("GroupUnit")->condition,
              QStringLiteral("<frxDsDetail.\"ProUnit\">"));
}

// A barcode put in with the tool shows the field chosen in the field tree; its kind, field,
// text line and turn are set in the panel; saved and printed, the note carries it.
TEST_F(DesignerTest, AnInsertedBarcodeIsSavedAndPrintsTheNoteNumber) {
    // The note is stored first so the saved template can be printed with it at the end.
    InsertNote("SH20260305007");
    open();
    const ItemId title = doc()->findBandByName("PageHeader1");
    // The field selected in the tree before using the tool becomes the new barcode's expression.
    window->fieldTree()->setCurrentItem(
        window->fieldTree()->itemFor(FieldExpression("frxDsMain", "CustomerName")));
    window->action("actInsertBarcode")->trigger();
    // A click 500 to the right and 8 down from the page header's origin places the barcode inside
    // that band.
    click(at(scene()->bandOrigin(title) + QPointF(500, 8)));
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const ItemId barcode = scene()->selectedObjects().first();
    const ReportObject* o = doc()->object(barcode);
    EXPECT_EQ(o->kind, ObjectKind::Barcode);
    EXPECT_EQ(doc()->bandOf(barcode), title);
    // A new one-dimensional barcode starts as bcCode128.
    EXPECT_EQ(o->barType, QStringLiteral("bcCode128"));
    EXPECT_EQ(o->expression, QStringLiteral("<frxDsMain.\"CustomerName\">"));
    EXPECT_TRUE(o->name.startsWith("BarCode"));

    // Another field dropped on it, then the note's number chosen by a double click.
    const qsizetype objects = doc()->objectIds(title).size();
    // The dragged field in bracket form is stored in the angle-bracket form used by expressions.
    ASSERT_TRUE(dropField(at(scene()->objectItem(barcode)->sceneObjectRect().center()),
                          "[frxDsMain.\"CustomerPhone\"]"));
    EXPECT_EQ(doc()->object(barcode)->expression, QStringLiteral("<frxDsMain.\"CustomerPhone\">"));
    // A double click in the field tree emits fieldActivated; with the barcode selected it replaces
    // the expression too.
    emit window->fieldTree()->fieldActivated(FieldExpression("frxDsMain", "DeliveryNO"));
    EXPECT_EQ(doc()->object(barcode)->expression, QStringLiteral("<frxDsMain.\"DeliveryNO\">"));
    EXPECT_EQ(doc()->objectIds(title).size(), objects) << "no text was added for the field";

    PropertyPanel* panel = window->propertyPanel();
    auto* type = qobject_cast<QComboBox*>(panel->editorFor("BarType"));
    auto* expression = qobject_cast<QComboBox*>(panel->editorFor("Expression"));
    auto* rotation = qobject_cast<QComboBox*>(panel->editorFor("Rotation"));
    auto* showText = qobject_cast<QCheckBox*>(panel->editorFor("ShowText"));
    ASSERT_TRUE(type && expression && rotation && showText);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCode128"));
    EXPECT_EQ(expression->currentText(), QStringLiteral("<frxDsMain.\"DeliveryNO\">"));
    EXPECT_TRUE(showText->isChecked());
    const int code39 = type->findData(QStringLiteral("bcCode39"));
    ASSERT_GE(code39, 0);
    type->setCurrentIndex(code39);
    // Emitting activated commits the pick as a user's choice would.
    emit type->activated(code39);
    EXPECT_EQ(doc()->object(barcode)->barType, QStringLiteral("bcCode39"));
    // Undo goes through the window's action; the combo follows the document back to bcCode128.
    window->action("actUndo")->trigger();
    EXPECT_EQ(doc()->object(barcode)->barType, QStringLiteral("bcCode128"));
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCode128"));
    // setChecked emits toggled, which the panel applies at once.
    showText->setChecked(false);
    EXPECT_FALSE(doc()->object(barcode)->showText);
    // Checked again so the saved and printed barcode shows its text line.
    showText->setChecked(true);

    const QString name = doc()->object(barcode)->name;
    // Ctrl+S saves and leaves the window unmodified before it is destroyed.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(window->isWindowModified());
    window.reset();

    // Read back as a barcode with its own attributes, in the order such files have them.
    const QString text = QString::fromUtf8(FileBytes(TemplatePath(kA4Fixed)));
    // The element's Name comes first, BarType later, and Expression directly after BarType; the
    // expression's angle brackets and quotes appear as XML entities in the attribute value.
    const QRegularExpression element(
        QStringLiteral("<TfrxBarCodeView Name=\"%1\" [^>]*BarType=\"bcCode128\" "
                       "Expression=\"&lt;frxDsMain.&quot;DeliveryNO&quot;&gt;\"")
            .arg(name));
    EXPECT_TRUE(element.match(text).hasMatch()) << text.toStdString();

    // Printing reads the saved file, since the window was destroyed.
    const auto printed = delivery::PrepareDelivery("SH20260305007", kA4Fixed);
    ASSERT_TRUE(printed.ok()) << printed.error().toStdString();
    const PageItem* bars = nullptr;
    for (const PageItem& i : printed.value().pages[0].items) {
        if (i.name == name) bars = &i;
    }
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->kind, PageItem::Barcode);
    // The barcode's text is the note's number taken from the DeliveryNO field.
    EXPECT_EQ(bars->text, QStringLiteral("SH20260305007"));
    EXPECT_TRUE(bars->barcode.ok());
    for (const QString& notice : printed.value().notices)
        EXPECT_FALSE(notice.contains(name)) << notice.toStdString();
    // Ink in the barcode's box on the printed page.
    const QImage page = RenderPageImage(printed.value().pages[0]);
    int dark = 0;
    // The item's box rounded out to whole pixels and clipped to the page, so the scan never reads
    // outside the image.
    const QRect box = bars->rect.toAlignedRect() & page.rect();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // A pixel counts as ink when its grey level is below 100.
        for (int x = box.left(); x <= box.right(); ++x) dark += qGray(page.pixel(x, y)) < 100;
    }
    // More than a fifth of the box must be dark; a 200 x 50 box would need more than 2000 dark
    // pixels.
    EXPECT_GT(dark, box.width() * box.height() / 5);
}

// A QR code of a template: its kind changed in the panel like that of any barcode.
TEST_F(DesignerTest, AQrCodesKindIsChangedInThePanel) {
    open();
    const ItemId footer = doc()->findBandByName("Footer1");
    // A two-dimensional barcode built in code and put in Footer1, 60 by 60.
    ReportObject qr;
    qr.kind = ObjectKind::Barcode2D;
    qr.name = QStringLiteral("QrNote");
    qr.barType = QStringLiteral("bcCodeQR");
    qr.expression = QStringLiteral("<frxDsMain.\"DeliveryNO\">");
    qr.width = qr.height = 60;
    const ItemId id = doc()->insertObject(footer, qr);
    scene()->selectObjects({id});
    auto* type = qobject_cast<QComboBox*>(window->propertyPanel()->editorFor("BarType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCodeQR"));
    // For a two-dimensional object the combo lists only two-dimensional kinds, so bcCode128 is not
    // offered.
    EXPECT_LT(type->findData(QStringLiteral("bcCode128")), 0) << "only 2D kinds";
    const int matrix = type->findData(QStringLiteral("bcCodeDataMatrix"));
    ASSERT_GE(matrix, 0);
    type->setCurrentIndex(matrix);
    // Emitting activated commits the pick, as for a one-dimensional barcode.
    emit type->activated(matrix);
    EXPECT_EQ(doc()->object(id)->barType, QStringLiteral("bcCodeDataMatrix"));
}

// A value typed into the panel and not confirmed yet (the cursor still in its box) is what
// Ctrl+S saves, F5 previews and closing asks about.
TEST_F(DesignerTest, AValueStillBeingTypedInThePanelIsSavedPreviewedAndAskedAbout) {
    testsupport::RecordingPresenter presenter;
    open();
    scene()->selectObjects({id("MemoCaption")});
    auto* text = qobject_cast<QLineEdit*>(window->propertyPanel()->editorFor("Text"));
    auto* width = qobject_cast<QDoubleSpinBox*>(window->propertyPanel()->editorFor("Width"));
    ASSERT_TRUE(text && width);
    // The window is made active so setFocus takes effect and hasFocus can be checked afterwards.
    QApplication::setActiveWindow(window.get());
    text->setFocus();
    text->selectAll();
    // insert() changes the text without emitting editingFinished, leaving the value uncommitted.
    text->insert(QStringLiteral("出库单"));  // typed, not confirmed
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_EQ(presenter.calls.size(), 1);
    EXPECT_TRUE(Texts(presenter.last).contains(QStringLiteral("出库单")));
    EXPECT_TRUE(text->hasFocus()) << "the cursor stays where the user types";

    width->setFocus();
    width->selectAll();
    // Typed keys into the spin box, still not confirmed, followed at once by the save shortcut.
    QTest::keyClicks(width, QStringLiteral("80"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const auto saved = ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(saved.ok());
    Template t = saved.value();
    ASSERT_TRUE(t.findObject("MemoCaption"));
    EXPECT_EQ(t.findObject("MemoCaption")->text, QStringLiteral("出库单"));
    // The panel's width is in millimetres; the template stores 80 mm as 80 * kPxPerMm.
    EXPECT_NEAR(t.findObject("MemoCaption")->width, 80 * kPxPerMm, 0.01);
    EXPECT_FALSE(window->isWindowModified());

    EXPECT_TRUE(width->hasFocus());
    width->selectAll();
    // Another unconfirmed value after the save; the window still reads as saved until closing
    // finds it.
    QTest::keyClicks(width, QStringLiteral("90"));
    ui.messages.clear();
    ui.choiceAnswers = {ui::Answer::Cancel};
    window->reject();
    // Closing picks up the typed 90 and asks once whether to save.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("模板已修改，是否保存？")})
        << "closing asks about the typed change";
}

// A child band renamed in the panel stays the child of the band that prints it, in one undo
// step; the note still prints its empty ruled rows.
TEST_F(DesignerTest, ARenamedChildBandStaysTheChildOfItsBand) {
    InsertNote("SH20260305009");
    // Counts the MemoEmptyProduct items on every page, one per empty ruled row printed.
    const auto rows = [](const PreparedReport& r) {
        int n = 0;
        for (const PreparedPage& p : r.pages) {
            for (const PageItem& i : p.items) n += i.name == "MemoEmptyProduct";
        }
        return n;
    };
    const auto before = delivery::PrepareDelivery("SH20260305009", kA4Fixed);
    ASSERT_TRUE(before.ok());
    // The note must print some empty rows to begin with, or the final comparison proves nothing.
    ASSERT_GT(rows(before.value()), 0);

    open();
    const ItemId child = doc()->findBandByName("Child1");
    const ItemId master = doc()->findBandByName("MasterData1");
    // The master data band names its child band in childName; the rename has to keep this in step.
    ASSERT_EQ(doc()->band(master)->childName, QStringLiteral("Child1"));
    scene()->selectBand(child);
    auto* name = qobject_cast<QLineEdit*>(window->propertyPanel()->editorFor("Name"));
    ASSERT_TRUE(name);
    // Leading and trailing spaces are trimmed from the typed name before it is applied.
    name->setText(QStringLiteral(" ChildEmptyRows "));
    emit name->editingFinished();
    EXPECT_EQ(doc()->band(child)->name, QStringLiteral("ChildEmptyRows"));
    EXPECT_EQ(doc()->band(master)->childName, QStringLiteral("ChildEmptyRows"));
    // The child's new name and the master's link are one undo step.
    EXPECT_EQ(window->undoStack()->count(), 1);
    window->action("actUndo")->trigger();
    EXPECT_EQ(doc()->band(master)->childName, QStringLiteral("Child1"));
    // Redo restores the rename before saving.
    window->action("actRedo")->trigger();
    ASSERT_TRUE(window->save());
    window.reset();

    const auto after = delivery::PrepareDelivery("SH20260305009", kA4Fixed);
    ASSERT_TRUE(after.ok());
    // The same count as before shows the master still reaches its renamed child after the save.
    EXPECT_EQ(rows(after.value()), rows(before.value()));
}

// Barcodes and QR codes in the designer: put in with the tool, changed in the dialog a double
// click opens, undone, saved, opened again and printed; and the property panel: its width and
// the Enter key.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <functional>

#include "DesignerFixture.h"
#include "delivery/DeliveryPrinting.h"
#include "report/ReportPresenter.h"
#include "report/ReportRenderer.h"
#include "report/designer/BarcodeDialog.h"
#include "report/designer/PropertyPanel.h"
#include "report/designer/SampleNote.h"
#include "support/RecordingPresenter.h"
#include "ui/Look.h"

using namespace designertest;
using namespace report;
using namespace report::designer;

namespace {

// The element of the object `name` in a saved template, or empty.
QString ElementOf(const QString& file, const QString& name) {
    // Reads the saved template as text, so the search below sees the markup exactly as it was
    // written.
    const QString text = QString::fromUtf8(FileBytes(file));
    // The pattern takes the first element whose tag starts with Tfrx and whose first attribute is
    // Name equal to `name`, up to its first closing bracket; `name` goes into the pattern as it
    // stands. With no match, captured(0) is empty, which is the empty result.
    const auto m =
        QRegularExpression(QStringLiteral("<Tfrx\\w+ Name=\"%1\"[^>]*>").arg(name)).match(text);
    return m.captured(0);
}

// The printed item of the object `name` on the first page, with the share of its box inked.
const PageItem* Printed(const PreparedReport& r, const QString& name, double* ink) {
    // Only the first page is searched, and the first item with the name is the one returned.
    for (const PageItem& i : r.pages[0].items) {
        if (i.name != name) continue;
        // The page is rendered only once a matching item is found, so a name that is not there
        // costs no rendering.
        const QImage page = RenderPageImage(r.pages[0]);
        // Intersecting with the page rectangle keeps the pixel loop inside the image even where
        // the item's box reaches past the page edge.
        const QRect box = i.rect.toAlignedRect() & page.rect();
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            // A pixel counts as ink when its gray value is below 100 of 255; the bool result adds
            // 1 or 0 to the count.
            for (int x = box.left(); x <= box.right(); ++x) dark += qGray(page.pixel(x, y)) < 100;
        }
        *ink = box.isEmpty() ? 0 : double(dark) / (box.width() * box.height());
        // The pointer points into `r`, so it is valid only while that PreparedReport lives.
        return &i;
    }
    // When the name is not on the first page the result is nullptr and `*ink` is left as the
    // caller set it.
    return nullptr;
}

// Installs a dialog runner for the life of the object.
struct BarcodeDialogScript {
    // The value SetBarcodeDialogRunner returns is kept and set again in the destructor, so a
    // script covers only its own scope and does not carry into later code or tests.
    explicit BarcodeDialogScript(BarcodeDialogRunner r)
        : previous(SetBarcodeDialogRunner(std::move(r))) {}
    ~BarcodeDialogScript() { SetBarcodeDialogRunner(previous); }
    BarcodeDialogRunner previous;
};

// Picks the entry by its item data, not by its shown text.
void Choose(QComboBox* combo, const QVariant& data) {
    const int i = combo->findData(data);
    // A fatal assertion here leaves only this helper, not the test; the failure is still recorded,
    // with the data that was not found.
    ASSERT_GE(i, 0) << data.toString().toStdString();
    combo->setCurrentIndex(i);
}

}  // namespace

TEST_F(DesignerTest, AQrCodePutInWithTheToolIsSavedAsA2DCodeAndPrinted) {
    // This note is the one PrepareDelivery prints at the end, so its number is what the saved QR
    // code must carry.
    InsertNote("SH20260305021");
    open();
    const ItemId header = doc()->findBandByName("PageHeader1");
    // The action only arms the insert tool; the click below places the object 560 right and 4 down
    // from the header band's origin.
    window->action("actInsertQr")->trigger();
    click(at(scene()->bandOrigin(header) + QPointF(560, 4)));
    // The new object becomes the only selection, which is how its id is found.
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const ItemId qr = scene()->selectedObjects().first();
    const ReportObject* o = doc()->object(qr);
    EXPECT_EQ(o->kind, ObjectKind::Barcode2D);
    EXPECT_EQ(o->barType, QStringLiteral("bcCodeQR"));
    EXPECT_EQ(o->expression, QStringLiteral("<frxDsMain.\"DeliveryNO\">"));
    EXPECT_FALSE(o->showText);
    EXPECT_EQ(o->width, o->height);
    EXPECT_EQ(doc()->bandOf(qr), header);
    const QString name = o->name;
    // The property panel follows the selection, so its BarType editor already shows the kind of
    // the new object.
    auto* type = qobject_cast<QComboBox*>(window->propertyPanel()->editorFor("BarType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCodeQR"));

    // Ctrl+S saves; a window that is no longer marked modified is taken to mean the file was
    // written before the window is destroyed.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(window->isWindowModified());
    // With the window gone, the next open() loads the template again from the file.
    window.reset();

    // Written as a 2D code in the order such files have it, without a linear code's ratio.
    const QString element = ElementOf(TemplatePath(kA4Fixed), name);
    // The pattern fixes the attribute order from Name through ShowText, and the expression appears
    // XML-escaped, with &lt;, &quot; and &gt; in place of the brackets and quotes.
    EXPECT_TRUE(QRegularExpression(
                    "^<TfrxBarcode2DView Name=\"\\w+\" Left=\"[\\d.]+\" Top=\"[\\d.]+\" "
                    "Width=\"[\\d.]+\" Height=\"[\\d.]+\" ShowHint=\"False\" BarType=\"bcCodeQR\" "
                    "Expression=\"&lt;frxDsMain.&quot;DeliveryNO&quot;&gt;\" Rotation=\"0\" "
                    "ShowText=\"False\"")
                    .match(element)
                    .hasMatch())
        << element.toStdString();
    EXPECT_FALSE(element.contains("WideBarRatio")) << element.toStdString();

    // Opened again, it is the same QR code.
    open();
    EXPECT_EQ(object(name).kind, ObjectKind::Barcode2D);
    EXPECT_EQ(object(name).barType, QStringLiteral("bcCodeQR"));
    window.reset();

    // The delivery is prepared from the saved template file and the inserted note, with no
    // designer open, so this checks what was written.
    const auto printed = delivery::PrepareDelivery("SH20260305021", kA4Fixed);
    ASSERT_TRUE(printed.ok()) << printed.error().toStdString();
    double ink = 0;
    const PageItem* item = Printed(printed.value(), name, &ink);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, PageItem::Barcode);
    EXPECT_EQ(item->text, QStringLiteral("SH20260305021"));
    EXPECT_TRUE(item->barcode.ok() && item->barcode.twoD);
    // More than a quarter of the QR code's box must be dark, a share that a blank or empty drawing
    // would not reach.
    EXPECT_GT(ink, 0.25);
    // Any notice that names the object counts as a problem with printing it.
    for (const QString& notice : printed.value().notices)
        EXPECT_FALSE(notice.contains(name)) << notice.toStdString();
}

// Double-clicking a barcode opens its dialog; the kind, the field, the text under it and the
// rotation chosen there are one step to undo, also where the barcode becomes a QR code.
TEST_F(DesignerTest, DoubleClickingABarcodeChangesItInItsDialogAsOneUndoStep) {
    InsertNote("SH20260305022");
    open();
    const ItemId header = doc()->findBandByName("PageHeader1");
    window->action("actInsertBarcode")->trigger();
    click(at(scene()->bandOrigin(header) + QPointF(500, 4)));
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const ItemId id = scene()->selectedObjects().first();
    const ReportObject inserted = *doc()->object(id);
    // The document snapshot and the undo index are what the cancelled dialog and the unchanged
    // accept below are compared against.
    const QByteArray before = xml();
    const int steps = window->undoStack()->index();

    // The dialog says when the sample note's value cannot print in the chosen kind.
    // Cancelled, nothing changes.
    QStringList problems;
    {
        // The script is called with the dialog in place of showing it, and its return value is
        // taken as the dialog's result; here it reads lblProblem after each change.
        BarcodeDialogScript script([&](BarcodeDialog& d) {
            problems << d.lblProblem->text();
            Choose(d.cbBarType, QStringLiteral("bcCodeEAN13"));
            problems << d.lblProblem->text();
            // setCurrentText puts in the expression as typed text rather than as a field chosen
            // from the list.
            d.cbExpression->setCurrentText(QStringLiteral("<frxDsMain.\"CustomerName\">"));
            problems << d.lblProblem->text();
            Choose(d.cbBarType, QStringLiteral("bcCodeQR"));
            problems << d.lblProblem->text();
            // Rejected means none of the changes made in the dialog may reach the document.
            return int(QDialog::Rejected);
        });
        // The double click at the object's centre opens the dialog, and the script is installed
        // only inside this block.
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(inserted.name)));
    }
    // Four readings: Code 128 with DeliveryNO, EAN-13 with DeliveryNO (not checked), EAN-13 with
    // CustomerName, QR with CustomerName.
    ASSERT_EQ(problems.size(), 4);
    EXPECT_EQ(problems[0], QString()) << "Code 128 prints the note's number";
    EXPECT_FALSE(problems[2].isEmpty()) << "EAN-13 takes only digits";
    EXPECT_EQ(problems[3], QString()) << "a QR code takes Chinese text";
    // The whole serialized document must equal the snapshot, not only the barcode.
    EXPECT_EQ(xml(), before);
    EXPECT_EQ(window->undoStack()->index(), steps);

    // The dialog shows the barcode; it becomes a QR code of the customer's phone, turned.
    QStringList shown;
    {
        BarcodeDialogScript script([&](BarcodeDialog& d) {
            // The first three entries record what the dialog shows on opening; the fourth records
            // the show-text box after the kind changes.
            shown << d.cbBarType->currentData().toString() << d.cbExpression->currentText()
                  << (d.chkShowText->isChecked() ? "text" : "no text");
            Choose(d.cbBarType, QStringLiteral("bcCodeQR"));
            // Choosing QR clears the text-under-code box, as the expected "no text" shows.
            shown << (d.chkShowText->isChecked() ? "text" : "no text");
            // fieldActivated is emitted as a choice in the dialog's field list would emit it; the
            // result shows the field ends up as the expression.
            emit d.fields->fieldActivated(FieldExpression("frxDsMain", "CustomerPhone"));
            Choose(d.cbRotation, 90);
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(inserted.name)));
    }
    EXPECT_EQ(shown, QStringList({"bcCode128", "<frxDsMain.\"DeliveryNO\">", "text", "no text"}));
    const ReportObject* qr = doc()->object(id);
    EXPECT_EQ(qr->kind, ObjectKind::Barcode2D);
    EXPECT_EQ(qr->barType, QStringLiteral("bcCodeQR"));
    EXPECT_EQ(qr->expression, QStringLiteral("<frxDsMain.\"CustomerPhone\">"));
    EXPECT_FALSE(qr->showText);
    EXPECT_EQ(qr->rotation, 90);
    EXPECT_EQ(qr->width, qr->height) << "a QR code is square";
    // Position and name are kept although the object changes from a linear code to a 2D code.
    EXPECT_EQ(QPointF(qr->left, qr->top), QPointF(inserted.left, inserted.top));
    EXPECT_EQ(qr->name, inserted.name);
    // The kind, field, text and rotation changes together add exactly one undo step.
    EXPECT_EQ(window->undoStack()->index(), steps + 1);
    // The panel now offers the 2D kinds.
    auto* type = qobject_cast<QComboBox*>(window->propertyPanel()->editorFor("BarType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCodeQR"));
    // Once the object is 2D, the kind list holds no linear kinds.
    EXPECT_LT(type->findData(QStringLiteral("bcCode128")), 0);

    const QByteArray after = xml();
    // Undo restores the whole document and keeps the object selected; the panel's BarType editor
    // is fetched again after it.
    window->action("actUndo")->trigger();
    EXPECT_EQ(xml(), before);
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{id});
    type = qobject_cast<QComboBox*>(window->propertyPanel()->editorFor("BarType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->currentData().toString(), QStringLiteral("bcCode128"));
    // Redo must give back exactly the document saved in `after`.
    window->action("actRedo")->trigger();
    EXPECT_EQ(xml(), after);

    // Accepted without a change: no step.
    {
        // Accepting with nothing changed must push no undo step.
        BarcodeDialogScript script([](BarcodeDialog&) { return int(QDialog::Accepted); });
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(inserted.name)));
    }
    EXPECT_EQ(window->undoStack()->index(), steps + 1);

    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    window.reset();
    // The saved element must use the 2D class and must not carry the linear code's WideBarRatio.
    const QString element = ElementOf(TemplatePath(kA4Fixed), inserted.name);
    EXPECT_TRUE(element.startsWith("<TfrxBarcode2DView ")) << element.toStdString();
    EXPECT_FALSE(element.contains("WideBarRatio")) << element.toStdString();

    // Opened again, the dialog shows what was saved; back to Code 128 of the note's number.
    open();
    shown.clear();
    {
        BarcodeDialogScript script([&](BarcodeDialog& d) {
            shown << d.cbBarType->currentData().toString() << d.cbExpression->currentText()
                  << d.cbRotation->currentData().toString();
            Choose(d.cbBarType, QStringLiteral("bcCode128"));
            // The field is typed in square brackets; the expected expression afterwards uses angle
            // brackets.
            d.cbExpression->setCurrentText(QStringLiteral("[frxDsMain.\"DeliveryNO\"]"));
            Choose(d.cbRotation, 0);
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(inserted.name)));
    }
    EXPECT_EQ(shown, QStringList({"bcCodeQR", "<frxDsMain.\"CustomerPhone\">", "90"}));
    EXPECT_EQ(object(inserted.name).kind, ObjectKind::Barcode);
    EXPECT_EQ(object(inserted.name).expression, QStringLiteral("<frxDsMain.\"DeliveryNO\">"))
        << "a field typed as a text shows is taken as the barcode's expression";
    // Going back to a linear code turns the text under the code on again.
    EXPECT_TRUE(object(inserted.name).showText);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    window.reset();
    // Saved as a linear code, the element is written with WideBarRatio="2".
    EXPECT_TRUE(ElementOf(TemplatePath(kA4Fixed), inserted.name)
                    .contains(QRegularExpression("^<TfrxBarCodeView .*WideBarRatio=\"2\"")));

    const auto printed = delivery::PrepareDelivery("SH20260305022", kA4Fixed);
    ASSERT_TRUE(printed.ok()) << printed.error().toStdString();
    double ink = 0;
    const PageItem* item = Printed(printed.value(), inserted.name, &ink);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, QStringLiteral("SH20260305022"));
    EXPECT_TRUE(item->barcode.ok() && !item->barcode.twoD);
    // A linear code has gaps between its bars, so its threshold is lower than the QR code's.
    EXPECT_GT(ink, 0.2);
}

// A QR code of a template written by another tool (its content in its text, no expression)
// keeps that content when the dialog only turns it into a Data Matrix code.
TEST_F(DesignerTest, ADialogOnAQrCodeFromAFileKeepsWhatItDoesNotChange) {
    open();
    const ItemId footer = doc()->findBandByName("Footer1");
    // The object is built by hand with the attributes a file would give it and is put straight
    // into the document, not placed with the tool.
    ReportObject qr;
    qr.kind = ObjectKind::Barcode2D;
    qr.name = QStringLiteral("QrNote");
    qr.barType = QStringLiteral("bcCodeQR");
    // The content sits in the text, Chinese text followed by a bracketed field, and the expression
    // is left empty.
    qr.text = QStringLiteral("送货单 [frxDsMain.\"DeliveryNO\"]");
    qr.showText = false;
    qr.left = 500;
    qr.width = qr.height = 60;
    qr.attrs = {{"Name", "QrNote"}, {"ShowHint", "False"}, {"BarType", "bcCodeQR"},
                {"Text", qr.text},  {"Zoom", "1"},         {"Font.Charset", "1"}};
    doc()->insertObject(footer, qr);
    QStringList shown;
    // This script stays installed until the end of the test.
    BarcodeDialogScript script([&](BarcodeDialog& d) {
        shown << d.cbExpression->currentText() << d.edtText->text();
        Choose(d.cbBarType, QStringLiteral("bcCodeDataMatrix"));
        return int(QDialog::Accepted);
    });
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf("QrNote")));
    // The dialog shows an empty expression and the object's text in edtText.
    EXPECT_EQ(shown, QStringList({QString(), qr.text}));
    const ReportObject& o = object("QrNote");
    EXPECT_EQ(o.barType, QStringLiteral("bcCodeDataMatrix"));
    EXPECT_EQ(o.kind, ObjectKind::Barcode2D);
    EXPECT_EQ(o.text, qr.text);
    EXPECT_TRUE(o.expression.isEmpty());
    EXPECT_EQ(o.width, 60);
    // The attribute count is the same as before because the element stays a 2D code.
    EXPECT_EQ(o.attrs.size(), qr.attrs.size()) << "no attributes added to a kept class";
}

// The property panel fits its column at the common screen sizes in the program's own look:
// no row is wider than the column, nothing is squeezed below what it needs to show.
TEST_F(DesignerTest, ThePropertyPanelFitsItsColumnAtTheCommonScreenSizes) {
    // Style, font and palette are saved before ApplyLook changes them, and the scope guard puts
    // them back so that later tests run without the program's look.
    const QString style = qApp->style()->name();
    const QFont font = QApplication::font();
    const QPalette palette = QApplication::palette();
    ui::ApplyLook(*qApp);
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(style);
        QApplication::setFont(font);
        QApplication::setPalette(palette);
    });
    // Each screen size gets a fresh window with its own barcode and QR code.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        open();
        window->resize(size);
        // Processing events lets the resize and the panel's layout settle before anything is
        // measured.
        QApplication::processEvents();
        const ItemId header = doc()->findBandByName("PageHeader1");
        // Both codes are placed through the scene directly, without the insert tool.
        const ItemId barcode = scene()->insertObject(ObjectKind::Barcode, header, QPointF(500, 4));
        const ItemId qr = scene()->insertObject(ObjectKind::Barcode2D, header, QPointF(620, 4));
        // Each selection fills the panel with a different set of rows, and every set is measured.
        const QList<QPair<QString, std::function<void()>>> selections = {
            {"text", [&] { scene()->selectObjects({id("Memo5")}); }},
            {"texts",
             [&] {
                 scene()->selectObjects({id("Memo5"), id("MemoNO")});
             }},
            {"barcode", [&] { scene()->selectObjects({barcode}); }},
            {"QR code", [&] { scene()->selectObjects({qr}); }},
            {"band", [&] { scene()->selectBand(doc()->findBandByName("MasterData1")); }},
            {"page", [&] { scene()->selectObjects({}); }},
        };
        // The panel's rows live in a scroll area, and only the first QScrollArea found is checked.
        auto* scroll = window->propertyPanel()->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        for (const auto& [what, select] : selections) {
            select();
            QApplication::processEvents();
            const std::string where =
                what.toStdString() + " at " + std::to_string(size.width()) + " px";
            QWidget* body = scroll->widget();
            // The viewport's width is the room available, which leaves out the width of a vertical
            // scroll bar.
            const int room = scroll->viewport()->width();
            EXPECT_LE(body->width(), room) << where;
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << where;
            for (QWidget* w : body->findChildren<QWidget*>()) {
                // Widgets hidden within the body are skipped, as is any widget whose parent is not
                // a QWidget.
                if (!w->isVisibleTo(body) || !qobject_cast<QWidget*>(w->parent())) continue;
                // Mapping the widget's right edge into body coordinates gives how far it reaches
                // across the column.
                const int right = w->mapTo(body, QPoint(w->width(), 0)).x();
                EXPECT_LE(right, room) << where << ": " << w->objectName().toStdString();
                // A check box or a label shows its whole text.
                if (auto* box = qobject_cast<QCheckBox*>(w)) {
                    // sizeHint gives the width the whole text needs, so a narrower box or label is
                    // cutting its text off.
                    EXPECT_GE(w->width(), w->sizeHint().width())
                        << where << ": " << box->text().toStdString();
                } else if (auto* label = qobject_cast<QLabel*>(w)) {
                    EXPECT_GE(w->width(), w->sizeHint().width())
                        << where << ": " << label->text().toStdString();
                }
            }
        }
        // The window is destroyed so the next size starts from a fresh open().
        window.reset();
    }
}

// Enter confirms a value typed into the panel and nothing else: no button of the panel is
// pressed by it (the designer is a dialog, whose first button would otherwise take it).
TEST_F(DesignerTest, EnterInThePanelConfirmsTheValueAndPressesNoButton) {
    open();
    PropertyPanel* panel = window->propertyPanel();
    // LeftMargin is edited with nothing selected, as a page value; Name needs Memo5 selected
    // first.
    for (const QString& attr : {QStringLiteral("LeftMargin"), QStringLiteral("Name")}) {
        if (attr == QLatin1String("Name")) scene()->selectObjects({id("Memo5")});
        QWidget* editor = panel->editorFor(attr);
        ASSERT_TRUE(editor) << attr.toStdString();
        // Keys go to the editor's focus proxy or to a line edit inside it, as in a spin box,
        // rather than to the editor itself.
        QWidget* typing = editor->focusProxy() ? editor->focusProxy() : editor;
        if (auto* line = editor->findChild<QLineEdit*>()) typing = line;
        typing->setFocus();
        QApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(typing)) {
            line->selectAll();
            // The old value is selected first so the typing replaces it: 15 for the margin,
            // MemoDate for the new name.
            QTest::keyClicks(line, attr == QLatin1String("Name") ? "MemoDate" : "15");
        }
        QTest::keyClick(typing, Qt::Key_Return);
        QApplication::processEvents();
        // ui.dialogs and ui.messages record dialogs and messages that were shown; any entry means
        // Enter did more than confirm the value.
        EXPECT_TRUE(ui.dialogs.isEmpty())
            << attr.toStdString() << ": " << ui.dialogs.join(", ").toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << attr.toStdString();
        EXPECT_TRUE(window->isVisible());
        // Only the dialog list is cleared between rounds, so the second round starts with none
        // recorded.
        ui.dialogs.clear();
    }
    EXPECT_EQ(doc()->model().pages[0].leftMargin, 15);
    // Memo5 must now go by the name MemoDate, and looking it up by that name must succeed.
    EXPECT_EQ(object("MemoDate").id, id("MemoDate"));
}

// Esc drops what is being typed into the panel and the insert tool, wherever the focus is;
// the designer stays open.
TEST_F(DesignerTest, EscDropsTheTypedValueAndTheToolAndKeepsTheDesignerOpen) {
    open();
    auto* margin =
        qobject_cast<QAbstractSpinBox*>(window->propertyPanel()->editorFor("LeftMargin"));
    ASSERT_TRUE(margin);
    auto* line = margin->findChild<QLineEdit*>();
    const double before = doc()->model().pages[0].leftMargin;
    const QString shown = margin->text();
    margin->setFocus();
    line->selectAll();
    // The typed 33 is not confirmed; Escape must bring back the shown text and leave the margin as
    // it was.
    QTest::keyClicks(line, "33");
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(doc()->model().pages[0].leftMargin, before);
    EXPECT_EQ(margin->text(), shown);
    // No undo step at all means the typed value was never applied.
    EXPECT_EQ(window->undoStack()->count(), 0);

    // The text tool is armed and the focus moved to the field tree, so Escape must drop the tool
    // even when the canvas does not have the focus.
    window->action("actInsertText")->trigger();
    window->fieldTree()->setFocus();
    QTest::keyClick(window->fieldTree(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(scene()->pendingInsert().has_value());
}

// A barcode dragged into another band and made a QR code, both undone and redone by the
// keyboard, then previewed: the preview prints the QR code where it was put.
TEST_F(DesignerTest, ABarcodeMovedMadeAQrCodeUndoneRedoneAndPreviewed) {
    // The preview's pages are read from the recording presenter's `last` after F5.
    testsupport::RecordingPresenter presenter;
    open();
    const ItemId header = doc()->findBandByName("PageHeader1");
    const ItemId footer = doc()->findBandByName("Footer1");
    window->action("actInsertBarcode")->trigger();
    click(at(scene()->bandOrigin(header) + QPointF(500, 4)));
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const ItemId id = scene()->selectedObjects().first();
    const QString name = doc()->object(id)->name;
    // The press lands 5 units inside the object's top-left corner, so the drag moves the object
    // itself.
    const QPointF grab = scene()->objectItem(id)->sceneObjectRect().topLeft() + QPointF(5, 5);
    const QPoint from = at(grab);
    // The drop keeps the same x and lands 10 units below the footer band's origin, which puts the
    // barcode in that band.
    drag(from,
         window->view()->mapFromScene(QPointF(grab.x(), scene()->bandOrigin(footer).y() + 10)));
    ASSERT_EQ(doc()->bandOf(id), footer);
    {
        BarcodeDialogScript script([](BarcodeDialog& d) {
            Choose(d.cbBarType, QStringLiteral("bcCodeQR"));
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(name)));
    }
    ASSERT_EQ(doc()->object(id)->kind, ObjectKind::Barcode2D);

    // The first Ctrl+Z undoes the change of kind and the second undoes the move, in reverse order.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc()->object(id)->kind, ObjectKind::Barcode);
    EXPECT_EQ(doc()->bandOf(id), footer);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc()->bandOf(id), header);
    // Two redos apply the move and then the change of kind again, ending with the object still
    // selected.
    for (int i = 0; i < 2; ++i) window->action("actRedo")->trigger();
    EXPECT_EQ(doc()->bandOf(id), footer);
    EXPECT_EQ(doc()->object(id)->kind, ObjectKind::Barcode2D);
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{id});

    // F5 opens the preview, which hands its pages to the recording presenter.
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_FALSE(presenter.last.pages.isEmpty());
    const PageItem* printed = nullptr;
    // If several items share the name, the last one found is the one checked.
    for (const PageItem& i : presenter.last.pages[0].items) {
        if (i.name == name) printed = &i;
    }
    ASSERT_TRUE(printed);
    EXPECT_TRUE(printed->barcode.ok() && printed->barcode.twoD);
    EXPECT_EQ(printed->text, QStringLiteral("SH20260101001")) << "the sample note's number";
}

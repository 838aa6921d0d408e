// Every undo command: redo then undo gives the template back exactly, and what it leaves
// is saved and read back the same.
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "DesignerFixture.h"
#include "report/designer/Background.h"
#include "report/designer/commands/AlignObjectsCommand.h"
#include "report/designer/commands/DeleteBandCommand.h"
#include "report/designer/commands/DeleteObjectsCommand.h"
#include "report/designer/commands/EditTextCommand.h"
#include "report/designer/commands/InsertBandCommand.h"
#include "report/designer/commands/InsertObjectsCommand.h"
#include "report/designer/commands/MoveObjectsCommand.h"
#include "report/designer/commands/ResizeObjectsCommand.h"
#include "report/designer/commands/SetBackgroundCommand.h"
#include "report/designer/commands/SetBandPropertyCommand.h"
#include "report/designer/commands/SetObjectPropertyCommand.h"
#include "report/designer/commands/SetPagePropertyCommand.h"

using namespace designertest;
using namespace report;
using namespace report::designer;

namespace {

using MakeCommand = std::function<QUndoCommand*(TemplateDocument*)>;

// A named factory. The command is built against the document opened for that case alone, so the
// ids it looks up belong to that fresh document.
struct Case {
    const char* name;
    MakeCommand make;
};

// These resolve names to ids only when a factory runs, which is after open() for that case.
ItemId Obj(TemplateDocument* d, const char* name) { return d->findObjectByName(name); }
ItemId BandId(TemplateDocument* d, const char* name) { return d->findBandByName(name); }

// Each command here must change the serialized template, because the test below expects the XML
// after the push to differ from the XML before it.
QList<Case> Cases() {
    return {
        {"move into another band",
         [](TemplateDocument* d) {
             // Each entry gives an object, the band it is in, the band it goes to and two
             // positions. MemoNO changes band from PageHeader1 to Footer1 while Memo5 stays in
             // PageHeader1, so one command mixes both kinds of move.
             return new MoveObjectsCommand(d,
                                           {{Obj(d, "MemoNO"),
                                             BandId(d, "PageHeader1"),
                                             BandId(d, "Footer1"),
                                             {464.13, 30},
                                             {300, 2}},
                                            {Obj(d, "Memo5"),
                                             BandId(d, "PageHeader1"),
                                             BandId(d, "PageHeader1"),
                                             {0, 60},
                                             {3.78, 63.78}}},
                                           false);
         }},
        {"resize",
         [](TemplateDocument* d) {
             // The old rectangle is read from the object itself, and the new one keeps its left
             // and top, so only the width and height change, to 200 by 40.
             const ReportObject* o = d->object(Obj(d, "MemoTitle"));
             return new ResizeObjectsCommand(
                 d, {{o->id, SetGeometryCommand::rectOf(*o), QRectF(o->left, o->top, 200, 40)}},
                 false);
         }},
        {"align",
         [](TemplateDocument* d) {
             // One command over three objects, so undo has to restore each object's own place.
             return new AlignObjectsCommand(d, {Obj(d, "Memo5"), Obj(d, "Memo7"), Obj(d, "MemoNO")},
                                            AlignObjectsCommand::AlignRight);
         }},
        {"object property",
         [](TemplateDocument* d) {
             // Sets the same property on two objects in one step.
             return new SetObjectPropertyCommand(d, {Obj(d, "Memo5"), Obj(d, "Memo6")},
                                                 "Font.Style", 3);
         }},
        {"frame sides",
         [](TemplateDocument* d) {
             // The same property setter, used on a frame attribute instead of a font attribute.
             return new SetObjectPropertyCommand(d, {Obj(d, "MemoTitle")}, "Frame.Typ", 15);
         }},
        {"edit text",
         [](TemplateDocument* d) {
             return new EditTextCommand(d, Obj(d, "MemoCaption"),
                                        {QStringLiteral("出  库  单"), "fkText", ""});
         }},
        {"insert objects",
         [](TemplateDocument* d) {
             // Both objects are default-constructed with only a few fields set, so the other
             // fields must survive the save and read-back unchanged. They go into Child2 in the
             // order given.
             ReportObject memo;
             memo.text = QStringLiteral("开户行：[frxDsSetting.\"BottomRemark\"]");
             memo.width = 200;
             memo.height = 20;
             ReportObject line;
             line.kind = ObjectKind::Line;
             line.width = 300;
             return new InsertObjectsCommand(
                 d, {{BandId(d, "Child2"), memo}, {BandId(d, "Child2"), line}}, "insert");
         }},
        {"delete objects",
         [](TemplateDocument* d) {
             // Deletes three objects in one command; undo must put each back in its own band and
             // place.
             return new DeleteObjectsCommand(
                 d, {Obj(d, "MemoDetailRemark"), Obj(d, "PicLogo"), Obj(d, "MemoHeaderremark")});
         }},
        {"insert band",
         [](TemplateDocument* d) {
             // uniqueName keeps the new band's name from clashing with the bands that already
             // exist. The band is inserted on page 0.
             Band band;
             band.kind = BandKind::PageFooter;
             band.name = d->uniqueName("PageFooter");
             band.height = 30;
             band.top = 420;
             return new InsertBandCommand(d, 0, band);
         }},
        {"delete band with its objects and a child reference",
         [](TemplateDocument* d) { return new DeleteBandCommand(d, BandId(d, "Child2")); }},
        {"band height moves the bands below",
         [](TemplateDocument* d) {
             // The height is passed as a double and FixedRows below as an int, so the setter is
             // exercised with both value types.
             return new SetBandPropertyCommand(d, BandId(d, "MasterData1"), "Height", 40.0);
         }},
        {"fixed rows",
         [](TemplateDocument* d) {
             return new SetBandPropertyCommand(d, BandId(d, "MasterData1"), "FixedRows", 12);
         }},
        {"paper",
         [](TemplateDocument* d) {
             // Two page properties change in one command, and undo must restore both.
             return new SetPagePropertyCommand(d, 0,
                                               {{"PaperWidth", 241.0}, {"PaperHeight", 93.1}});
         }},
        {"margin",
         [](TemplateDocument* d) {
             return new SetPagePropertyCommand(d, 0, {{"LeftMargin", 20.0}});
         }},
        {"background",
         [](TemplateDocument* d) {
             // A small image filled with one colour is enough for a change to show in the
             // serialized output.
             QImage scan(60, 40, QImage::Format_RGB32);
             scan.fill(QColor(250, 200, 200));
             return new SetBackgroundCommand(d, 0, scan, 0.3);
         }},
    };
}

}  // namespace

// For each case the steps are: open a fresh window, take a snapshot, push the command
// (QUndoStack::push runs its redo), then check that undo gives the snapshot back and that redo,
// twice, gives the changed XML. The result is then saved, read back and serialized again.
TEST_F(DesignerTest, EveryCommandUndoesToTheSameXmlAndSavesWhatItDid) {
    // One temporary folder serves every case, and each save overwrites the same t.fr3 in it.
    QTemporaryDir out;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        open();
        const QByteArray before = xml();
        window->undoStack()->push(c.make(doc()));
        const QByteArray after = xml();
        EXPECT_NE(after, before);
        window->undoStack()->undo();
        EXPECT_EQ(xml(), before);
        window->undoStack()->redo();
        EXPECT_EQ(xml(), after);
        // Undo and redo once more: ids and places survive a round.
        window->undoStack()->undo();
        window->undoStack()->redo();
        EXPECT_EQ(xml(), after);

        const QString path = out.filePath("t.fr3");
        ASSERT_TRUE(doc()->save(path).ok());
        const auto back = ReadTemplate(path);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        // Comparing the read-back template's serialization with `after` checks that saving and
        // reading write and recover exactly what the command left.
        EXPECT_EQ(SerializeTemplate(back.value()), after);
        // Marking the stack clean before the window is destroyed means it no longer counts as
        // holding unsaved edits.
        window->undoStack()->setClean();
        window.reset();
    }
}

// Asserting exactly seven shipped files makes an added or missing template fail here instead of
// going untested.
TEST_F(DesignerTest, ShippedTemplatesSavedWithoutChangesAreByteIdentical) {
    const QStringList names = QDir(data::TemplateDir()).entryList({"*.fr3"});
    ASSERT_EQ(names.size(), 7);
    for (const QString& file : names) {
        SCOPED_TRACE(file.toStdString());
        // Drops the ".fr3" extension, since open() and TemplatePath() add it back.
        const QString name = file.chopped(4);
        const QByteArray original = FileBytes(TemplatePath(name));
        open(name);
        // Ctrl+S writes over the shipped file in the provisioned folder. Its bytes were read
        // before the file was opened, so the comparison covers the whole load and save path.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(FileBytes(TemplatePath(name)), original);
        window.reset();
    }
}

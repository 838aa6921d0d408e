// Mouse and keyboard on the real view: what a user does with the designer.
#include <QComboBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>

#include "DesignerFixture.h"
#include "report/designer/FieldTree.h"
#include "report/designer/TextEditorDialog.h"

using namespace designertest;
using report::ItemId;

namespace {

// One grid step is one millimetre in pixels, about 3.78.
double Step() { return report::kPxPerMm; }  // the grid: 1 mm

}  // namespace

TEST_F(DesignerTest, DraggingAnObjectMovesItByWholeGridStepsAndUndoPutsItBack) {
    open();
    const QByteArray before = xml();
    const report::ReportObject start = object("MemoCaption");
    const QPoint from = at(centerOf("MemoCaption"));
    // Positions snap to whole steps. 40 px is 40 / 3.78 ≈ 10.6, rounded to 11 steps, about 41.6
    // px. 9 px is about 2.4, rounded to 2 steps, about 7.6 px.
    drag(from, from + QPoint(40, 9));
    // Taken as a copy because undo replaces the model's objects, so a reference would no longer
    // point at the live object.
    const report::ReportObject moved = object("MemoCaption");  // a copy: undo replaces the model's
    EXPECT_NEAR(moved.left - start.left, std::round(40 / Step()) * Step(), 0.01);
    EXPECT_NEAR(moved.top - start.top, std::round(9 / Step()) * Step(), 0.01);
    EXPECT_EQ(moved.width, start.width);
    // A move inside the band keeps the object in PageHeader1.
    EXPECT_EQ(doc()->bandOf(moved.id), doc()->findBandByName("PageHeader1"));
    EXPECT_TRUE(window->isWindowModified());
    // The item shows where the model says.
    EXPECT_EQ(scene()->objectItem(moved.id)->pos(),
              scene()->bandOrigin(doc()->bandOf(moved.id)) + QPointF(moved.left, moved.top));

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // Undo restores the template byte for byte and clears the modified mark. Redo then reapplies
    // the move.
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(window->isWindowModified());
    QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(object("MemoCaption").left, moved.left, 1e-9);
}

TEST_F(DesignerTest, DraggingIntoAnotherBandMovesTheObjectThere) {
    open();
    const ItemId footer = doc()->findBandByName("Footer1");
    const QRectF r = scene()->objectItem(id("MemoNO"))->sceneObjectRect();
    const QPoint from = at(r.topLeft() + QPointF(5, 5));
    // The same grab point, over the footer band (both lie in the first screen of the page).
    const QPoint to = window->view()->mapFromScene(
        QPointF(r.left() + 5, scene()->bandOrigin(footer).y() + 5 + 5));
    drag(from, to);
    EXPECT_EQ(doc()->bandOf(id("MemoNO")), footer);
    const report::ReportObject& o = object("MemoNO");
    // The top may snap slightly above the band edge, hence the -1 allowance; it must still lie
    // within the band's height.
    EXPECT_GE(o.top, -1);
    EXPECT_LT(o.top, doc()->band(footer)->height);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc()->bandOf(id("MemoNO")), doc()->findBandByName("PageHeader1"));
}

TEST_F(DesignerTest, ResizeHandleChangesOnlyTheDraggedEdge) {
    open();
    const report::ReportObject start = object("MemoCaption");
    click(at(centerOf("MemoCaption")));
    ASSERT_EQ(scene()->selectedObjects(), QList<ItemId>{start.id});
    const QRectF r = scene()->objectItem(start.id)->sceneObjectRect();
    // The handle at the middle of the right edge changes width only. 30 px / 3.78 ≈ 7.9 rounds to
    // 8 steps. The 20 px vertical movement must leave the height unchanged.
    const QPoint handle = at(QPointF(r.right(), r.center().y()));
    drag(handle, handle + QPoint(30, 20));
    const report::ReportObject& o = object("MemoCaption");
    EXPECT_NEAR(o.width - start.width, std::round(30 / Step()) * Step(), 0.01);
    EXPECT_EQ(o.left, start.left);
    EXPECT_EQ(o.top, start.top);
    EXPECT_EQ(o.height, start.height);
}

TEST_F(DesignerTest, CtrlArrowsMoveShiftArrowsResizeAndStepsUndoAsOne) {
    open();
    const QByteArray before = xml();
    const report::ReportObject start = object("MemoNO");
    click(at(centerOf("MemoNO")));
    window->view()->setFocus();
    // Three Ctrl+Right presses and one Ctrl+Down are merged into a single undo command. The
    // Shift+arrow resizes that follow make a second command.
    for (int i = 0; i < 3; ++i) QTest::keyClick(window->view(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(window->view(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(object("MemoNO").left, start.left + 3 * Step(), 0.01);
    EXPECT_NEAR(object("MemoNO").top, start.top + Step(), 0.01);
    EXPECT_EQ(window->undoStack()->count(), 1) << "consecutive steps are one undo step";

    QTest::keyClick(window->view(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(window->view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(object("MemoNO").width, start.width - Step(), 0.01);
    EXPECT_NEAR(object("MemoNO").height, start.height + Step(), 0.01);
    EXPECT_EQ(window->undoStack()->count(), 2);

    // Two undos undo both commands and restore the original template.
    window->undoStack()->undo();
    window->undoStack()->undo();
    EXPECT_EQ(xml(), before);
}

TEST_F(DesignerTest, RubberBandAndShiftClickSelectAndDeleteRemovesTheSelection) {
    open();
    const QRectF a = scene()->objectItem(id("MemoHeaderidx"))->sceneObjectRect();
    const QRectF b = scene()->objectItem(id("MemoHeadername"))->sceneObjectRect();
    // From the left margin beside the table header down across the two first cells.
    const QPoint from = at(QPointF(a.left() - 15, a.top() + 3));
    const QPoint to = at(QPointF(b.left() + 5, b.bottom() - 3));
    drag(from, to);
    QList<ItemId> selected = scene()->selectedObjects();
    std::sort(selected.begin(), selected.end());
    QList<ItemId> expected{id("MemoHeaderidx"), id("MemoHeadername")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
    EXPECT_EQ(scene()->selectedBand(), 0u);

    // A Shift-click toggles: it adds the unit cell (3 selected), then removes the idx cell (2
    // selected).
    click(at(centerOf("MemoHeaderunit")), Qt::ShiftModifier);
    EXPECT_EQ(scene()->selectedObjects().size(), 3);
    click(at(centerOf("MemoHeaderidx")), Qt::ShiftModifier);
    EXPECT_EQ(scene()->selectedObjects().size(), 2);

    window->view()->setFocus();
    // Delete removes only the selected name and unit cells; idx stays.
    QTest::keyClick(window->view(), Qt::Key_Delete);
    EXPECT_EQ(doc()->findObjectByName("MemoHeadername"), 0u);
    EXPECT_EQ(doc()->findObjectByName("MemoHeaderunit"), 0u);
    EXPECT_NE(doc()->findObjectByName("MemoHeaderidx"), 0u);
    window->undoStack()->undo();
    EXPECT_NE(doc()->findObjectByName("MemoHeaderunit"), 0u);
}

TEST_F(DesignerTest, DoubleClickEditsTheTextWithAFieldAndItsFormat) {
    open();
    // The runner replaces the dialog's run with this lambda, which fills the fields and accepts.
    // The previous runner is put back right after the double click, before any assertion can
    // return.
    const auto previous =
        report::designer::SetTextEditorRunner([](report::designer::TextEditorDialog& d) {
            d.edit->setPlainText(QStringLiteral("日期："));
            d.edit->moveCursor(QTextCursor::End);
            d.insertField(QStringLiteral("[frxDsMain.\"DeliveryDate\"]"));
            d.cbFormatKind->setCurrentIndex(d.cbFormatKind->findData("fkDateTime"));
            d.cbFormatStr->setEditText(QStringLiteral("yyyy年mm月dd日"));
            // Accepting is what makes the edit apply to the memo.
            return int(QDialog::Accepted);
        });
    const QByteArray before = xml();
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf("Memo5")));
    report::designer::SetTextEditorRunner(previous);
    const report::ReportObject& o = object("Memo5");
    // The field is inserted at the cursor, after the typed prefix.
    EXPECT_EQ(o.text, QStringLiteral("日期：[frxDsMain.\"DeliveryDate\"]"));
    EXPECT_EQ(o.formatKind, "fkDateTime");
    EXPECT_EQ(o.formatStr, QStringLiteral("yyyy年mm月dd日"));
    window->undoStack()->undo();
    EXPECT_EQ(xml(), before);
}

TEST_F(DesignerTest, AFieldDroppedOnABandBecomesATextShowingIt) {
    open();
    const ItemId footer = doc()->findBandByName("Footer1");
    const int before = int(doc()->objectIds(footer).size());
    QMimeData mime;
    mime.setData(report::designer::kFieldMimeType, QByteArray("[frxDsMain.\"CustomerPhone\"]"));
    const QPoint p = at(scene()->bandOrigin(footer) + QPointF(500, 5));
    // Enter, move and drop events are sent in drag order. The move must be accepted for the view
    // to take the drop.
    QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &enter);
    QDragMoveEvent move(p, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(p), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &drop);
    ASSERT_EQ(doc()->objectIds(footer).size(), before + 1);
    const report::ReportObject* o = doc()->object(doc()->objectIds(footer).last());
    EXPECT_EQ(o->text, QStringLiteral("[frxDsMain.\"CustomerPhone\"]"));
    // The name finds this object's own id, so no other object shares it.
    EXPECT_EQ(doc()->findObjectByName(o->name), o->id) << "a name no other object has";
    // Snapping to the grid can move the drop point by up to one step.
    EXPECT_NEAR(o->left, 500, Step());
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{o->id});
}

// Let go beside the bands, a field goes into the band nearest to where it was dropped and
// lies inside it; on a page without bands it stands on the page itself.
TEST_F(DesignerTest, AFieldDroppedOffTheBandsGoesIntoTheNearestBandOrOntoThePage) {
    open();
    const QRectF paper = scene()->paper()->paperRect();
    const QRectF content = scene()->paper()->contentRect();
    const auto area = [&](const char* band) {
        return scene()->bandItem(doc()->findBandByName(band))->area();
    };
    // Each case gives a drop point, the band expected to receive the field, and which band edge
    // the new object must touch.
    const struct {
        const char* where;
        QPointF at;
        const char* band;
        bool atLeft, atTop, atBottom;
    } cases[] = {
        {"left margin beside the header",
         {paper.left() + 2, area("Header1").center().y()},
         "Header1",
         true,
         false,
         false},
        {"top margin", {content.center().x(), paper.top() + 6}, "PageHeader1", false, true, false},
        {"below the last band",
         {content.center().x(), area("Child2").bottom() + 300},
         "Child2",
         false,
         false,
         true},
        {"off the paper on the right",
         {paper.right() + 20, area("MasterData1").center().y()},
         "MasterData1",
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const ItemId band = doc()->findBandByName(c.band);
        const int before = int(doc()->objectIds(band).size());
        ASSERT_TRUE(dropField(at(c.at), "[frxDsMain.\"Remark\"]"));
        ASSERT_EQ(doc()->objectIds(band).size(), before + 1);
        const ItemId added = doc()->objectIds(band).last();
        const report::ReportObject* o = doc()->object(added);
        EXPECT_EQ(o->text, QStringLiteral("[frxDsMain.\"Remark\"]"));
        EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{added});
        // Inside the band, where printing shows it.
        const QRectF a = area(c.band);
        EXPECT_GE(o->left, 0);
        EXPECT_GE(o->top, 0);
        EXPECT_LE(o->left + o->width, a.width() + 0.01);
        // qMax allows an object taller than the band. Together with top >= 0, such an object must
        // then sit at top 0.
        EXPECT_LE(o->top + o->height, qMax(a.height(), o->height) + 0.01);
        if (c.atLeft) EXPECT_EQ(o->left, 0);
        if (c.atTop) EXPECT_EQ(o->top, 0);
        // When dropped below the last band, the object's bottom lands on the band's bottom, within
        // one step.
        if (c.atBottom) EXPECT_NEAR(o->top + o->height, a.height(), Step());
        // One step, undone like any other insert.
        window->action("actUndo")->trigger();
        EXPECT_EQ(doc()->objectIds(band).size(), before);
    }

    // A page whose only band was deleted: the field stands on the page where it was dropped.
    WriteTwoPageTemplate(QStringLiteral("两页模板"));
    open(QStringLiteral("两页模板"));
    window->pageTabs()->setCurrentIndex(1);
    scene()->selectBand(doc()->findBandByName("ReportTitle2"));
    window->action("actDeleteBand")->trigger();
    ASSERT_TRUE(doc()->bandIds(1).isEmpty());
    const QPointF spot = scene()->paper()->contentRect().topLeft() + QPointF(100, 60);
    ASSERT_TRUE(dropField(at(spot), "[frxDsMain.\"CustomerName\"]"));
    // pageArea(1) is the id under which objects standing on page 2 itself are listed.
    const QList<ItemId> onPage = doc()->objectIds(doc()->pageArea(1));
    ASSERT_EQ(onPage.size(), 1);
    // The offsets are relative to the content rectangle, within one grid step.
    EXPECT_NEAR(doc()->object(onPage[0])->left, 100, Step());
    EXPECT_NEAR(doc()->object(onPage[0])->top, 60, Step());
    ASSERT_TRUE(window->save());
    const auto saved = report::ReadTemplate(TemplatePath(QStringLiteral("两页模板")));
    ASSERT_TRUE(saved.ok());
    // After saving, the field is stored in the page's own object list, not in a band.
    ASSERT_EQ(saved.value().pages[1].objects.size(), 1);
    EXPECT_EQ(saved.value().pages[1].objects[0].text,
              QStringLiteral("[frxDsMain.\"CustomerName\"]"));
}

TEST_F(DesignerTest, InsertedObjectsAndPastedCopiesGetUniqueNames) {
    open();
    const ItemId master = doc()->findBandByName("MasterData1");
    scene()->selectBand(master);
    // The insert-text action arms a tool; the next click in the band places a new memo and selects
    // it.
    window->action("actInsertText")->trigger();
    click(at(scene()->bandOrigin(master) + QPointF(20, 5)));
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const QString inserted = doc()->object(scene()->selectedObjects().first())->name;
    EXPECT_TRUE(inserted.startsWith("Memo"));

    click(at(centerOf("MemoDetailProduct")));
    click(at(centerOf("MemoDetailNum")), Qt::ShiftModifier);
    window->action("actCopy")->trigger();
    // Pasting puts copies into the originals' band and selects only the copies. Their names are
    // compared in lower case, so they must differ from each other and from the originals
    // regardless of case.
    window->action("actPaste")->trigger();
    const QList<ItemId> pasted = scene()->selectedObjects();
    ASSERT_EQ(pasted.size(), 2);
    QSet<QString> names;
    for (ItemId p : pasted) {
        EXPECT_EQ(doc()->bandOf(p), master);
        names.insert(doc()->object(p)->name.toLower());
    }
    EXPECT_EQ(names.size(), 2);
    EXPECT_FALSE(names.contains("memodetailproduct"));
    // Placed a little off the originals, so that they can be seen and grabbed.
    EXPECT_GT(doc()->object(pasted[0])->left, object("MemoDetailProduct").left);

    window->action("actCut")->trigger();
    // The cut removes the pasted objects; undo brings them back with the same ids.
    EXPECT_EQ(doc()->object(pasted[0]), nullptr);
    window->undoStack()->undo();
    EXPECT_NE(doc()->object(pasted[0]), nullptr);
}

TEST_F(DesignerTest, AlignAndSameSizeFollowTheFirstSelectedObject) {
    open();
    click(at(centerOf("MemoDetailindex")));
    click(at(centerOf("MemoEmptyProduct")), Qt::ShiftModifier);
    // The values are taken before the actions; the first-clicked object is the reference and must
    // not move.
    const report::ReportObject ref = object("MemoDetailindex");
    window->action("actAlignLeft")->trigger();
    window->action("actSameWidth")->trigger();
    EXPECT_EQ(object("MemoEmptyProduct").left, ref.left);
    EXPECT_EQ(object("MemoEmptyProduct").width, ref.width);
    EXPECT_EQ(object("MemoDetailindex").left, ref.left) << "the reference stays";
}

TEST_F(DesignerTest, AnInsertedPictureIsEmbeddedInTheTemplateAndADoubleClickReplacesIt) {
    open();
    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(QColor(200, 30, 30));
    const QString file = dir() + "/stamp.png";
    ASSERT_TRUE(stamp.save(file));
    // fileAnswers supplies the file dialog's answers. A picture inserted from the file takes the
    // image's 40 x 20 pixel size.
    ui.fileAnswers = {file};
    const ItemId footer = doc()->findBandByName("Footer1");
    window->action("actInsertPicture")->trigger();
    click(at(scene()->bandOrigin(footer) + QPointF(400, 2)));
    ASSERT_EQ(scene()->selectedObjects().size(), 1);
    const report::ReportObject* o = doc()->object(scene()->selectedObjects().first());
    EXPECT_EQ(o->kind, report::ObjectKind::Picture);
    EXPECT_EQ(doc()->bandOf(o->id), footer);
    EXPECT_EQ(QSizeF(o->width, o->height), QSizeF(40, 20));
    const QString name = o->name;
    const report::ItemId id = o->id;

    // A double click puts another picture in, one step to undo; no file chosen, no change.
    QImage signature(40, 20, QImage::Format_RGB32);
    signature.fill(QColor(30, 30, 200));
    const QString second = dir() + "/signature.png";
    ASSERT_TRUE(signature.save(second));
    const int steps = window->undoStack()->index();
    ui.fileAnswers = {second};
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(name)));
    const auto shown = [&] {
        // Converting to the format the test images were made in lets QImage equality compare
        // pixels.
        return doc()->object(id)->picture.convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_EQ(shown(), signature);
    EXPECT_EQ(window->undoStack()->index(), steps + 1);
    // The first double click used the only file answer, so this one chooses no file and the undo
    // index must not move.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(centerOf(name)));
    EXPECT_EQ(window->undoStack()->index(), steps + 1);
    window->action("actUndo")->trigger();
    EXPECT_EQ(shown(), stamp);
    window->action("actRedo")->trigger();

    ASSERT_TRUE(window->save());
    // The image files are removed before reading back, so the picture must come from the template
    // itself.
    QFile::remove(file);
    QFile::remove(second);
    const auto back = report::ReadTemplate(TemplatePath(kA4Fixed));
    ASSERT_TRUE(back.ok());
    report::Template t = back.value();
    ASSERT_NE(t.findObject(name), nullptr);
    EXPECT_EQ(t.findObject(name)->picture.convertToFormat(QImage::Format_RGB32), signature);
}

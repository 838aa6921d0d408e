// Band heights pulled at the band's edge, objects standing on the page itself, and templates
// with more than one page, through the real view.
#include <QDoubleSpinBox>
#include <QTabBar>
#include <QTest>
#include <cmath>

#include "DesignerFixture.h"
#include "report/designer/PropertyPanel.h"
#include "report/designer/commands/SetPagePropertyCommand.h"

using namespace designertest;
using report::ItemId;

namespace {

const QString kTwoPages = QStringLiteral("两页模板");

double Step() { return report::kPxPerMm; }  // the grid: 1 mm

}  // namespace

TEST_F(DesignerTest, DraggingABandsBottomEdgeChangesOnlyItsHeightAsOneUndoStep) {
    open();
    const QByteArray before = xml();
    const ItemId header = doc()->findBandByName("PageHeader1");
    const ItemId below = doc()->findBandByName("Header1");
    const report::Band start = *doc()->band(header);
    const double belowTop = doc()->band(below)->top;
    const report::ReportObject memo = object("Memo5");
    const QRectF area = scene()->bandItem(header)->area();
    const QPoint edge = at(QPointF(area.center().x(), area.bottom()));

    // The cursor tells where the edge can be pulled.
    send(QEvent::MouseMove, edge + QPoint(0, -12), Qt::NoButton, Qt::NoButton, {});
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);
    send(QEvent::MouseMove, edge, Qt::NoButton, Qt::NoButton, {});
    EXPECT_EQ(viewport()->cursor().shape(), Qt::SizeVerCursor);

    // Snapping on: the edge lands on the grid.
    drag(edge, edge + QPoint(0, 23));
    const double grown = std::round((start.height + 23) / Step()) * Step();
    EXPECT_NEAR(doc()->band(header)->height, grown, 0.01);
    EXPECT_EQ(doc()->band(header)->top, start.top);
    EXPECT_NEAR(doc()->band(below)->top - belowTop, grown - start.height, 0.01)
        << "the bands below keep their distance";
    const report::ReportObject& after = object("Memo5");
    EXPECT_EQ(after.left, memo.left);
    EXPECT_EQ(after.top, memo.top);
    EXPECT_EQ(after.height, memo.height);
    EXPECT_EQ(scene()->bandItem(header)->area().height(), doc()->band(header)->height);
    EXPECT_EQ(window->undoStack()->count(), 1);

    // Snapping off: a second drag, shrinking, is a step of its own.
    window->action("actSnap")->setChecked(false);
    const QPoint edge2 = at(QPointF(area.center().x(), scene()->bandItem(header)->area().bottom()));
    drag(edge2, edge2 + QPoint(0, -50));
    EXPECT_NEAR(doc()->band(header)->height, grown - 50, 0.01);
    EXPECT_EQ(object("Memo7").top, 82) << "objects below the new edge stay where they were";
    ASSERT_EQ(window->undoStack()->count(), 2);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(doc()->band(header)->height, grown, 0.01);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(window->isWindowModified());

    // A click on the edge without a drag changes nothing.
    click(at(QPointF(area.center().x(), scene()->bandItem(header)->area().bottom())));
    EXPECT_EQ(xml(), before);
}

TEST_F(DesignerTest, AnObjectOnThePageIsSelectedMovedResizedDeletedAndCopiedLikeOthers) {
    WriteTwoPageTemplate(kTwoPages);
    open(kTwoPages);
    const QByteArray before = xml();
    const ItemId stamp = id("MemoStamp");
    const ItemId pageArea = doc()->pageArea(0);
    ASSERT_NE(pageArea, 0u);
    ASSERT_EQ(doc()->bandOf(stamp), pageArea);
    ASSERT_TRUE(scene()->objectItem(stamp));
    const report::ReportObject start = object("MemoStamp");
    // Printed from the page's corner inside the margins, and drawn there.
    const QPointF corner(12 * report::kPxPerMm, 12 * report::kPxPerMm);
    EXPECT_EQ(scene()->objectItem(stamp)->pos(),
              scene()->paper()->pos() + corner + QPointF(start.left, start.top));

    click(at(centerOf("MemoStamp")));
    ASSERT_EQ(scene()->selectedObjects(), QList<ItemId>{stamp});

    // Moved up over the bands it stays on the page.
    const QPoint from = at(centerOf("MemoStamp"));
    drag(from, from + QPoint(-40, -120));
    EXPECT_EQ(doc()->bandOf(stamp), pageArea);
    EXPECT_NEAR(object("MemoStamp").left - start.left, std::round(-40 / Step()) * Step(), 0.01);
    EXPECT_NEAR(object("MemoStamp").top - start.top, std::round(-120 / Step()) * Step(), 0.01);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(object("MemoStamp").top, start.top);

    // The right handle.
    const QRectF r = scene()->objectItem(stamp)->sceneObjectRect();
    const QPoint handle = at(QPointF(r.right(), r.center().y()));
    drag(handle, handle + QPoint(30, 0));
    EXPECT_NEAR(object("MemoStamp").width - start.width, std::round(30 / Step()) * Step(), 0.01);
    EXPECT_EQ(object("MemoStamp").left, start.left);

    // Copy and paste: a second stamp on the page, a little aside.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc()->objectIds(pageArea).size(), 2);
    const ItemId copy = doc()->objectIds(pageArea).last();
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{copy});
    EXPECT_NE(doc()->object(copy)->name, QStringLiteral("MemoStamp"));
    EXPECT_EQ(doc()->object(copy)->text, QStringLiteral("已审核"));
    EXPECT_NEAR(doc()->object(copy)->left, start.left + 2 * Step(), 0.01);

    // Deleting the first one; the file saved has the copy where the stamp was.
    scene()->selectObjects({stamp});
    window->view()->setFocus();
    QTest::keyClick(window->view(), Qt::Key_Delete);
    EXPECT_FALSE(doc()->object(stamp));
    EXPECT_FALSE(scene()->objectItem(stamp));
    ASSERT_TRUE(window->save());
    const auto saved = report::ReadTemplate(TemplatePath(kTwoPages));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved.value().pages[0].objects.size(), 1);
    EXPECT_EQ(saved.value().pages[0].objects[0].text, QStringLiteral("已审核"));
    EXPECT_EQ(saved.value().pages[0].bands.size(), doc()->model().pages[0].bands.size());

    // Undone to the start, the stamp is back at its place in the file.
    while (window->undoStack()->canUndo()) window->undoStack()->undo();
    EXPECT_EQ(xml(), before);
}

TEST_F(DesignerTest, EachPageOfATemplateIsShownAndEditedOnItsTabAndAllAreSaved) {
    WriteTwoPageTemplate(kTwoPages);
    open(kTwoPages);
    QTabBar* tabs = window->pageTabs();
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("第2页 Page2"));
    const ItemId caption = id("MemoCaption");
    const ItemId terms = id("MemoTerms");
    EXPECT_TRUE(scene()->objectItem(caption));
    EXPECT_FALSE(scene()->objectItem(terms));

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(scene()->page(), 1);
    EXPECT_FALSE(scene()->objectItem(caption));
    EXPECT_FALSE(scene()->objectItem(id("MemoStamp"))) << "page 1's own objects stay there";
    ASSERT_TRUE(scene()->objectItem(terms));
    EXPECT_NEAR(scene()->paper()->paperRect().height(), 148 * report::kPxPerMm, 1);

    // A drag, a new band and a margin all land on the page shown.
    const report::ReportObject start = object("MemoTerms");
    const QPoint from = at(centerOf("MemoTerms"));
    drag(from, from + QPoint(40, 0));
    EXPECT_NEAR(object("MemoTerms").left - start.left, std::round(40 / Step()) * Step(), 0.01);
    const ItemId band = scene()->insertBand(report::BandKind::PageFooter);
    EXPECT_EQ(doc()->pageOf(band), 1);
    scene()->selectObjects({});
    auto* left = qobject_cast<QDoubleSpinBox*>(window->propertyPanel()->editorFor("LeftMargin"));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->value(), 10) << "the margin of the page shown";
    left->setValue(25);
    EXPECT_EQ(doc()->model().pages[1].leftMargin, 25);
    EXPECT_EQ(doc()->model().pages[0].leftMargin, 12);

    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const auto saved = report::ReadTemplate(TemplatePath(kTwoPages));
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved.value().pages.size(), 2);
    EXPECT_EQ(saved.value().pages[1].leftMargin, 25);
    EXPECT_EQ(saved.value().pages[1].bands.size(), 2);
    EXPECT_NEAR(saved.value().pages[1].bands[0].objects[0].left, object("MemoTerms").left, 0.01);
    EXPECT_EQ(saved.value().pages[0].bands.size(), 6);
    EXPECT_TRUE(saved.value().findBand(QStringLiteral("PageHeader1")));

    // Back on the first page its own things show again.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(scene()->page(), 0);
    EXPECT_TRUE(scene()->objectItem(caption));
    EXPECT_TRUE(scene()->objectItem(id("MemoStamp")));
}

// An undo or redo of an edit made on another page shows that page, with what it changed
// selected: the objects moved, the band whose height changed (not the bands below that made
// room), nothing for a page's margin.
TEST_F(DesignerTest, UndoAndRedoShowThePageOfTheEditWithWhatItChangedSelected) {
    WriteTwoPageTemplate(kTwoPages);
    open(kTwoPages);
    QTabBar* tabs = window->pageTabs();
    const QByteArray before = xml();
    QAction* undo = window->action("actUndo");
    QAction* redo = window->action("actRedo");

    // Page 1: the page header made taller by its edge.
    const ItemId header = doc()->findBandByName("PageHeader1");
    const double headerHeight = doc()->band(header)->height;
    const QRectF area = scene()->bandItem(header)->area();
    const QPoint edge = at(QPointF(area.center().x(), area.bottom()));
    drag(edge, edge + QPoint(0, 30));
    ASSERT_GT(doc()->band(header)->height, headerHeight);

    // Page 2: a text moved, then the left margin.
    tabs->setCurrentIndex(1);
    const ItemId terms = id("MemoTerms");
    const report::ReportObject start = object("MemoTerms");
    const QPoint from = at(centerOf("MemoTerms"));
    drag(from, from + QPoint(40, 0));
    scene()->selectObjects({});
    window->undoStack()->push(new report::designer::SetPagePropertyCommand(
        doc(), 1, {{QStringLiteral("LeftMargin"), 30.0}}));

    // Back on page 1 with a text selected there.
    tabs->setCurrentIndex(0);
    scene()->selectObjects({id("MemoCaption")});

    undo->trigger();  // the margin
    EXPECT_EQ(scene()->page(), 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(doc()->model().pages[1].leftMargin, 10);
    EXPECT_TRUE(scene()->selectedObjects().isEmpty());
    EXPECT_EQ(window->propertyPanel()->target(), report::designer::PropertyPanel::Target::Page);

    tabs->setCurrentIndex(0);
    undo->trigger();  // the move
    EXPECT_EQ(scene()->page(), 1);
    EXPECT_EQ(object("MemoTerms").left, start.left);
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{terms});
    EXPECT_TRUE(scene()->objectItem(terms)->isSelected());

    undo->trigger();  // the band's height, on page 1
    EXPECT_EQ(scene()->page(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(doc()->band(header)->height, headerHeight);
    EXPECT_EQ(scene()->selectedBand(), header);
    EXPECT_EQ(xml(), before);

    redo->trigger();
    EXPECT_EQ(scene()->selectedBand(), header);
    redo->trigger();  // the move again: page 2 with the text selected
    EXPECT_EQ(scene()->page(), 1);
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{terms});
    EXPECT_NE(object("MemoTerms").left, start.left);

    // Deleted and undone on the page shown: the text is back and selected.
    window->view()->setFocus();
    QTest::keyClick(window->view(), Qt::Key_Delete);
    ASSERT_FALSE(doc()->object(terms));
    EXPECT_TRUE(scene()->selectedObjects().isEmpty());
    undo->trigger();
    EXPECT_EQ(scene()->selectedObjects(), QList<ItemId>{terms});
}

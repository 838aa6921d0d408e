/*
 * Gives designer tests a template opened in a real DesignerWindow over a provisioned data folder,
 * plus helpers that drive it the way a user would. open() loads a TemplateDocument from the data
 * folder's template directory and hands it to a new window; doc(), scene(), xml() and every mouse
 * helper read through that window, so open() has to run first. The mouse helpers turn scene points
 * into viewport points with at() and send synthetic events to the viewport, and drag() and click()
 * are built from press, moves and release. The free functions read files, store a delivery note,
 * and write a two-page template beside the shipped ones.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QUndoStack>
#include <memory>

#include "data/ADOHelper.h"
#include "data/DataPaths.h"
#include "data/Database.h"
#include "report/Fr3File.h"
#include "report/TemplateDocument.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DesignView.h"
#include "report/designer/DesignerWindow.h"
#include "report/designer/FieldTree.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"

namespace designertest {

// A shipped template's name, used as open()'s default and as the base that WriteTwoPageTemplate
// copies.
inline const QString kA4Fixed = QStringLiteral("A4纸张（固定行数）");

// Gives an empty array when the file cannot be opened, so comparing a missing file with real bytes
// fails instead of stopping the test.
inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the path from the bare name by adding ".fr3" under the data folder's template directory.
inline QString TemplatePath(const QString& name) {
    return data::TemplateDir() + "/" + name + ".fr3";
}

// A stored note with one line, for printing with a template.
inline void InsertNote(const QString& no) {
    // ASSERT_TRUE in a void helper returns only from this helper, so a caller that needs the rows
    // must check HasFatalFailure itself. The header row is keyed by `no`.
    ASSERT_TRUE(data::InsertRecord(
        "INSERT INTO tb_DeliveryMain (DeliveryNO, DeliveryDate, CustomerName, TotalMoney,"
        " TotalMoneyBig, CreateRealName) VALUES (?, ?, ?, ?, ?, ?)",
        {no, data::DateTimeParam(QDateTime(QDate(2026, 3, 5), QTime(9, 30))),
         QStringLiteral("华南五金"), 25.0, QStringLiteral("贰拾伍元整"), QStringLiteral("王五")}));
    // The detail row reuses `no` as its link to the header. The column index is quoted in the SQL.
    // Its price 12.5 times quantity 2 gives the 25.0 total stored on the header.
    ASSERT_TRUE(data::InsertRecord(
        "INSERT INTO tb_DeliveryDetail (\"index\", DeliveryNO, Product, ProUnit, Price, Num,"
        " SubTotal) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {1, no, QStringLiteral("螺栓"), QStringLiteral("个"), 12.5, 2, 25.0}));
}

// The A4 template as a designer writes one that has a stamp placed on the page itself,
// outside the bands, and a second page; saved beside the shipped ones under `name`.
inline void WriteTwoPageTemplate(const QString& name) {
    // Starts from the shipped A4 template's exact bytes, so only the two inserted pieces differ
    // from it.
    QByteArray xml = FileBytes(TemplatePath(kA4Fixed));
    const QByteArray stamp =
        "    <TfrxMemoView Name=\"MemoStamp\" Left=\"500\" Top=\"450\" Width=\"120\" "
        "Height=\"40\" Font.Charset=\"134\" Font.Color=\"255\" Font.Height=\"-16\" "
        "Font.Name=\"Droid Sans Fallback\" Font.Style=\"1\" Frame.Typ=\"15\" "
        "Frame.Color=\"255\" HAlign=\"haCenter\" ParentFont=\"False\" VAlign=\"vaCenter\" "
        "Text=\"已审核\"/>\n";
    const QByteArray page2 =
        "  <TfrxReportPage Name=\"Page2\" PaperWidth=\"210\" PaperHeight=\"148\" "
        "PaperSize=\"256\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
        "BottomMargin=\"10\" Orientation=\"poPortrait\">\n"
        "    <TfrxReportTitle Name=\"ReportTitle2\" Height=\"60\" Top=\"20\">\n"
        "      <TfrxMemoView Name=\"MemoTerms\" Left=\"10\" Top=\"10\" Width=\"300\" "
        "Height=\"30\" Font.Charset=\"134\" Font.Color=\"0\" Font.Height=\"-13\" "
        "Font.Name=\"Droid Sans Fallback\" Font.Style=\"0\" Frame.Typ=\"0\" "
        "ParentFont=\"False\" Text=\"送货条款\"/>\n"
        "    </TfrxReportTitle>\n"
        "  </TfrxReportPage>\n";
    // The first closing page tag is found once. Page2 goes in just after that tag first, and only
    // then does the stamp go in before it. Inserting the stamp first would move the tag by the
    // stamp's length and leave `end` pointing inside the stamp text. The stamp therefore ends up
    // as a direct child of the first page, after its bands.
    const int end = int(xml.indexOf("  </TfrxReportPage>"));
    xml.insert(end + int(qstrlen("  </TfrxReportPage>\n")), page2);
    xml.insert(end, stamp);
    // Overwrites any earlier file of that name in the template directory.
    QFile f(TemplatePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
}

// A provisioned data folder (with the shipped templates) and a designer window on one of
// them, shown at 1366 x 768 and 100 % zoom; nothing runs modally.
class DesignerTest : public testsupport::DataFolderTest {
protected:
    // After the resize, the show and a zoom of 1.0, processEvents lets the layout settle so that
    // scene-to-viewport mapping in the tests uses the final geometry. A failed load returns from
    // open() through the assertion before any window is made.
    void open(const QString& name = kA4Fixed) {
        auto* doc = new report::TemplateDocument;
        const auto loaded = doc->load(TemplatePath(name));
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        window = std::make_unique<report::designer::DesignerWindow>(doc, nullptr);
        window->resize(1366, 768);
        window->show();
        window->view()->setZoom(1.0);
        QApplication::processEvents();
    }
    report::TemplateDocument* doc() const { return window->document(); }
    report::designer::DesignScene* scene() const { return window->scene(); }
    QWidget* viewport() const { return window->view()->viewport(); }
    // The check is non-fatal, so a missing name is reported by name while the test goes on with
    // the id 0 that the document returned.
    report::ItemId id(const QString& name) const {
        const report::ItemId found = doc()->findObjectByName(name);
        EXPECT_NE(found, 0u) << name.toStdString();
        return found;
    }
    // The reference points into the live document, so callers copy the object when they need its
    // values from before an edit.
    const report::ReportObject& object(const QString& name) const {
        return *doc()->object(id(name));
    }
    // Serializes the in-memory model, so tests can compare document states byte for byte without
    // saving.
    QByteArray xml() const { return report::SerializeTemplate(doc()->model()); }

    // Viewport point of a scene point; the view is scrolled so that it shows.
    QPoint at(const QPointF& scenePos) const {
        // The 60-pixel margins scroll the point well inside the viewport. The mapping is done
        // after the scroll, so the returned point lands on the scene point.
        window->view()->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 60, 60);
        return window->view()->mapFromScene(scenePos);
    }
    QPointF centerOf(const QString& name) const {
        return scene()->objectItem(id(name))->sceneObjectRect().center();
    }

    // Mouse events with the button state a real drag has.
    void press(const QPoint& p, Qt::KeyboardModifiers mods = {}) {
        // The button and buttons arguments follow what Qt reports for a real drag: press has Left
        // in both, a move has no button but Left held, and release has Left with nothing held
        // afterwards.
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    }
    void moveTo(const QPoint& p, Qt::KeyboardModifiers mods = {}) {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
    }
    void release(const QPoint& p, Qt::KeyboardModifiers mods = {}) {
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = {}) {
        press(from, mods);
        // Integer division splits the path into quarters for three intermediate moves. The last
        // move goes to `to` itself so the rounding never leaves the drag short. For example, a
        // drag from (0,0) to (0,23) gives a step of (0,5), moves at 5, 10 and 15, and then 23.
        const QPoint step = (to - from) / 4;
        for (int i = 1; i < 4; ++i) moveTo(from + step * i, mods);
        moveTo(to, mods);
        release(to, mods);
    }
    // Press and release at one point with no move between them, which tests use to check that a
    // bare click changes nothing.
    void click(const QPoint& p, Qt::KeyboardModifiers mods = {}) {
        press(p, mods);
        release(p, mods);
    }
    // A field dragged from the field tree and let go at `p`; whether the view took it.
    bool dropField(const QPoint& p, const QByteArray& field) {
        // The enter and move events come first, as they would from a real drag. If the view
        // rejects the move, no drop is sent and false is returned. Otherwise the result is whether
        // the drop itself was accepted.
        QMimeData mime;
        mime.setData(report::designer::kFieldMimeType, field);
        QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(p, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(QPointF(p), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &drop);
        return drop.isAccepted();
    }
    void send(QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods) {
        // The global position is derived from the viewport point so that both coordinates agree.
        QMouseEvent e(type, QPointF(p), viewport()->mapToGlobal(QPointF(p)), button, buttons, mods);
        QApplication::sendEvent(viewport(), &e);
    }

    // Collects the messages the window would show; the save test expects it to stay empty.
    testsupport::RecordingUi ui;
    // Resetting it destroys the window, which the tests do before the next open() in a loop.
    std::unique_ptr<report::designer::DesignerWindow> window;
};

}  // namespace designertest

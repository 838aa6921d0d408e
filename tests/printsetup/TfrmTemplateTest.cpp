/*
 * Tests for the template list, which shows the .fr3 files of data::TemplateDir() in a grid and
 * opens one in the report designer. SetUp empties that folder and swaps the designer runner for a
 * lambda that records the file path and window title, so no designer window really opens; TearDown
 * puts the previous runner back. Each test writes its files with file(), shows the form, and reads
 * the rows back through names() or the model. Error messages and folder openings are captured by
 * RecordingUi.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "data/DataPaths.h"
#include "printsetup/TfrmTemplate.h"
#include "report/TemplateDocument.h"
#include "report/designer/DesignerWindow.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"
#include "ui/ListGrid.h"

using printsetup::TfrmTemplate;

namespace {

class TfrmTemplateTest : public testsupport::DataFolderTest {
protected:
    // The runner is replaced only after the folder is emptied. previous_ keeps the old runner so
    // TearDown can restore it for the tests that follow.
    void SetUp() override {
        DataFolderTest::SetUp();
        // An empty folder for each test; the shipped templates are tested elsewhere.
        QDir folder(data::TemplateDir());
        for (const QString& f : folder.entryList(QDir::Files)) folder.remove(f);
        previous_ =
            report::designer::SetDesignerRunner([this](report::designer::DesignerWindow& w) {
                opened << w.document()->filePath();
                titles << w.windowTitle();
            });
    }
    void TearDown() override {
        report::designer::SetDesignerRunner(previous_);
        DataFolderTest::TearDown();
    }
    // With no content given, the file gets Minimal(), so file("x.fr3") always makes a template
    // that parses. The QFile is closed when it goes out of scope.
    void file(const QString& name, const QByteArray& content = {}) {
        QFile f(data::TemplateDir() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.isEmpty() ? Minimal() : content);
    }
    // The smallest template used here: one page holding one master-data band with one memo.
    static QByteArray Minimal() {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport><TfrxReportPage "
               "Name=\"Page1\"><TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"20\">"
               "<TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"80\" Height=\"18\" "
               "Text=\"abc\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
    }
    // Each row as "number:name", e.g. "1:a" for the first row with template a.
    QStringList names(const TfrmTemplate& form) const {
        QStringList out;
        for (int r = 0; r < form.model->rowCount(); ++r) {
            out << form.model->cellText(r, 0) + ":" + form.model->cellText(r, 1);
        }
        return out;
    }

    testsupport::RecordingUi ui;
    QStringList opened, titles;
    report::designer::DesignerRunner previous_;
};

}  // namespace

// Only an exact lower-case .fr3 extension counts: b.FR3, c.txt and d.fr3.bak are left out, and
// names are shown without the extension. The folder is read on the first show, and again only when
// Refresh is pressed.
TEST_F(TfrmTemplateTest, ListsLowerCaseFr3FilesOnShowAndNewOnesOnlyAfterRefresh) {
    file("a.fr3");
    file("b.FR3");
    file("c.txt");
    file("d.fr3.bak");
    TfrmTemplate form;
    EXPECT_EQ(form.model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(form.model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("模板名称"));
    EXPECT_EQ(form.sg->toolTip(), QStringLiteral("双击修改"));
    EXPECT_EQ(form.model->rowCount(), 0) << "read when shown, not when created";
    form.resize(800, 500);
    form.show();
    EXPECT_EQ(names(form), QStringList{"1:a"});

    file("e.fr3");
    form.hide();
    form.show();
    EXPECT_EQ(form.model->rowCount(), 1) << "showing the tab again does not re-read";
    QTest::mouseClick(form.btnRefresh, Qt::LeftButton);
    EXPECT_EQ(names(form), (QStringList{"1:a", "2:e"}));

    QDir(data::TemplateDir()).remove("a.fr3");
    QDir(data::TemplateDir()).remove("e.fr3");
    form.btnRefreshClick();
    EXPECT_EQ(form.model->rowCount(), 0) << "an empty folder leaves only the header";
}

// Files are written in a scrambled order; the expected list pins down how mixed-case Latin names
// and the two Chinese names sort.
TEST_F(TfrmTemplateTest, TemplatesAreListedByNameWhateverOrderTheyWereMadeIn) {
    for (const QString& name :
         {QStringLiteral("c"), QStringLiteral("二等分（自适应行数）"), QStringLiteral("A"),
          QStringLiteral("三等分（固定行数）"), QStringLiteral("b")}) {
        file(name + ".fr3");
    }
    TfrmTemplate form;
    form.show();
    EXPECT_EQ(names(form), (QStringList{"1:A", "2:b", "3:c", QStringLiteral("4:三等分（固定行数）"),
                                        QStringLiteral("5:二等分（自适应行数）")}));
}

// Column 0 stays at 60 and column 1 takes the grid width less 90, e.g. a 700-pixel grid gives 610.
// This is checked after each resize, once pending events have been processed.
TEST_F(TfrmTemplateTest, NameColumnFillsTheGridLessThirtyPixelsOnResize) {
    TfrmTemplate form;
    for (const QSize size : {QSize(700, 400), QSize(1366, 768), QSize(1000, 600)}) {
        form.resize(size);
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.sg->columnWidth(0), 60);
        EXPECT_EQ(form.sg->columnWidth(1), form.sg->width() - 60 - 30) << size.width();
    }
}

TEST_F(TfrmTemplateTest, DoubleClickAndEnterOpenTheDesignerOnTheRowsFile) {
    file("first.fr3");
    file("second.fr3");
    TfrmTemplate form;
    form.resize(800, 500);
    form.show();
    ASSERT_EQ(form.model->rowCount(), 2);
    // The row of "second" is looked up rather than assumed, so the test does not depend on the
    // list order.
    const int row = form.model->cellText(0, 1) == "second" ? 0 : 1;
    const QRect cell = form.sg->visualRect(form.model->index(row, 1));
    // A single click first selects the cell, then the double-click opens it.
    QTest::mouseClick(form.sg->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form.sg->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], data::TemplateDir() + "/second.fr3");
    EXPECT_TRUE(titles[0].contains("second"));

    // Enter on the other row opens its file the same way.
    form.sg->setCurrentIndex(form.model->index(1 - row, 1));
    form.sg->setFocus();
    QTest::keyClick(form.sg, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], data::TemplateDir() + "/first.fr3");
    EXPECT_TRUE(ui.messages.isEmpty());
}

// gone.fr3 is removed after the list is read, so its row remains. The three rows fail for
// different reasons: a missing file, XML that breaks off, and a well-formed file whose root is not
// a report. Each must give its own Error message and must not open the designer.
TEST_F(TfrmTemplateTest, VanishedOrMalformedTemplateGivesAMessageAndNoDesigner) {
    file("gone.fr3");
    file("broken.fr3", "<TfrxReport><TfrxReportPage Name=\"Page1\">");
    file("other.fr3", "<html><body>not a template</body></html>");
    TfrmTemplate form;
    form.show();
    ASSERT_EQ(form.model->rowCount(), 3);
    QDir(data::TemplateDir()).remove("gone.fr3");
    for (int r = 0; r < 3; ++r) {
        form.sg->setCurrentIndex(form.model->index(r, 1));
        form.sgDblClick();
    }
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui.messages.size(), 3);
    for (const auto& m : ui.messages)
        EXPECT_EQ(m.kind, ui::MessageKind::Error) << m.text.toStdString();
    const QString all = ui.texts().join("\n");
    EXPECT_TRUE(all.contains(QStringLiteral("“gone”不存在"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("格式错误"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("不是报表模板"))) << all.toStdString();
}

// Once the folder has been deleted, a second click opens nothing and records nothing.
TEST_F(TfrmTemplateTest, OpenFolderOpensTheTemplateFolderOnlyWhenItExists) {
    TfrmTemplate form;
    form.show();
    QTest::mouseClick(form.btnOpenFolder, Qt::LeftButton);
    ASSERT_EQ(ui.openedFolders.size(), 1);
    EXPECT_EQ(QDir(ui.openedFolders[0]), QDir(data::TemplateDir()));
    ASSERT_TRUE(QDir(data::TemplateDir()).removeRecursively());
    form.btnOpenFolderClick();
    EXPECT_EQ(ui.openedFolders.size(), 1);
}

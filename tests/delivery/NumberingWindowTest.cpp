#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QVBoxLayout>

#include "delivery/TfrmDeliveryNO.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"
#include "ui/Session.h"

using delivery::TfrmDeliveryNO;

namespace {

// The main window with the editor somewhere inside it, and a page for forms shown in a tab.
class NumberingWindowTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        auto* central = new QWidget(&main);
        auto* layout = new QVBoxLayout(central);
        editor = new QWidget(central);
        page = new QWidget(central);
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(editor);
        layout->addWidget(page, 1);
        main.setCentralWidget(central);
        main.resize(900, 700);
        main.show();
    }
    void TearDown() override {
        TfrmDeliveryNO::SetPageShower({});
        delete ui::Slots().frmDeliveryNO.data();
        DataFolderTest::TearDown();
    }
    // What the shell does when the navigation shows the form in its tab.
    void putIntoPage(QWidget* form) {
        form->setParent(page, Qt::Widget);
        page->layout()->addWidget(form);
        form->show();
    }

    testsupport::RecordingUi ui;
    QMainWindow main;
    QWidget* editor = nullptr;
    QWidget* page = nullptr;
};

TEST_F(NumberingWindowTest, OneInstanceFloatsInFrontOfTheMainWindowAndFillsItsTabLater) {
    TfrmDeliveryNO* form = TfrmDeliveryNO::ShowForEditor(editor);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ui::Slots().frmDeliveryNO.data(), form);
    // A window of the main window (kept in front of it), not a copy without an owner.
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), &main);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed single border";
    EXPECT_EQ(TfrmDeliveryNO::ShowForEditor(editor), form);

    // The navigation puts the same form into its tab: it takes the page's size there.
    form->hide();
    putIntoPage(form);
    main.resize(1000, 760);
    QApplication::processEvents();
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->size(), page->contentsRect().size());
    EXPECT_GT(form->width(), form->sizeHint().width());

    // A double click now brings that tab to the front instead of making a second form.
    QList<QWidget*> shown;
    TfrmDeliveryNO::SetPageShower([&shown](QWidget* f) {
        shown << f;
        return true;
    });
    EXPECT_EQ(TfrmDeliveryNO::ShowForEditor(editor), form);
    EXPECT_EQ(shown, QList<QWidget*>{form});
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(main.findChildren<TfrmDeliveryNO*>().size(), 1);
}

}  // namespace

/*
 * Opens each of five list windows at 1600x800 and checks its title, its group box caption and its
 * list's layout. The layout check covers the leading "序号" number column, the hidden "ID" column,
 * then the window's own headers, and column widths that are exact for all but the last column,
 * which may be wider because it stretches.
 */
#include <QHeaderView>

#include "FormTestSupport.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmProduct.h"
#include "masterdata/TfrmProductUnit.h"
#include "masterdata/TfrmRemark.h"
#include "masterdata/TfrmUser.h"

using namespace mdtest;

namespace {

class ListColumnsTest : public testsupport::DataFolderTest {
protected:
    testsupport::RecordingUi ui;
};

// Headers and starting widths of each window's list, from column 2 on ("序号" 60 and the
// hidden "ID" come first in all of them). The last column stretches to the window's edge,
// so it is at least its width.
TEST_F(ListColumnsTest, EachWindowHasItsHeadersAndWidths) {
    const struct {
        std::function<QWidget*()> make;
        const char* caption;
        const char* groupBox;
        QStringList headers;
        QList<int> widths;
    } windows[] = {
        {[] { return new masterdata::TfrmCustomer; },
         "客户信息",
         "客户总数: 0",
         {"助记码", "客户名称", "联系人", "客户电话", "送货地址"},
         {100, 200, 200, 200, 330}},
        {[] { return new masterdata::TfrmProduct; },
         "产品信息",
         "产品总数: 0",
         {"助记码", "产品名称", "单位", "单价", "备注"},
         {120, 400, 135, 135, 190}},
        {[] { return new masterdata::TfrmUser; },
         "登录用户",
         "已有用户",
         {"用户名", "真实姓名", "用户权限", "状态"},
         {150, 150, 150, 150}},
        {[] { return new masterdata::TfrmProductUnit; },
         "产品单位",
         "记录总数: 0",
         {"产品单位"},
         {1020}},
        {[] { return new masterdata::TfrmRemark; }, "备注信息", "记录总数: 0", {"备注"}, {1020}},
    };
    for (const auto& w : windows) {
        // Each form is deleted at the end of its pass.
        std::unique_ptr<QWidget> form(w.make());
        // At this width the last column has room to stretch past its starting width.
        form->resize(1600, 800);
        form->show();
        const std::string at = w.caption;
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(w.caption));
        EXPECT_EQ(caption(form.get()), QString::fromUtf8(w.groupBox)) << at;
        auto* view = child<QTableView>(form.get(), "sgList");
        QAbstractItemModel* model = view->model();
        // Stops this window here if the column count is off, so the loop below reads no missing
        // headers or widths.
        ASSERT_EQ(model->columnCount(), 2 + w.headers.size()) << at;
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号")) << at;
        EXPECT_EQ(view->columnWidth(0), 60) << at;
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "ID") << at;
        EXPECT_TRUE(view->isColumnHidden(1)) << at;
        for (int i = 0; i < w.headers.size(); ++i) {
            const int column = i + 2;
            EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), w.headers[i]) << at;
            // For the customer list the columns are 2 to 6. Columns 2 to 5 must be 100, 200, 200
            // and 200 exactly, and column 6 must be at least 330.
            if (column + 1 < model->columnCount()) {
                EXPECT_EQ(view->columnWidth(column), w.widths[i]) << at << " column " << column;
            } else {
                EXPECT_GE(view->columnWidth(column), w.widths[i]) << at << " column " << column;
            }
        }
        EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows) << at;
        EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers) << at;
        // Only the first of the window's own columns is checked for user resizing.
        EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive) << at;
    }
}

}  // namespace

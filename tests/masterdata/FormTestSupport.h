#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include "data/ADOHelper.h"
#include "support/RecordingUi.h"
#include "support/TestSupport.h"

namespace mdtest {

template <typename T>
T* child(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void click(QWidget* form, const char* button) {
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}

inline QString msg(QWidget* form) { return child<QLabel>(form, "lblMsg")->text(); }
inline QString caption(QWidget* form) { return child<QGroupBox>(form, "gbList")->title(); }

// Clicks a data row of the list grid (row 0 = first data row) as the user would.
inline void clickRow(QWidget* form, int row) {
    auto* view = child<QTableView>(form, "sgList");
    const QModelIndex index = view->model()->index(row, 2);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

inline QString cell(QWidget* form, int row, int column) {
    auto* view = child<QTableView>(form, "sgList");
    return view->model()->index(row, column).data().toString();
}

inline int rows(QWidget* form) { return child<QTableView>(form, "sgList")->model()->rowCount(); }

// Types text as key presses (Latin-1 via keyClicks, anything else as one key event).
inline void type(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
}

inline QList<QStringList> query(const QString& sql, const QVariantList& params = {}) {
    QList<QStringList> out;
    QSqlQuery q;
    if (!data::GetQuery(q, sql, params)) return out;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c) row << q.value(c).toString();
        out << row;
    }
    return out;
}

// A fresh data folder, a recorder for message boxes, and a shown form of type F.
template <typename F>
class FormTest : public testsupport::DataFolderTest {
protected:
    void show() {
        form = std::make_unique<F>();
        form->resize(1280, 720);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        form.reset();
        testsupport::DataFolderTest::TearDown();
    }
    testsupport::RecordingUi ui;
    std::unique_ptr<F> form;
};

}  // namespace mdtest

/*
 * Checks the mapping between form kinds, their tab captions and their session slots, and how forms
 * are created. Each kind in kAllFormKinds must have its own caption that maps back to it. The slot
 * for a kind must be the very slot object held by Slots(). CreateForm must parent the form under
 * the given owner without showing it.
 */
#include <gtest/gtest.h>

#include <QScopedPointer>

#include "app/FormFactory.h"
#include "ui/Session.h"

using namespace app;
using namespace ui;

TEST(FormFactory, CaptionsAreDistinctAndMapBack) {
    QStringList seen;
    for (FormKind kind : kAllFormKinds) {
        const QString caption = FormCaption(kind);
        EXPECT_FALSE(seen.contains(caption)) << caption.toStdString();
        seen << caption;
        ASSERT_TRUE(FormKindForCaption(caption).has_value());
        EXPECT_EQ(*FormKindForCaption(caption), kind);
    }
    // Lookup is exact: an unknown caption and a real caption with a trailing blank both give no
    // kind.
    EXPECT_FALSE(FormKindForCaption(QStringLiteral("默认")).has_value());
    EXPECT_FALSE(FormKindForCaption(QStringLiteral("客户信息 ")).has_value());
}

TEST(FormFactory, SlotsAreTheSessionSlots) {
    EXPECT_EQ(&FormSlot(FormKind::Print), &Slots().frmPrint);
    EXPECT_EQ(&FormSlot(FormKind::DeliveryNO), &Slots().frmDeliveryNO);
    EXPECT_EQ(&FormSlot(FormKind::Customer), &Slots().frmCustomer);
    EXPECT_EQ(&FormSlot(FormKind::StatSale), &Slots().frmStatSale);
}

// The owner is shown first, so a created form that is still invisible was never shown itself, not
// just hidden behind a hidden parent.
TEST(FormFactory, CreatedFormsStayHiddenUnderAVisibleOwner) {
    QWidget owner;
    owner.show();
    for (FormKind kind : kAllFormKinds) {
        QWidget* form = CreateForm(kind, &owner);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->parentWidget(), &owner);
        EXPECT_FALSE(form->isVisible()) << FormCaption(kind).toStdString();
    }
}

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

// The one place that knows every form that can appear in the work area: its
// fixed caption (tabs and pages are matched by it), its instance slot, and how
// to create it.
namespace app {

enum class FormKind {
    Print,
    PrintSetting,
    Customer,
    Product,
    ProductUnit,
    Remark,
    DeliveryNO,
    User,
    Template,
    Import,
    StatDelivery,
    StatSale,
};

inline constexpr FormKind kAllFormKinds[] = {
    FormKind::Print,       FormKind::PrintSetting, FormKind::Customer,     FormKind::Product,
    FormKind::ProductUnit, FormKind::Remark,       FormKind::DeliveryNO,   FormKind::User,
    FormKind::Template,    FormKind::Import,       FormKind::StatDelivery, FormKind::StatSale,
};

// "打印送货单", "客户信息", ...
QString FormCaption(FormKind kind);
std::optional<FormKind> FormKindForCaption(const QString& caption);

// The application-wide instance slot of the kind (ui::Slots().frmPrint etc.).
QPointer<QWidget>& FormSlot(FormKind kind);

// Creates a new instance, hidden, with `parent` as its parent widget. Forms
// load their data the first time they are shown (showEvent also comes again
// each time their page returns to the front, so a form must guard its loading).
// A kind without a real form yet gets a placeholder page that shows its
// caption.
QWidget* CreateForm(FormKind kind, QWidget* parent = nullptr);

// True when `form` is the placeholder of a kind that has no real form yet.
bool IsPlaceholderForm(const QWidget* form);

}  // namespace app

#include "app/FormFactory.h"

#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "app/TfrmMain.h"
#include "data/Clock.h"
#include "delivery/DeliveryListModel.h"
#include "delivery/DeliveryPrinting.h"
#include "delivery/TfrmDeliveryNO.h"
#include "delivery/TfrmPrint.h"
#include "masterdata/TfrmCustomer.h"
#include "masterdata/TfrmImport.h"
#include "masterdata/TfrmProduct.h"
#include "masterdata/TfrmProductUnit.h"
#include "masterdata/TfrmRemark.h"
#include "masterdata/TfrmUser.h"
#include "printsetup/TfrmPrintSetting.h"
#include "printsetup/TfrmTemplate.h"
#include "stats/TfrmStatDelivery.h"
#include "stats/TfrmStatSale.h"
#include "ui/Session.h"

// Forms register here: include the header and name the class in its line below.

namespace app {
using namespace ui;
namespace {

template <typename Form>
QWidget* make(QWidget* parent) {
    return new Form(parent);
}

// The template designer previews the note selected in the editor's list, with the logo as
// printing puts it in (the shell is the one place that knows both windows).
std::optional<report::designer::PreviewData> selectedNotePreview() {
    auto* editor = qobject_cast<delivery::TfrmPrint*>(Slots().frmPrint.data());
    const delivery::ListRow* row = editor ? editor->gbList->currentNote() : nullptr;
    if (!row) return std::nullopt;
    const auto datasets = delivery::DeliveryDatasets(row->deliveryNO);
    if (!datasets) return std::nullopt;
    report::designer::PreviewData data{datasets.value(), {}, "送货单 " + row->deliveryNO};
    data.options.now = data::Now();
    const report::Dataset* setting = report::FindDataset(data.datasets, "frxDsSetting");
    const int logo = setting ? setting->fieldIndex("Logo") : -1;
    const QImage image(logo >= 0 && !setting->rows.isEmpty()
                           ? setting->rows.first().value(logo).toString().trimmed()
                           : QString());
    if (!image.isNull()) data.options.pictures.insert("PicLogo", image);
    return data;
}

// A double click on the editor's number brings the numbering form's page to the front when
// the one numbering form lives in a page.
[[maybe_unused]] const bool kNumberingPageShower = [] {
    delivery::TfrmDeliveryNO::SetPageShower([](QWidget* form) {
        TfrmMain* main = MainForm();
        if (main) main->ShowFormInTab(FormKind::DeliveryNO, form);
        return main != nullptr;
    });
    return true;
}();

QWidget* makeTemplateForm(QWidget* parent) {
    printsetup::TfrmTemplate::SetPreviewSource(selectedNotePreview);
    return new printsetup::TfrmTemplate(parent);
}

struct Registration {
    FormKind kind;
    const char* caption;
    QPointer<QWidget> FormSlots::*slot;
    QWidget* (*create)(QWidget* parent);  // nullptr: not built yet, a placeholder opens
};

// One line per form; to register a form replace its nullptr with make<TfrmXxx>.
const Registration kForms[] = {
    {FormKind::Print, "打印送货单", &FormSlots::frmPrint, make<delivery::TfrmPrint>},
    {FormKind::PrintSetting, "打印设置", &FormSlots::frmPrintSetting,
     make<printsetup::TfrmPrintSetting>},
    {FormKind::Customer, "客户信息", &FormSlots::frmCustomer, make<masterdata::TfrmCustomer>},
    {FormKind::Product, "产品信息", &FormSlots::frmProduct, make<masterdata::TfrmProduct>},
    {FormKind::ProductUnit, "产品单位", &FormSlots::frmProductUnit,
     make<masterdata::TfrmProductUnit>},
    {FormKind::Remark, "备注信息", &FormSlots::frmRemark, make<masterdata::TfrmRemark>},
    {FormKind::DeliveryNO, "送货单号", &FormSlots::frmDeliveryNO, make<delivery::TfrmDeliveryNO>},
    {FormKind::User, "登录用户", &FormSlots::frmUser, make<masterdata::TfrmUser>},
    {FormKind::Template, "打印模板", &FormSlots::frmTemplate, makeTemplateForm},
    {FormKind::Import, "批量导入", &FormSlots::frmImport, make<masterdata::TfrmImport>},
    {FormKind::StatDelivery, "送货单统计", &FormSlots::frmStatDelivery,
     make<stats::TfrmStatDelivery>},
    {FormKind::StatSale, "销量统计", &FormSlots::frmStatSale, make<stats::TfrmStatSale>},
};

const Registration& registration(FormKind kind) {
    for (const Registration& r : kForms) {
        if (r.kind == kind) return r;
    }
    Q_UNREACHABLE();
}

const char* const kPlaceholderName = "placeholderForm";

QWidget* makePlaceholder(const QString& caption, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(kPlaceholderName);
    page->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QLabel(caption, page);
    title->setObjectName("lblPlaceholderCaption");
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    title->setFont(font);
    auto* note = new QLabel(QStringLiteral("此功能尚未提供"), page);
    note->setAlignment(Qt::AlignCenter);
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addStretch(2);
    return page;
}

}  // namespace

QString FormCaption(FormKind kind) { return QString::fromUtf8(registration(kind).caption); }

std::optional<FormKind> FormKindForCaption(const QString& caption) {
    for (const Registration& r : kForms) {
        if (caption == QString::fromUtf8(r.caption)) return r.kind;
    }
    return std::nullopt;
}

QPointer<QWidget>& FormSlot(FormKind kind) { return Slots().*(registration(kind).slot); }

QWidget* CreateForm(FormKind kind, QWidget* parent) {
    const Registration& r = registration(kind);
    QWidget* form = r.create ? r.create(parent) : makePlaceholder(FormCaption(kind), parent);
    // Hidden until ShowFormInTab places it: a child created under a visible owner
    // must not pop up on its own.
    form->hide();
    return form;
}

bool IsPlaceholderForm(const QWidget* form) {
    return form && form->objectName() == QLatin1String(kPlaceholderName);
}

}  // namespace app

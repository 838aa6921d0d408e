// Renders both statistics windows in the main window offscreen, in grid mode and in each
// chart kind, at the common screen sizes, for a person to look at:
// stat_screens OUTDIR (fills a fresh data folder in TARNEX_DATA_DIR with sample notes).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>

#include "app/FormFactory.h"
#include "app/TfrmMain.h"
#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/Provisioning.h"
#include "delivery/DeliveryStore.h"
#include "delivery/MoneyText.h"
#include "stats/TfrmStatDelivery.h"
#include "stats/TfrmStatSale.h"
#include "ui/Look.h"

namespace {

// Stores 240 notes. Note n is dated n×9973 seconds before now, so note 240 lies about 27.7 days
// back. Each note has 1 + n%4 lines, so one to four. The customer cycles through the three names
// and the address number through 1..40, which gives the grids and charts varied rows.
void storeSampleNotes() {
    const QStringList products = {
        QStringLiteral("六角螺栓 M8×40"), QStringLiteral("平垫圈 Φ8"),
        QStringLiteral("不锈钢合页 4寸"), QStringLiteral("PVC 管 DN25"),
        QStringLiteral("膨胀螺丝 M10"),   QStringLiteral("防水胶带 5cm"),
        QStringLiteral("角码 40×40"),     QStringLiteral("自攻螺丝 4×25")};
    const QStringList units = {QStringLiteral("个"), QStringLiteral("盒"), QStringLiteral("米")};
    const QStringList customers = {QStringLiteral("华东五金商行"), QStringLiteral("李记建材"),
                                   QStringLiteral("O'Brien 贸易")};
    const QDateTime now = data::Now();
    for (int n = 0; n < 240; ++n) {
        delivery::NoteInput in;
        // Numbers run from S00001 to S00240, padded with zeros to five digits.
        in.deliveryNO = QStringLiteral("S%1").arg(n + 1, 5, 10, QChar('0'));
        in.deliveryDate = now.addSecs(-qint64(n) * 9973);
        in.customerName = customers.at(n % customers.size());
        in.customerRealName = QStringLiteral("王经理");
        in.customerPhone = QStringLiteral("13800138000");
        in.customerAddress = QStringLiteral("工业园区 %1 号").arg(n % 40 + 1);
        in.createRealName = QStringLiteral("系统管理员");
        double total = 0;
        for (int l = 0; l < 1 + n % 4; ++l) {
            // The product index is (n×3 + l) % 8. For example, n = 5 and l = 1 give 16 % 8 = 0,
            // the first product.
            const int p = (n * 3 + l) % products.size();
            const double qty = 1 + (n + l) % 9;
            // The price is 2.5 + p×3.25, plus 0.5 on odd notes. For p = 2 on an odd note that is
            // 2.5 + 6.5 + 0.5 = 9.5.
            const double price = 2.5 + p * 3.25 + (n % 2) * 0.5;
            const double amount = qty * price;
            // The total adds each amount as its two-decimal text, so totalMoney equals the sum of
            // the amounts the lines show.
            total += delivery::FormatFixed2(amount).toDouble();
            in.lines << delivery::NoteLine{
                products.at(p),         units.at(p % units.size()),     QString::number(qty),
                QString::number(price), delivery::FormatFixed2(amount), QString()};
        }
        in.totalMoney = delivery::FormatFixed2(total);
        in.totalMoneyBig = delivery::MoneyToCapital(total);
        // Input that CheckInput rejects is skipped without a message, so fewer than 240 notes can
        // end up stored.
        if (auto prepared = delivery::CheckInput(in)) delivery::AddDelivery(prepared.value());
    }
}

// Leaves only the date box checked. click() is used rather than setChecked so that anything
// connected to the clicked signal runs as it would for a user.
void onlyDates(stats::TfrmStatBase* w) {
    for (QCheckBox* box : {w->chkDeliveryNO, w->chkCustomerName, w->chkCreateRealName}) {
        if (box->isChecked()) box->click();
    }
    if (!w->chkDeliveryDate->isChecked()) w->chkDeliveryDate->click();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built so that the offscreen platform is chosen and no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString dir = data::ResolveDataDir(QString());
    // Exit code 1 means the data folder could not be provisioned.
    if (!data::ProvisionDataDir(dir)) return 1;
    ui::ApplyLook(application);
    storeSampleNotes();
    // The order matches cbShowStyle indexes 0..5, which the loop below selects by s and uses in
    // the file names.
    const char* styles[] = {"grid", "bar", "pie", "line", "area", "point"};
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // A new main window is made for each screen size.
        app::TfrmMain main;
        main.resize(size);
        main.show();
        for (app::FormKind kind : {app::FormKind::StatDelivery, app::FormKind::StatSale}) {
            main.ShowFormInTab(kind, app::FormSlot(kind));
            QApplication::processEvents();
            auto* form = qobject_cast<stats::TfrmStatBase*>(app::FormSlot(kind).data());
            // Exit code 2 means the slot did not hold a statistics form after the tab was shown.
            if (!form) return 2;
            onlyDates(form);
            const QString name = kind == app::FormKind::StatDelivery ? "delivery_" : "sale_";
            for (int s = 0; s < 6; ++s) {
                form->cbShowStyle->setCurrentIndex(s);
                form->btnStat->click();
                // In grid mode only, the delivery form selects row 2 and calls its row-click
                // handler for column 1, so that row's detail appears in the picture.
                if (s == 0) {
                    if (auto* d = qobject_cast<stats::TfrmStatDelivery*>(form)) {
                        d->sgMain->selectRow(2);
                        d->sgMainClick(d->sgMain->model()->index(2, 1));
                    }
                }
                QApplication::processEvents();
                // An example file name is stat_delivery_bar_1366x768.png in OUTDIR.
                main.grab().save(out + "/stat_" + name + styles[s] + "_" + suffix + ".png");
            }
            // Puts the form back into grid mode before the next form or screen size.
            form->cbShowStyle->setCurrentIndex(0);
        }
    }
    return 0;
}

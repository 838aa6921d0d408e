// Renders the import window in the main window before, during and after an import of
// 20,000 customers, at the common screen sizes, for a person to look at:
// import_screens OUTDIR (uses a fresh data folder below OUTDIR).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "../office/WorkbookFixtures.h"
#include "app/FormFactory.h"
#include "app/TfrmMain.h"
#include "data/Provisioning.h"
#include "masterdata/Import.h"
#include "ui/Look.h"

int main(int argc, char** argv) {
    // The offscreen platform must be set before QApplication is constructed. Without it the
    // program needs a display to run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_screens OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    ui::ApplyLook(application);
    // The first row holds the customer column titles. It is followed by 20,000 data rows, KH1 to
    // KH20000, which share the contact, phone and address.
    QList<QStringList> rows = {masterdata::ImportColumnTitles(masterdata::ImportKind::Customers)};
    for (int i = 1; i <= 20000; ++i)
        rows << QStringList{"KH" + QString::number(i), "客户" + QString::number(i), "联系人",
                            "13800138000", "上海市"};
    const QString workbook = out + "/customers.xlsx";
    if (!fixtures::WriteXlsxRows(workbook, rows)) return 1;
    // Each size gets its own data folder and file names through the suffix, for example
    // "1366x768". This keeps the second pass from seeing customers imported in the first.
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        if (!data::ProvisionDataDir(out + "/data_" + suffix)) return 1;
        app::TfrmMain main;
        main.resize(size);
        main.show();
        main.ShowFormInTab(app::FormKind::Import, app::FormSlot(app::FormKind::Import));
        // Lets the window lay out and paint before it is grabbed.
        QApplication::processEvents();
        main.grab().save(out + "/import_before_" + suffix + ".png");
        QWidget* form = app::FormSlot(app::FormKind::Import);
        form->findChild<QLineEdit*>("edtCustomerExcel")->setText(workbook);
        auto* bar = form->findChild<QProgressBar*>("pbImport");
        QTimer poll;
        poll.setInterval(1);
        // Polls the progress bar every millisecond and saves the "during" picture once it is past
        // a third. For a maximum of 20000 that means a value above 6666. Qt delivers the timeout
        // only while events are processed, so this picture exists only if the import handler
        // processes events as it runs. The maximum > 1 test skips the bar's starting range.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (bar->maximum() > 1 && bar->value() > bar->maximum() / 3) {
                poll.stop();
                main.grab().save(out + "/import_during_" + suffix + ".png");
            }
        });
        poll.start();
        form->findChild<QPushButton*>("btnImportCustomer")->click();
        QApplication::processEvents();
        main.grab().save(out + "/import_after_" + suffix + ".png");
        // Switching to the customer window shows the imported list in the last picture.
        main.ShowFormInTab(app::FormKind::Customer, app::FormSlot(app::FormKind::Customer));
        QApplication::processEvents();
        main.grab().save(out + "/import_customers_" + suffix + ".png");
    }
    return 0;
}

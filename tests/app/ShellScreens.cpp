// Renders the main window, the login window and the print preview of a sample note
// offscreen at the common screen sizes, for a person to look at: shell_screens OUTDIR
// (needs a provisioned data folder in TARNEX_DATA_DIR).
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTreeWidget>

#include "app/FormFactory.h"
#include "app/NavigationBar.h"
#include "app/TfrmMain.h"
#include "data/DataPaths.h"
#include "data/Provisioning.h"
#include "masterdata/TfrmLogin.h"
#include "report/Fr3File.h"
#include "report/PreviewWindow.h"
#include "report/ReportLayout.h"
#include "report/designer/SampleNote.h"
#include "ui/Look.h"

// Each size gets the same series of shots: the default page, the window with every group and a few
// forms open, single forms, the login window, and the preview at two zooms.
int main(int argc, char** argv) {
    // The platform plugin is picked when QApplication is built, so the variable must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The output folder is the first argument, or the working directory when none is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString dir = data::ResolveDataDir(QString());
    // A data folder that cannot be made ready ends the run with code 1 before any screen is drawn.
    if (!data::ProvisionDataDir(dir)) return 1;
    ui::ApplyLook(application);
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // A new window for each size, so tabs opened at one size do not show up at the next.
        app::TfrmMain main;
        main.resize(size);
        main.show();
        // Lets layout and painting run so the grab shows the window at its new size.
        QApplication::processEvents();
        main.grab().save(out + "/main_default_" + suffix + ".png");
        // Opening every navigation group makes the shot show all of their entries at once.
        for (int i = 0; i < main.sfrmbr1->count(); ++i) main.sfrmbr1->setOpen(i, true);
        main.btnQuickPrintClick();
        main.btnQuickStatSaleClick();
        main.ShowFormInTab(app::FormKind::Customer, nullptr);
        QApplication::processEvents();
        main.grab().save(out + "/main_open_" + suffix + ".png");
        const struct {
            app::FormKind kind;
            const char* file;
        } forms[] = {{app::FormKind::Print, "form_print_"},
                     {app::FormKind::Product, "form_product_"},
                     {app::FormKind::User, "form_user_"},
                     {app::FormKind::PrintSetting, "form_printsetting_"},
                     {app::FormKind::DeliveryNO, "form_deliveryno_"}};
        for (const auto& f : forms) {
            // The form is shown with its kind's slot passed in, so it lands in that slot, as in
            // the main window's own quick buttons.
            main.ShowFormInTab(f.kind, app::FormSlot(f.kind));
            QApplication::processEvents();
            main.grab().save(out + "/" + f.file + suffix + ".png");
        }

        masterdata::TfrmLogin login;
        login.resize(size);
        login.show();
        QApplication::processEvents();
        login.grab().save(out + "/login_" + suffix + ".png");

        // The preview as it opens over a main window of this size: whole page and page width.
        const auto tpl =
            report::ReadTemplate(data::TemplateDir() + QStringLiteral("/A4纸张（自适应行数）.fr3"));
        // A template that cannot be read ends the run with code 1; shots already saved stay in the
        // folder.
        if (!tpl) return 1;
        report::PreviewWindow preview(
            report::PrepareReport(*tpl, report::designer::SampleNoteDatasets()),
            QStringLiteral("打印预览"));
        preview.resize(size);
        preview.show();
        preview.fitPage();
        QApplication::processEvents();
        preview.grab().save(out + "/preview_page_" + suffix + ".png");
        // Same preview, zoomed to the page width for the second shot.
        preview.fitWidth();
        QApplication::processEvents();
        preview.grab().save(out + "/preview_width_" + suffix + ".png");
    }
    return 0;
}

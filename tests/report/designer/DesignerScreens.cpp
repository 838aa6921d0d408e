// Renders the template list and the designer offscreen at the common screen sizes, for a
// person to look at: designer_screens OUTDIR (uses the data folder in TARNEX_DATA_DIR,
// provisioned when missing).
#include <QApplication>
#include <QDir>
#include <QTableView>

#include "data/DataPaths.h"
#include "data/Provisioning.h"
#include "printsetup/TfrmTemplate.h"
#include "report/TemplateDocument.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DesignView.h"
#include "report/designer/DesignerWindow.h"
#include "ui/Look.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString dir = data::ResolveDataDir(QString());
    if (!data::ProvisionDataDir(dir)) return 1;
    ui::ApplyLook(application);
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        printsetup::TfrmTemplate list;
        list.resize(size - QSize(260, 120));  // the work area beside the navigation bar
        list.show();
        QApplication::processEvents();
        list.grab().save(out + "/template_list_" + suffix + ".png");

        for (const QString& name :
             {QStringLiteral("A4纸张（固定行数）"), QStringLiteral("三等分（固定行数）")}) {
            auto* doc = new report::TemplateDocument;
            if (!doc->load(data::TemplateDir() + "/" + name + ".fr3")) return 2;
            report::designer::DesignerWindow window(doc, nullptr);
            window.resize(size);
            window.show();
            window.view()->fitWidth();
            QApplication::processEvents();
            const report::ItemId memo = doc->findObjectByName("MemoNO");
            if (memo) window.scene()->selectObjects({memo, doc->findObjectByName("Memo5")});
            QApplication::processEvents();
            window.grab().save(out + "/designer_" + (name.startsWith("A4") ? "a4_" : "third_") +
                               suffix + ".png");
        }
    }
    return 0;
}

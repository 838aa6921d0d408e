// Renders the template list and the designer offscreen at the common screen sizes, for a
// person to look at: designer_screens OUTDIR (uses the data folder in TARNEX_DATA_DIR,
// provisioned when missing).
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "data/DataPaths.h"
#include "data/Provisioning.h"
#include "printsetup/TfrmTemplate.h"
#include "report/TemplateDocument.h"
#include "report/designer/BarcodeDialog.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DesignView.h"
#include "report/designer/DesignerWindow.h"
#include "report/designer/PropertyPanel.h"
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

        // A barcode put in with the tool, selected, and then the master data band selected.
        {
            auto* doc = new report::TemplateDocument;
            if (!doc->load(data::TemplateDir() + "/A4纸张（固定行数）.fr3")) return 2;
            report::designer::DesignerWindow window(doc, nullptr);
            window.resize(size);
            window.show();
            window.view()->fitWidth();
            const report::ItemId header = doc->findBandByName("PageHeader1");
            window.scene()->insertObject(report::ObjectKind::Barcode, header, QPointF(500, 8));
            QApplication::processEvents();
            // The panel scrolled to the barcode's own rows at its end.
            if (auto* panel = window.propertyPanel()->findChild<QScrollArea*>())
                panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
            QApplication::processEvents();
            window.grab().save(out + "/designer_barcode_" + suffix + ".png");
            // A QR code beside it, and the dialog a double click on the barcode opens.
            const report::ItemId qr = window.scene()->insertObject(report::ObjectKind::Barcode2D,
                                                                   header, QPointF(620, 4));
            QApplication::processEvents();
            window.grab().save(out + "/designer_qr_" + suffix + ".png");
            if (size.width() == 1366) {
                report::designer::BarcodeDialog dialog(*doc->object(qr), &window);
                dialog.show();
                QApplication::processEvents();
                dialog.grab().save(out + "/barcode_dialog_qr.png");
                dialog.cbBarType->setCurrentIndex(
                    dialog.cbBarType->findData(QStringLiteral("bcCode128")));
                QApplication::processEvents();
                dialog.grab().save(out + "/barcode_dialog_code128.png");
            }
            window.scene()->selectBand(doc->findBandByName("MasterData1"));
            QApplication::processEvents();
            window.grab().save(out + "/designer_band_" + suffix + ".png");
        }

        // A template of two pages with a stamp on the first page outside its bands, the
        // stamp selected and the bottom edge of the first band under the mouse.
        auto* doc = new report::TemplateDocument;
        if (!doc->load(data::TemplateDir() + "/三等分（固定行数）.fr3")) return 2;
        report::Template tpl = doc->model();
        report::ReportPage second = tpl.pages[0];
        second.name = QStringLiteral("Page2");
        tpl.pages << second;
        report::ReportObject stamp;
        stamp.kind = report::ObjectKind::Memo;
        stamp.name = QStringLiteral("MemoStamp");
        stamp.text = QStringLiteral("已审核");
        stamp.left = 520;
        stamp.top = 260;
        stamp.width = 120;
        stamp.height = 40;
        stamp.font.color = QColor(200, 0, 0);
        stamp.font.height = -16;
        stamp.font.name = QStringLiteral("Droid Sans Fallback");
        tpl.pages[0].objects << stamp;
        doc->setTemplate(tpl);
        report::designer::DesignerWindow window(doc, nullptr);
        window.resize(size);
        window.show();
        window.view()->fitWidth();
        QApplication::processEvents();
        window.scene()->selectObjects({doc->findObjectByName("MemoStamp")});
        QApplication::processEvents();
        window.grab().save(out + "/designer_pages_" + suffix + ".png");
    }
    return 0;
}

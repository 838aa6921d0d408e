/*
 * Turns a stored delivery note into a laid-out report and hands it on for preview, printing or
 * PDF. PrepareDelivery resolves the template name to a file, reads and checks the template,
 * gathers the note's datasets through DeliveryDatasets, adds the logo picture and lays out the
 * pages. PresentDelivery and PresentPrepared pass the result to the installed presenter according
 * to the mode, while ExportDeliveryPdf writes it straight to a file for RunExportPdfCommand. Each
 * step returns a data::Expected, so the first failure's text is what reaches the caller.
 */
#include "delivery/DeliveryPrinting.h"

#include <QFileInfo>
#include <QImage>
#include <cstdio>

#include "data/Clock.h"
#include "data/DataPaths.h"
#include "data/FailureReporter.h"
#include "data/SearchFileHelper.h"
#include "delivery/DeliveryStore.h"
#include "printsetup/PrintSettingStore.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/ReportPresenter.h"
#include "report/ReportRenderer.h"

namespace delivery {
namespace {

using report::Dataset;

// Gives the named field's value in the first row, or empty text when the dataset has no rows or
// lacks the field.
QString fieldText(const Dataset& ds, const QString& field) {
    const int i = ds.fieldIndex(field);
    return ds.rows.isEmpty() || i < 0 ? QString() : ds.rows.first().value(i).toString();
}

}  // namespace

QStringList TemplateNames() {
    return data::ListFileNames(data::TemplateDir(), true, QStringLiteral(".fr3"));
}

QString TemplateFilePath(const QString& templateName) {
    const QString name = templateName.trimmed();
    // The trimmed name is rejected when empty, when it holds either path separator, or when it is
    // "." or "..", so a name without separators is joined onto the template folder; an empty
    // result tells PrepareDelivery that no usable template was chosen.
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." ||
        name == "..") {
        return {};
    }
    return data::TemplateDir() + "/" + name + ".fr3";
}

data::Expected<report::Datasets> DeliveryDatasets(const QString& deliveryNO) {
    using R = data::Expected<report::Datasets>;
    const QString readError = QStringLiteral("读取送货单数据失败。");
    Dataset main, detail;
    // A failed query gets a general read message; a note that is simply not stored is reported
    // further down, together with its number.
    if (!ReadNoteDatasets(deliveryNO, &main, &detail)) return R::failure(readError);
    // The settings row with every column; a missing row leaves the dataset empty.
    Dataset setting;
    setting.name = QStringLiteral("frxDsSetting");
    setting.fields =
        QStringList{QStringLiteral("ID"), QStringLiteral("Logo"), QStringLiteral("DeliveryTitle"),
                    QStringLiteral("RightRemark"), QStringLiteral("BottomRemark")};
    // The values follow the order of the field list above, and the row is added only when a print
    // setting could be loaded.
    if (const std::optional<printsetup::PrintSetting> s = printsetup::LoadPrintSetting()) {
        setting.rows << QVariantList{s->id, s->logo, s->deliveryTitle, s->rightRemark,
                                     s->bottomRemark};
    }
    // Only an empty header counts as a missing note; a note with no lines still prints.
    if (main.rows.isEmpty()) {
        return R::failure(QStringLiteral("送货单“%1”不存在。").arg(deliveryNO));
    }
    // The settings dataset comes first because PrepareDelivery reads the logo path from the first
    // dataset.
    return report::Datasets{setting, main, detail};
}

data::Expected<report::PreparedReport> PrepareDelivery(const QString& deliveryNO,
                                                       const QString& templateName) {
    using R = data::Expected<report::PreparedReport>;
    const QString path = TemplateFilePath(templateName);
    // An empty path covers both a template that was not chosen and a name TemplateFilePath
    // refused.
    if (path.isEmpty()) return R::failure(QStringLiteral("请选择打印模板。"));
    if (!QFileInfo(path).isFile()) {
        return R::failure(QStringLiteral("打印模板“%1”不存在。").arg(templateName));
    }
    const auto tpl = report::ReadTemplate(path);
    if (!tpl) return R::failure(tpl.error());
    // A non-empty problem text from the paper check stops the print and is shown together with the
    // template name.
    if (const QString problem = report::PaperProblem(tpl.value()); !problem.isEmpty()) {
        return R::failure(QStringLiteral("打印模板“%1”无法打印：%2").arg(templateName, problem));
    }
    const auto datasets = DeliveryDatasets(deliveryNO);
    if (!datasets) return R::failure(datasets.error());

    report::LayoutOptions options;
    options.now = data::Now();
    // A logo path that names no readable picture is ignored: the template prints as it is.
    const QString logo = fieldText(datasets.value().first(), "Logo").trimmed();
    if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
        QImage image(logo);
        if (!image.isNull()) options.pictures.insert(QStringLiteral("PicLogo"), image);
    }
    report::PreparedReport prepared = report::PrepareReport(tpl.value(), datasets.value(), options);
    // A layout that produces no pages is reported as a failure instead of being shown as an empty
    // report.
    if (prepared.pages.isEmpty()) {
        return R::failure(QStringLiteral("打印模板“%1”没有页面。").arg(templateName));
    }
    return prepared;
}

data::Expected<bool> PresentDelivery(const QString& deliveryNO, const QString& templateName,
                                     PrintMode mode) {
    using R = data::Expected<bool>;
    const auto prepared = PrepareDelivery(deliveryNO, templateName);
    if (!prepared) return R::failure(prepared.error());
    return PresentPrepared(prepared.value(), QStringLiteral("送货单 %1").arg(deliveryNO), mode);
}

data::Expected<bool> PresentPrepared(const report::PreparedReport& prepared, const QString& title,
                                     PrintMode mode) {
    report::ReportPresenter* presenter = report::Presenter();
    if (!presenter) return data::Expected<bool>::failure(QStringLiteral("无法显示或打印报表。"));
    switch (mode) {
        case PrintMode::Preview:
            return presenter->preview(prepared, title);
        case PrintMode::Print:
            return presenter->print(prepared, title);
        case PrintMode::Pdf:
            return presenter->exportPdf(prepared, title);
    }
    // Reached only when mode holds none of the three enumerators; it returns false without failure
    // text, the result a cancel also gives.
    return false;
}

data::Expected<bool> ExportDeliveryPdf(const QString& deliveryNO, const QString& templateName,
                                       const QString& outPath) {
    const auto prepared = PrepareDelivery(deliveryNO, templateName);
    if (!prepared) return data::Expected<bool>::failure(prepared.error());
    // With no window on the command line, the layout's notices go to standard error, one per line.
    for (const QString& notice : prepared.value().notices)
        std::fprintf(stderr, "%s\n", notice.toUtf8().constData());
    return report::WritePdf(prepared.value(), outPath, QStringLiteral("送货单 %1").arg(deliveryNO));
}

int RunExportPdfCommand(const QString& setupError, const QString& deliveryNO,
                        const QString& templateName, const QString& outPath) {
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return 1;
    };
    // The setup error is checked first, then each argument in turn; the first one missing is
    // printed and the exit code is 1.
    if (!setupError.isEmpty()) return fail(setupError);
    if (deliveryNO.trimmed().isEmpty())
        return fail(QStringLiteral("请给出送货单号（--export-pdf NO）。"));
    if (templateName.trimmed().isEmpty())
        return fail(QStringLiteral("请给出打印模板名称（--template NAME）。"));
    if (outPath.trimmed().isEmpty()) return fail(QStringLiteral("请给出输出文件（--out FILE）。"));
    // During the export, failures reported through the failure sink are printed on standard error
    // with each carriage return turned into a line break; the previous sink is put back before the
    // result is checked, so it is restored on failure as well.
    const data::FailureSink previous = data::SetFailureSink([](const QString& message) {
        std::fprintf(stderr, "%s\n", QString(message).replace('\r', '\n').toUtf8().constData());
    });
    const auto written = ExportDeliveryPdf(deliveryNO, templateName, outPath);
    data::SetFailureSink(previous);
    if (!written) return fail(written.error());
    return 0;
}

}  // namespace delivery

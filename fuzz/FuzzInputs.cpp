/*
 * Holds the bodies of the template and expression fuzz targets. RunTemplate parses the bytes as a
 * template and requires that its written form parses again. It then lays the template out against
 * the fixed sample from sampleNote and draws up to three pages. RunExpression splits its input
 * into a kind, a format and a text, formats fixed values, then expands and evaluates the text
 * through stub lookups with fixed answers.
 */
#include "FuzzInputs.h"

#include <QDateTime>
#include <cstdlib>

#include "report/Expression.h"
#include "report/ExpressionEval.h"
#include "report/Fr3File.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"

namespace fuzzinput {
namespace {

// Three datasets with the names templates look up. Detail has rows 1 to 3, so SubTotal runs 10.5,
// 21, 31.5.
report::Datasets sampleNote() {
    report::Dataset setting{
        "frxDsSetting", {"ID", "DeliveryTitle", "RightRemark", "BottomRemark"}, {}};
    setting.rows << QVariantList{1, QStringLiteral("标题"), QStringLiteral("白联存根"), "x"};
    report::Dataset main{"frxDsMain", {"ID", "DeliveryNO", "DeliveryDate", "TotalMoney"}, {}};
    main.rows << QVariantList{1, "SH-1", "2024-03-05 10:00:00", 1234.5};
    report::Dataset detail{"frxDsDetail", {"ID", "index", "Product", "Num", "SubTotal"}, {}};
    for (int i = 1; i <= 3; ++i)
        detail.rows << QVariantList{i, i, QStringLiteral("品%1").arg(i), i, i * 10.5};
    return {setting, main, detail};
}

}  // namespace

void RunTemplate(const QByteArray& bytes) {
    const auto tpl = report::ParseTemplate(bytes);
    if (!tpl) return;
    // What the writer writes, the reader reads.
    const QByteArray written = report::SerializeTemplate(tpl.value());
    // Aborting makes the fuzzer keep any input whose written form no longer parses.
    if (!report::ParseTemplate(written)) std::abort();
    // Templates with a paper problem are not laid out, but the round trip above has still run for
    // them.
    if (!report::PaperProblem(tpl.value()).isEmpty()) return;
    report::LayoutOptions options;
    // A fixed clock makes date fields lay out the same on every run of an input, so a crash
    // repeats.
    options.now = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    const report::PreparedReport prepared =
        report::PrepareReport(tpl.value(), sampleNote(), options);
    // Drawing is the same for every page; a few small ones cover it.
    for (int i = 0; i < prepared.pages.size() && i < 3; ++i)
        report::RenderPageImage(prepared.pages[i], 6);
}

void RunExpression(const QByteArray& bytes) {
    const QString input = QString::fromUtf8(bytes);
    const QString kind = input.section('\n', 0, 0);
    const QString format = input.section('\n', 1, 1);
    const QString text = input.section('\n', 2);
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 7, 9));
    // 2.675 has no exact binary form and 1e300 has 301 digits before the point, so both test
    // rounding and width.
    for (double v : {0.0, -1234.5678, 1e300, 2.675}) {
        report::FormatNumber(v, format);
        report::FormatValue(v, kind, format);
    }
    report::FormatDateTime(when, format);
    report::FormatValue(when, kind, format);
    report::FormatValue(QStringLiteral("2024-03-05"), kind, format);
    report::FormatProblem(format);
    const auto resolve = [&](const QString& e) -> QVariant {
        QString dataset, field;
        if (report::ParseFieldReference(e, &dataset, &field))
            return field.size() % 2 ? QVariant(12.5) : QVariant(field);
        // Non-field text whose length is divisible by 3 comes back as itself; any other length
        // gives a null QVariant.
        return e.size() % 3 ? QVariant() : QVariant(e);
    };
    report::ExpandText(text, resolve, kind, format);
    report::EvalContext context;
    context.variable = [](const QString& name) {
        return name.size() % 2 ? QVariant(3) : QVariant();
    };
    context.field = [](const QString&, const QString& f) { return QVariant(f); };
    // Runs the row callback three times, whatever dataset and condition are named.
    context.forEachRow = [](const QString&, const QString&, const std::function<void()>& each) {
        for (int i = 0; i < 3; ++i) each();
    };
    report::Evaluate(text, context);
}

}  // namespace fuzzinput

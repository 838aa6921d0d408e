#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FuzzInputs.h"
#include "report/Fr3File.h"

// Inputs the fuzz targets (or fault tests) found, kept in fuzz/regressions/<target>/, and the
// seeds, run through the same code as the fuzz targets: each must come through without a
// crash (the sanitizer build of scripts/fuzz.sh checks the rest).
namespace {

QFileInfoList inputs(const QString& sub) {
    return QDir(QStringLiteral(TARNEX_FUZZ_DIR "/") + sub).entryInfoList(QDir::Files, QDir::Name);
}

}  // namespace

TEST(FuzzRegressionTest, KeptInputsRunThrough) {
    int runs = 0;
    for (const char* target : {"template", "expression"}) {
        QStringList folders{QStringLiteral("regressions/") + target,
                            QStringLiteral("seeds/") + target};
        if (QByteArray(target) == "template") folders << QStringLiteral("../resources/templates");
        for (const QString& folder : folders) {
            for (const QFileInfo& f : inputs(folder)) {
                QFile file(f.filePath());
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
                const QByteArray bytes = file.readAll();
                SCOPED_TRACE(f.filePath().toStdString());
                if (QByteArray(target) == "template")
                    fuzzinput::RunTemplate(bytes);
                else
                    fuzzinput::RunExpression(bytes);
                ++runs;
            }
        }
    }
    EXPECT_GT(runs, 0);
}

// The formats that made printing allocate gigabytes are refused when the template is read.
TEST(FuzzRegressionTest, HugeDisplayFormatsAreRefusedNamingTheMemo) {
    const QFileInfoList found = inputs(QStringLiteral("regressions/template"));
    int checked = 0;
    for (const QFileInfo& f : found) {
        if (!f.fileName().startsWith("huge") && !f.fileName().startsWith("width")) continue;
        const auto tpl = report::ReadTemplate(f.filePath());
        ASSERT_FALSE(tpl.ok()) << f.fileName().toStdString();
        EXPECT_TRUE(tpl.error().contains(QStringLiteral("“MemoSum”"))) << tpl.error().toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FuzzSheetInputs.h"
#include "office/Sheet.h"

// Inputs the reader fuzz targets found (fuzz/regressions/xlsx and xls) and their seeds, run
// through the targets' own code with the normal tests: each must end normally.
namespace {

QFileInfoList inputs(const QString& folder) {
    return QDir(QStringLiteral(TARNEX_FUZZ_DIR "/") + folder).entryInfoList(QDir::Files);
}

QByteArray bytes(const QFileInfo& f) {
    QFile file(f.filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FuzzSheetRegression, KeptInputsEndNormally) {
    int count = 0;
    for (const char* folder : {"regressions/xlsx", "seeds/xlsx"}) {
        for (const QFileInfo& f : inputs(QString::fromLatin1(folder))) {
            fuzzinput::RunXlsx(bytes(f));
            ++count;
        }
    }
    for (const QFileInfo& f : inputs("regressions/xls")) {
        fuzzinput::RunXls(bytes(f));
        ++count;
    }
    EXPECT_GT(count, 0);
}

// The .xls that made FreeXL write below its stack is refused with a message, and the
// program goes on.
TEST(FuzzSheetRegression, CrashingXlsIsRefused) {
    const QString p =
        QStringLiteral(TARNEX_FUZZ_DIR "/regressions/xls/freexl-iconv-stack-underflow.xls");
    ASSERT_TRUE(QFile::exists(p));
    const auto sheet = office::ReadFirstSheet(p);
    ASSERT_FALSE(sheet.ok());
    EXPECT_TRUE(sheet.error().contains(QStringLiteral("freexl-iconv-stack-underflow.xls")));
}

}  // namespace

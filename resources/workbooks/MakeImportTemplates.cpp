// Writes the two import template workbooks shipped in this folder. Run after changing the
// import columns:  cmake --build build --target make_import_templates &&
//                  build/tests/office/make_import_templates resources/workbooks
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "masterdata/Import.h"

namespace {

bool writeTemplate(const QString& path, const char* sheetName, const QStringList& titles,
                   const QList<double>& widths, const QList<int>& textColumns) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) return false;
    // Fixed metadata, so that writing again gives the same file.
    lxw_doc_properties properties = {};
    properties.author = const_cast<char*>("Tarnex");
    properties.created = 0;
    workbook_set_properties(book, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // Codes and phone numbers as text, so Excel keeps their leading zeros.
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    for (int c = 0; c < titles.size(); ++c) {
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths.value(c, 14),
                             textColumns.contains(c) ? text : nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    using masterdata::ImportColumnTitles;
    using masterdata::ImportKind;
    const bool ok =
        writeTemplate(QDir(dir).filePath(QStringLiteral("导入客户信息模板.xlsx")), "客户信息",
                      ImportColumnTitles(ImportKind::Customers), {12, 28, 12, 16, 40}, {0, 3}) &&
        writeTemplate(QDir(dir).filePath(QStringLiteral("导入产品信息模板.xlsx")), "产品信息",
                      ImportColumnTitles(ImportKind::Products), {12, 28, 10, 10, 30}, {0});
    if (!ok) std::fprintf(stderr, "cannot write the templates into %s\n", qPrintable(dir));
    return ok ? 0 : 1;
}

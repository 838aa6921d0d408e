#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Small workbooks for the reader and import tests, made the way real tools make them.
namespace fixtures {

// An .xlsx written with libxlsxwriter: one row of texts per entry of `rows` on the first
// sheet (an empty text leaves the cell out). True on success.
bool WriteXlsxRows(const QString& path, const QList<QStringList>& rows);

// A zip package with the given parts (name, content), written with libzip.
bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

// The parts of a minimal hand-written workbook whose first sheet is `sheetXml` (the content
// of <sheetData>), with optional shared strings (<si> elements) and styles part.
QList<QPair<QString, QByteArray>> MinimalPackage(const QByteArray& sheetData,
                                                 const QByteArray& sharedStrings = {},
                                                 const QByteArray& styles = {});

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

// The folder of the committed fixtures (tests/office/fixtures).
QString FixtureDir();

}  // namespace fixtures

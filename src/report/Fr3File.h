#pragma once

#include <QByteArray>
#include <QString>

#include "data/Expected.h"
#include "report/ReportModel.h"

// Reading and writing .fr3 templates. A file read and written back keeps its content:
// unknown elements and attributes are carried through untouched.
namespace report {

// A malformed file gives a failure with a message naming the file and the reason.
data::Expected<Template> ReadTemplate(const QString& path);
data::Expected<Template> ParseTemplate(const QByteArray& xml, const QString& sourceName = {});

QByteArray SerializeTemplate(const Template& tpl);
// Written through QSaveFile: a failed write leaves the previous file as it was.
data::Expected<bool> WriteTemplate(const Template& tpl, const QString& path);

}  // namespace report

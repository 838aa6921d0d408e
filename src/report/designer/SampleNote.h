#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "report/Dataset.h"

// What a delivery note template can show: the three datasets with their fields, the built-in
// variables, and a sample note that fills them for a preview when no stored note is chosen.
namespace report::designer {

struct DatasetFields {
    QString name;     // frxDsSetting, frxDsMain, frxDsDetail
    QString caption;  // shown beside the name in the field tree
    QStringList fields;
};

QList<DatasetFields> TemplateDatasets();
// [Page#], [TotalPages#], [Date], [Line#]
QStringList TemplateVariables();

// The text a memo shows for a field: [frxDsMain."DeliveryNO"].
QString FieldExpression(const QString& dataset, const QString& field);

// The expression a barcode takes for what a memo shows as [frxDsMain."DeliveryNO"]:
// <frxDsMain."DeliveryNO">. Other text is kept as it is.
QString ValueExpression(const QString& shown);
// Every field and variable as a barcode's expression, for choosing one.
QStringList ValueExpressions();

// A note with a few lines, a title and remarks, in the datasets printing builds.
Datasets SampleNoteDatasets();

}  // namespace report::designer

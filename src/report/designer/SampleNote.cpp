/*
 * Supplies the datasets, fields and variables a template can bind to, plus a filled sample
 * delivery note for previewing a design. TemplateDatasets is the one list of dataset names,
 * captions and fields. ValueExpressions turns each field and variable into its angle-bracket form.
 * SampleNoteDatasets builds rows whose values follow those field lists in order, so each row must
 * change whenever its list does.
 */
#include "report/designer/SampleNote.h"

#include <QDateTime>

namespace report::designer {
namespace {

// Money1 to Money9, the nine digit boxes appended to the detail fields.
QStringList moneyFields() {
    QStringList out;
    for (int i = 1; i <= 9; ++i) out << QStringLiteral("Money%1").arg(i);
    return out;
}

// The digit boxes of an amount: Money1 the fen digit upward, "￥" left of the highest digit.
QVariantList moneyDigits(double amount) {
    // Rounding to whole fen before taking digits keeps float error out. For example, 50.0 gives
    // "5000", so Money1 to Money4 are 0, 0, 0 and 5, Money5 is "￥", and the rest are empty. A
    // nine-digit amount fills every box and gets no "￥"; longer ones lose their highest digits.
    const QString digits = QString::number(qRound64(amount * 100));
    QVariantList out;
    for (int i = 0; i < 9; ++i) {
        if (i < digits.size()) {
            out << QString(digits.at(digits.size() - 1 - i));
        } else if (i == digits.size()) {
            out << QStringLiteral("￥");
        } else {
            out << QString();
        }
    }
    return out;
}

}  // namespace

// SampleNoteDatasets reads these by position (setting, main, detail), so their order matters.
QList<DatasetFields> TemplateDatasets() {
    return {
        {QStringLiteral("frxDsSetting"),
         QStringLiteral("打印设置"),
         {"ID", "DeliveryTitle", "RightRemark", "BottomRemark", "Logo"}},
        {QStringLiteral("frxDsMain"),
         QStringLiteral("送货单"),
         {"ID", "DeliveryNO", "DeliveryDate", "CustomerName", "CustomerRealName", "CustomerPhone",
          "CustomerAddress", "TotalMoney", "TotalMoneyBig", "Remark", "CreateRealName"}},
        {QStringLiteral("frxDsDetail"), QStringLiteral("送货明细"),
         QStringList{"ID", "index", "DeliveryNO", "Product", "ProUnit", "Price", "Num", "SubTotal",
                     "Remark"} +
             moneyFields()},
    };
}

QStringList TemplateVariables() {
    return {QStringLiteral("[Page#]"), QStringLiteral("[TotalPages#]"), QStringLiteral("[Date]"),
            QStringLiteral("[Line#]")};
}

// For example, ("frxDsMain", "TotalMoney") gives [frxDsMain."TotalMoney"].
QString FieldExpression(const QString& dataset, const QString& field) {
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

// Only one bracketed expression with no inner '[' is rewritten, so [Page#] becomes <Page#>. Text
// like "[]" or "[a][b]" comes back just trimmed.
QString ValueExpression(const QString& shown) {
    const QString t = shown.trimmed();
    if (t.size() > 2 && t.startsWith('[') && t.endsWith(']') && t.indexOf('[', 1) < 0)
        return '<' + t.mid(1, t.size() - 2) + '>';
    return t;
}

QStringList ValueExpressions() {
    QStringList out;
    for (const DatasetFields& set : TemplateDatasets()) {
        for (const QString& field : set.fields)
            out << ValueExpression(FieldExpression(set.name, field));
    }
    for (const QString& v : TemplateVariables()) out << ValueExpression(v);
    return out;
}

Datasets SampleNoteDatasets() {
    const QList<DatasetFields> sets = TemplateDatasets();
    const QString no = QStringLiteral("SH20260101001");
    // Values are in the setting fields' order; Logo is left empty.
    Dataset setting{sets[0].name, sets[0].fields, {}};
    setting.rows << QVariantList{
        1, QStringLiteral("某某商贸有限公司"), QStringLiteral("①存根(白)  ②客户(红)  ③回单(黄)"),
        QStringLiteral("地址：某某市某某路1号    电话：0000-00000000"), QString()};
    Dataset main{sets[1].name, sets[1].fields, {}};
    // TotalMoney 210.0 is the sum of the three detail amounts: 50 + 80 + 80.
    main.rows << QVariantList{1,
                              no,
                              QDateTime(QDate(2026, 1, 1), QTime(9, 30)),
                              QStringLiteral("示例客户有限公司"),
                              QStringLiteral("张先生"),
                              QStringLiteral("13800000000"),
                              QStringLiteral("某某市某某区示例路88号"),
                              210.0,
                              QStringLiteral("贰佰壹拾元整"),
                              QStringLiteral("示例送货单"),
                              QStringLiteral("李四")};
    Dataset detail{sets[2].name, sets[2].fields, {}};
    struct Line {
        const char* product;
        const char* unit;
        double price, num;
    };
    // Amounts come from price times num, e.g. 3.2 × 25 = 80, whose digit boxes start from "8000".
    const Line lines[] = {
        {"螺丝钉 M6", "盒", 12.5, 4}, {"六角螺母 M6", "袋", 8, 10}, {"不锈钢垫片", "包", 3.2, 25}};
    int index = 0;
    for (const Line& l : lines) {
        ++index;
        const double amount = l.price * l.num;
        // The counter fills both ID and index, and Remark is empty. The nine digits appended next
        // make 18 values, one per detail field.
        QVariantList row{index,
                         index,
                         no,
                         QString::fromUtf8(l.product),
                         QString::fromUtf8(l.unit),
                         l.price,
                         l.num,
                         amount,
                         QString()};
        row << moneyDigits(amount);
        detail.rows << row;
    }
    return {setting, main, detail};
}

}  // namespace report::designer

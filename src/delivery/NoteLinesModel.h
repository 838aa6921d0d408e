#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "delivery/Decimal.h"
#include "delivery/NoteLine.h"

namespace delivery {

// The forty lines of the note being edited, with their arithmetic: a change of quantity or
// price recomputes the line amount (quantity x price, exact, rounded half away from zero to
// cents), and every change recomputes the total and its capitals.
class NoteLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ColNo,
        ColProduct,
        ColUnit,
        ColQuantity,
        ColPrice,
        ColAmount,
        ColRemark,
        ColumnCount
    };

    explicit NoteLinesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A user's edit: quantity and price recompute the line amount.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QStringList headers();
    static QList<int> columnWidths();

    const NoteLine& line(int row) const { return lines_.at(row); }
    const QList<NoteLine>& lines() const { return lines_; }
    QString text(int row, int column) const;

    // Program writes: the texts are taken as given, amounts are not recomputed.
    void setText(int row, int column, const QString& text);
    void setLine(int row, const NoteLine& line);
    // Fills the lines from the top; the rest are emptied.
    void setLines(const QList<NoteLine>& lines);
    void clearLine(int row);
    void clearAll();
    // A product taken from the picker: quantity 1, its price and amount; its remark only
    // when given.
    void takeProduct(int row, const QString& name, const QString& unit, double price,
                     const QString* remark);

    // Whether any line holds text.
    bool isBlank() const;
    // The last line that holds text; -1 when none does.
    int lastUsedRow() const;

    // The total of the line amounts as fixed two-decimal text, and in capitals.
    QString totalText() const { return totalText_; }
    QString capitals() const { return capitalsOf(totalText_); }
    // The capitals of a total text; those of zero for a text that is not a number.
    static QString capitalsOf(const QString& totalText);

signals:
    void totalChanged(const QString& totalText);

private:
    QString& field(int row, int column);
    // Quantity x price into the amount; false when the line stays as it was (a lone "-"
    // price being typed, or a text that is not a number yet).
    bool computeLine(int row);
    void recomputeTotal();
    void emitRow(int row);

    QList<NoteLine> lines_;
    QString totalText_ = QStringLiteral("0.00");
};

}  // namespace delivery

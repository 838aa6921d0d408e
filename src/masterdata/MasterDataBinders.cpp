#include "masterdata/MasterDataBinders.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>

#include "masterdata/CustomerStore.h"
#include "masterdata/NameTableStore.h"
#include "masterdata/UserStore.h"
#include "ui/ListGrid.h"
#include "ui/WidgetBinders.h"

namespace masterdata {

void BindNameCombo(const QString& table, QComboBox* combo) {
    ui::SetComboBoxItems(combo, NameValues(table));
}

int BindNameGrid(const QString& table, ui::ListGridModel* grid, QGroupBox* groupBox) {
    bool ok = false;
    data::RowTable rows = NameList(table, &ok);
    if (!ok) return grid->rowCount();  // the failure is reported; the grid stays as it was
    const int count = rows.rowCount();
    grid->setRows(std::move(rows));
    groupBox->setTitle(QStringLiteral("记录总数: ") + QString::number(count));
    return count;
}

namespace {

// Read before the box is first shown; the rest follows in steps while the window is in use,
// so a table of a hundred thousand customers does not hold up the window.
constexpr int kNamesAtOnce = 2000;
constexpr int kNamesPerStep = 5000;

// The names of a choice list, growing at the end as they are read.
class NameListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= names_.size() ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return names_.at(index.row());
    }
    // Reads the next `limit` names; true when there may be more.
    bool readMore(int limit) {
        bool ok = false;
        const QList<std::pair<qint64, QString>> rows = CustomerNamesAfter(lastId_, limit, &ok);
        if (!rows.isEmpty()) {
            beginInsertRows({}, static_cast<int>(names_.size()),
                            static_cast<int>(names_.size() + rows.size()) - 1);
            for (const auto& [id, name] : rows) names_ << name;
            endInsertRows();
            lastId_ = rows.last().first;
        }
        return ok && rows.size() == limit;
    }

private:
    QStringList names_;
    qint64 lastId_ = 0;
};

void readOnLater(QPointer<NameListModel> model) {
    QTimer::singleShot(0, model, [model] {
        if (model && model->readMore(kNamesPerStep)) readOnLater(model);
    });
}

}  // namespace

void BindCustomerCombo(QComboBox* combo) {
    auto* model = new NameListModel(combo);
    const bool more = model->readMore(kNamesAtOnce);
    // The box lets go of (and deletes) the list it had; its completer follows the new one.
    combo->setModel(model);
    combo->setCurrentIndex(-1);
    if (combo->isEditable()) combo->setEditText(QString());
    if (more) readOnLater(model);
}

void BindUserRealNameCombo(QComboBox* combo) {
    ui::SetComboBoxItems(combo, UserRealNames() << kNotLoggedIn);
}

}  // namespace masterdata

#pragma once

#include <QComboBox>
#include <QGroupBox>

#include "delivery/DeliveryStore.h"

class QAction;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace delivery {

class DeliveryListModel;

// A combo box that says when its list is about to open (the template list is read afresh
// at that moment).
class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

// The lower half of the delivery note window: the list of stored notes under a date filter,
// the template choice and the print buttons. What the actions do to the editor is the
// window's business; the panel says what was asked.
class DeliveryListPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit DeliveryListPanel(QWidget* parent = nullptr);

    // Reloads the list under the current filter and selects its first row; returns the
    // number of listed notes as text.
    QString LoadList();
    // LoadList and the caption with the count.
    void refresh();
    // Puts a note just stored on top of the list (a full reload when that is not possible).
    void addStored(const QString& deliveryNO);
    // Applies the stored filter and template choice without writing them back.
    void applySettings();
    void BindTemplateCombo();
    void cbTemplateChange();
    void cbListFilterChange();

    // The note of the current row; null when none is selected.
    const ListRow* currentNote() const;
    // How many notes are selected, and their numbers in list order; without a selection the
    // note of the current row.
    int selectedCount() const;
    QStringList selectedNumbers() const;
    // Prints or previews the selected notes with the chosen template, several as one job.
    void PrintSelected(bool preview);

    QComboBox* cbListFilter;
    DropDownComboBox* cbTemplate;
    QToolButton* imgPreviewDelivery;
    QPushButton* btnPrintDelivery;
    QTableView* sgList;
    DeliveryListModel* listModel;
    QMenu* pmList;
    QAction* mniPrintDelivery;
    QAction* mniPreviewDelivery;
    QAction* mniEditDelivery;
    QAction* mniDeleteDelivery;
    QAction* mniDeleteAllDelivery;

signals:
    void editRequested();
    // `byKey`: the Delete key; the panel has asked an administrator already.
    void deleteRequested(bool byKey);
    void deleteAllRequested();
    void printRequested(bool preview);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectFirstRow();
    QString countText() const;
    void countSoon();

    bool loading_ = false;          // settings applied at start write nothing back
    bool countAfterPaint_ = false;  // the list's next paint asks for the count
};

}  // namespace delivery

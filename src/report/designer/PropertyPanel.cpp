/*
 * Builds the form of editable properties for what the design scene has selected and keeps it
 * current: the selected objects, otherwise the selected band, otherwise the current page. sync
 * works out that target; when it changed, rebuild makes fresh rows, and otherwise refresh only
 * reruns the rows' refresher closures. Every edit goes through setObjects, setBand or setPage,
 * which push an undo command only for a real change, and the scene's selectionEdited then brings
 * control back into sync. The updating_ flag marks the moments when the panel itself writes into
 * its editors, so the change signals this causes are not taken as user edits.
 */
#include "report/designer/PropertyPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "report/Barcode.h"
#include "report/TemplateDocument.h"
#include "report/designer/Background.h"
#include "report/designer/BarcodeDialog.h"
#include "report/designer/DesignScene.h"
#include "report/designer/DialogParts.h"
#include "report/designer/SampleNote.h"
#include "report/designer/commands/SetBackgroundCommand.h"
#include "report/designer/commands/SetBandPropertyCommand.h"
#include "report/designer/commands/SetObjectPropertyCommand.h"
#include "report/designer/commands/SetPagePropertyCommand.h"
#include "ui/MessageBoxes.h"

namespace report::designer {
namespace {

// How a number is shown: pixels as millimetres.
double shown(const PropertyFormat& f, double v) {
    return f.unit == PropertyUnit::Pixel ? v / kPxPerMm : v;
}
double stored(const PropertyFormat& f, double v) {
    // The reverse of shown: a millimetre value becomes pixels, rounded to hundredths of a pixel by
    // multiplying by 100, rounding, and dividing by 100.
    return f.unit == PropertyUnit::Pixel ? std::round(v * kPxPerMm * 100) / 100 : v;
}

// The colour as a small patch beside its name: drawn into the icon, so that it shows in any
// style of the buttons.
void paintSwatch(QPushButton* b, const QColor& c) {
    // An invalid colour means no colour: the button reads 无 and loses its icon.
    b->setText(c.isValid() ? c.name() : QStringLiteral("无"));
    if (!c.isValid()) {
        b->setIcon(QIcon());
        return;
    }
    // A 28×14 pixel patch filled with the colour and framed in grey. The frame rect is shrunk by
    // one pixel so that its right and bottom edges fall inside the pixmap.
    QPixmap patch(28, 14);
    patch.fill(c);
    QPainter p(&patch);
    p.setPen(QColor(0x9a, 0xa3, 0xb2));
    p.drawRect(patch.rect().adjusted(0, 0, -1, -1));
    p.end();
    // The icon size equals the patch size, so the patch is not scaled.
    b->setIconSize(patch.size());
    b->setIcon(QIcon(patch));
}

// Which kinds of band have a property; one not named here belongs to every band.
bool bandHas(BandKind kind, const QString& attr) {
    using K = BandKind;
    // Any band whose data level is above zero counts as a data band; data bands take every
    // dataset-related property in the list below.
    const bool data = DataLevel(kind) > 0;
    static const QStringList dataOnly = {"DataSetName",        "RowCount", "Filter",
                                         "PrintIfDetailEmpty", "Columns",  "ColumnWidth",
                                         "ColumnGap"};
    if (dataOnly.contains(attr)) return data;
    if (attr == QLatin1String("FixedRows")) return kind == K::MasterData;
    if (attr == QLatin1String("KeepChild")) return data;
    if (attr == QLatin1String("Condition")) return kind == K::GroupHeader;
    if (attr == QLatin1String("KeepTogether")) return data || kind == K::GroupHeader;
    if (attr == QLatin1String("KeepHeader"))
        return data || kind == K::Header || kind == K::GroupHeader;
    if (attr == QLatin1String("KeepFooter"))
        return data || kind == K::Footer || kind == K::GroupFooter;
    if (attr == QLatin1String("ReprintOnNewPage"))
        return kind == K::Header || kind == K::GroupHeader;
    if (attr == QLatin1String("PrintOnFirstPage")) return kind == K::PageHeader;
    // StartNewPage is offered on every kind of band except the five named here.
    if (attr == QLatin1String("StartNewPage")) {
        return kind != K::ReportTitle && kind != K::PageHeader && kind != K::PageFooter &&
               kind != K::ColumnHeader && kind != K::ColumnFooter;
    }
    // Any attribute not tested above falls through to true, so that property shows on every band.
    return true;
}

bool isBarcode(const ReportObject* o) {
    // A null object is not a barcode.
    return o && (o->kind == ObjectKind::Barcode || o->kind == ObjectKind::Barcode2D);
}

}  // namespace

// Preset paper sizes in millimetres. The page's paper box lists them in this order and adds a
// custom entry after the last, so an index equal to the list's size means custom.
QList<PropertyPanel::Paper> PropertyPanel::papers() {
    return {{QStringLiteral("A4"), 210, 297},
            {QStringLiteral("三等分"), 241, 93.1},
            {QStringLiteral("二等分"), 241, 139.7}};
}

PropertyPanel::PropertyPanel(DesignScene* scene, QWidget* parent) : QWidget(parent), scene_(scene) {
    setObjectName(QStringLiteral("propertyPanel"));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblPropertyCaption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The rows fit the column's width: long values are elided in their boxes, and a row whose
    // box does not fit beside its label goes under it.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(caption_);
    layout->addWidget(scroll_, 1);
    // Every edit the scene reports on its selection comes back through sync, including those
    // pushed from this panel.
    connect(scene_, &DesignScene::selectionEdited, this, &PropertyPanel::sync);
    sync();
}

QWidget* PropertyPanel::editorFor(const QString& attr) const { return editors_.value(attr); }

void PropertyPanel::sync() {
    // Ignored while the panel itself is writing into its editors or dropping their focus.
    if (updating_) return;
    Target target = Target::Page;
    QList<ItemId> ids = scene_->selectedObjects();
    // Selected objects take precedence over a band. A band id that converts to false means no band
    // is selected, and the page becomes the target.
    if (!ids.isEmpty()) {
        target = Target::Objects;
    } else if (const ItemId band = scene_->selectedBand()) {
        target = Target::Band;
        ids = {band};
    }
    // A document without pages has nothing to edit, so the form stays empty.
    if (scene_->document()->model().pages.isEmpty()) target = Target::None;
    // The rows depend on the kinds of the objects, and a barcode may have become a QR code.
    QList<ObjectKind> kinds;
    if (target == Target::Objects) {
        for (ItemId id : ids) {
            if (const ReportObject* o = scene_->document()->object(id)) kinds << o->kind;
        }
    }
    // Rows are rebuilt only when the target, the selected ids, their kinds or the scene's page
    // changed. For example, editing the font size of the same text only refreshes, which keeps the
    // editors and the focus.
    if (target != target_ || ids != ids_ || kinds != kinds_ || scene_->page() != page_) {
        target_ = target;
        ids_ = ids;
        kinds_ = kinds;
        page_ = scene_->page();
        rebuild();
    } else {
        refresh();
    }
}

// Drops an unconfirmed value in a panel editor. Clearing focus would fire editingFinished, but
// with updating_ set every guarded setter ignores it. refresh then writes the stored value back
// into the now unfocused box.
void PropertyPanel::discardTyping() {
    QWidget* focus = QApplication::focusWidget();
    // Nothing to drop when the focus is outside the panel.
    if (!focus || !isAncestorOf(focus)) return;
    updating_ = true;  // leaving the box confirms nothing
    focus->clearFocus();
    updating_ = false;
    refresh();
}

void PropertyPanel::refresh() {
    // The caption too: a name edited here shows in it at once.
    const TemplateDocument* doc = scene_->document();
    // o and b may be null; the caption then shows an empty name.
    const ReportObject* o = target_ == Target::Objects ? doc->object(ids_.value(0)) : nullptr;
    const Band* b = target_ == Target::Band ? doc->band(ids_.value(0)) : nullptr;
    switch (target_) {
        case Target::Objects:
            caption_->setText(ids_.size() > 1
                                  ? QStringLiteral("%1 个对象").arg(ids_.size())
                                  : QStringLiteral("对象 %1").arg(o ? o->name : QString()));
            break;
        case Target::Band:
            caption_->setText(QStringLiteral("区 %1").arg(b ? b->name : QString()));
            break;
        case Target::Page:
            caption_->setText(QStringLiteral("页面"));
            break;
        case Target::None:
            caption_->setText(QString());
            break;
    }
    // Refreshers set editor values, and those editors emit change signals. With updating_ set, the
    // guarded setters ignore these signals, so a refresh never pushes undo commands.
    updating_ = true;
    for (const auto& r : refreshers_) r();
    updating_ = false;
}

void PropertyPanel::rebuild() {
    // The old refreshers capture the old editors, so both lists are emptied before the new rows
    // add theirs.
    refreshers_.clear();
    editors_.clear();
    // body_ must be new before the add*Rows calls, because they parent their editors to it.
    body_ = new QWidget;
    form_ = new QFormLayout(body_);
    form_->setLabelAlignment(Qt::AlignRight);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    switch (target_) {
        case Target::Objects:
            addObjectRows();
            break;
        case Target::Band:
            addBandRows();
            break;
        case Target::Page:
            addPageRows();
            break;
        case Target::None:
            break;
    }
    // The old editors may be the ones whose signal led here: deleted later, not now.
    if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
    // The scroll area takes ownership of the new body.
    scroll_->setWidget(body_);
    // Fills the new editors with the current values under the updating_ guard.
    refresh();
}

void PropertyPanel::addRow(const QString& label, QWidget* editor, const QString& attr,
                           std::function<void()> refresh) {
    // The object name is prop_ followed by the attribute with each dot turned into an underscore,
    // so A.B becomes prop_A_B.
    editor->setObjectName(QStringLiteral("prop_") + QString(attr).replace('.', '_'));
    // Enter confirms what is typed in a box; the designer being a dialog, a button would
    // otherwise take it as its click.
    QList<QPushButton*> buttons = editor->findChildren<QPushButton*>();
    if (auto* button = qobject_cast<QPushButton*>(editor)) buttons << button;
    for (QPushButton* button : buttons) button->setAutoDefault(false);
    // A list as narrow as the column allows; what it shows is elided, its popup is as wide
    // as its longest entry.
    QList<QComboBox*> combos = editor->findChildren<QComboBox*>();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combos << combo;
    for (QComboBox* combo : combos) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
        // The popup's minimum width is the widest entry's size hint plus 8 pixels. It is taken
        // from the entries present now.
        combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 8);
    }
    form_->addRow(label + QStringLiteral("："), editor);
    // Adding the same attr again replaces the earlier entry, so editorFor(attr) returns the last
    // editor added for it.
    editors_.insert(attr, editor);
    // A row may have no refresher; it is then never updated by refresh.
    if (refresh) refreshers_ << refresh;
}

QWidget* PropertyPanel::editorFor(const PropertyFormat& f, std::function<QVariant()> get,
                                  std::function<void(const QVariant&)> set,
                                  std::function<void()>* refresh) {
    // Every editor built below sends its value through this guard, so values written by refreshers
    // never reach set.
    const auto guarded = [this, set](const QVariant& v) {
        if (!updating_) set(v);
    };
    switch (f.type) {
        case PropertyType::Number: {
            auto* spin = new QDoubleSpinBox(body_);
            // Without keyboard tracking, a typed number is committed once, on Enter or loss of
            // focus, not on every keystroke.
            spin->setKeyboardTracking(false);
            spin->setDecimals(2);
            // The property's bounds apply only when low < high; otherwise the range falls back to
            // ±10000 (±100000 for integers). Pixel bounds are converted to millimetres like the
            // value.
            spin->setRange(f.low < f.high ? shown(f, f.low) : -10000,
                           f.low < f.high ? shown(f, f.high) : 10000);
            if (f.unit == PropertyUnit::Pixel || f.unit == PropertyUnit::Millimetre)
                spin->setSuffix(QStringLiteral(" mm"));
            connect(spin, &QDoubleSpinBox::valueChanged, this,
                    [=, this](double v) { guarded(stored(f, v)); });
            *refresh = [=, this] { spin->setValue(shown(f, get().toDouble())); };
            return spin;
        }
        case PropertyType::Integer: {
            auto* spin = new QSpinBox(body_);
            spin->setKeyboardTracking(false);
            spin->setRange(f.low < f.high ? int(f.low) : -100000,
                           f.low < f.high ? int(f.high) : 100000);
            if (f.unit == PropertyUnit::Degree) spin->setSuffix(QStringLiteral(" °"));
            connect(spin, &QSpinBox::valueChanged, this, [=, this](int v) { guarded(v); });
            *refresh = [=, this] { spin->setValue(get().toInt()); };
            return spin;
        }
        case PropertyType::Bool: {
            auto* box = new QCheckBox(body_);
            connect(box, &QCheckBox::toggled, this, [=, this](bool v) { guarded(v); });
            *refresh = [=, this] { box->setChecked(get().toBool()); };
            return box;
        }
        case PropertyType::Enum: {
            auto* combo = new QComboBox(body_);
            // The combo index is the enum value: choosing index i sets i, and refresh selects
            // index get().toInt(). Labels replace names only for display.
            combo->addItems(f.labels.isEmpty() ? f.names : f.labels);
            connect(combo, &QComboBox::currentIndexChanged, this, [=, this](int i) {
                // Index -1, which signals that no entry is current, is never set.
                if (i >= 0) guarded(i);
            });
            *refresh = [=, this] { combo->setCurrentIndex(get().toInt()); };
            return combo;
        }
        case PropertyType::Flags: {
            // Two columns, so that four words fit a narrow panel.
            auto* row = new QWidget(body_);
            auto* layout = new QGridLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            QList<QCheckBox*> boxes;
            const QStringList labels = f.labels.isEmpty() ? f.names : f.labels;
            for (int bit = 0; bit < labels.size(); ++bit) {
                auto* box = new QCheckBox(labels[bit], row);
                boxes << box;
                // Bit n goes to row n/2 and column n%2, so four flags fill a 2×2 grid with bit 2
                // at row 1, column 0.
                layout->addWidget(box, bit / 2, bit % 2);
                connect(box, &QCheckBox::toggled, this, [=, this](bool on) {
                    // Each toggle reads the stored value and changes only its own bit. For
                    // example, a value of 5 with bit 1 turned on becomes 7.
                    int v = get().toInt();
                    v = on ? (v | (1 << bit)) : (v & ~(1 << bit));
                    guarded(v);
                });
            }
            *refresh = [=, this] {
                const int v = get().toInt();
                for (int bit = 0; bit < boxes.size(); ++bit) boxes[bit]->setChecked(v & (1 << bit));
            };
            return row;
        }
        case PropertyType::Color: {
            auto* row = new QWidget(body_);
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* button = new QPushButton(row);
            auto* clear = new QToolButton(row);
            clear->setText(QStringLiteral("无"));
            clear->setToolTip(QStringLiteral("不填充"));
            layout->addWidget(button, 1);
            layout->addWidget(clear);
            connect(button, &QPushButton::clicked, this, [=, this] {
                const QColor c = ui::Ui().chooseColor(this, get().value<QColor>());
                // Only a valid colour is set. The 无 button sets an invalid QColor, meaning no
                // fill.
                if (c.isValid()) guarded(c);
            });
            connect(clear, &QToolButton::clicked, this, [=, this] { guarded(QColor()); });
            *refresh = [=, this] { paintSwatch(button, get().value<QColor>()); };
            return row;
        }
        case PropertyType::Picture: {
            auto* button = new QPushButton(QStringLiteral("选择图片…"), body_);
            connect(button, &QPushButton::clicked, this, [=, this] {
                if (const std::optional<QImage> image = ChoosePicture(this)) guarded(*image);
            });
            *refresh = [] {};
            return button;
        }
        case PropertyType::Text:
        // Text, and any type not listed above, becomes a line edit. editingFinished also fires on
        // a mere loss of focus, so the text is set only when it differs from the stored value.
        default: {
            auto* edit = new QLineEdit(body_);
            connect(edit, &QLineEdit::editingFinished, this, [=, this] {
                if (edit->text() != get().toString()) guarded(edit->text());
            });
            *refresh = [=, this] {
                // A focused box keeps what is being typed; refreshing it would overwrite the
                // user's unconfirmed text.
                if (!edit->hasFocus()) edit->setText(get().toString());
            };
            return edit;
        }
    }
}

void PropertyPanel::setObjects(const QString& attr, const QVariant& value) {
    // Only the objects that have the property and whose value differs are changed. For example,
    // with three texts of which two are already bold, setting Bold changes one.
    QList<ItemId> ids;
    for (ItemId id : ids_) {
        // Invalid where the property does not apply to the object.
        const QVariant now = scene_->document()->objectProperty(id, attr);
        if (now.isValid() && now != value) ids << id;
    }
    // A name must be non-empty after trimming and unused by any other object or any band; the
    // selected object may keep its own name.
    if (attr == QLatin1String("Name")) {
        const QString name = value.toString().trimmed();
        const ItemId other = scene_->document()->findObjectByName(name);
        if (name.isEmpty() || (other && other != ids_.value(0)) ||
            scene_->document()->findBandByName(name)) {
            ui::ShowError(
                QStringLiteral("名称“%1”不能使用：名称不能为空，也不能与其他对象或区相同。")
                    .arg(name));
            // Puts the stored name back into the editor.
            refresh();
            return;
        }
    }
    // When nothing differs, no command is pushed and no undo step appears.
    if (!ids.isEmpty())
        scene_->undoStack()->push(
            new SetObjectPropertyCommand(scene_->document(), ids, attr, value));
}

void PropertyPanel::addObjectRows() {
    const TemplateDocument* doc = scene_->document();
    // A property gets a row only if every selected object has it, and Name only when a single
    // object is selected.
    for (const ObjectProperty& p : ObjectProperties()) {
        // Shown when it applies to every selected object; the name only for one object.
        bool applies = !(p.attr == QLatin1String("Name") && ids_.size() > 1);
        for (ItemId id : ids_) {
            const ReportObject* o = doc->object(id);
            if (!o || !p.appliesTo(o->kind)) applies = false;
        }
        if (!applies) continue;
        // The editors show the first selected object's values, while edits go to every selected
        // object.
        const ItemId first = ids_.first();
        const QString attr = p.attr;
        const auto get = [=, this] { return scene_->document()->objectProperty(first, attr); };
        const auto set = [=, this](const QVariant& v) { setObjects(attr, v); };
        std::function<void()> refresh;
        QWidget* editor = nullptr;
        bool barcodes = true;
        // The barcode choices below replace the generic editors only when every selected object is
        // a barcode or QR code.
        for (ItemId id : ids_) barcodes = barcodes && isBarcode(doc->object(id));
        if (barcodes && attr == QLatin1String("BarType")) {
            QList<QPair<QString, QVariant>> items;
            // The types offered come from the first object's kind.
            for (const QString& t : BarcodeTypes(doc->object(first)->kind))
                items.append({QStringLiteral("%1 (%2)").arg(BarcodeTypeName(t), t), t});
            editor = choiceEditor(items, false, get, set, &refresh);
        } else if (barcodes && attr == QLatin1String("Expression")) {
            // The leading empty entry lets the expression be cleared. The combo is editable, so
            // any expression can also be typed.
            QList<QPair<QString, QVariant>> items{{QString(), QString()}};
            for (const QString& e : ValueExpressions()) items.append({e, e});
            editor = choiceEditor(items, true, get, set, &refresh);
            editor->setToolTip(QStringLiteral(
                "条码显示的字段，如 <frxDsMain.\"DeliveryNO\">；也可从左侧把字段拖到条码上"));
        } else if (barcodes && attr == QLatin1String("Rotation")) {
            // Printing turns a barcode by quarter turns.
            QList<QPair<QString, QVariant>> items;
            for (int degrees : {0, 90, 180, 270})
                items.append({QStringLiteral("%1 °").arg(degrees), degrees});
            editor = choiceEditor(items, false, get, set, &refresh);
        } else {
            editor = editorFor(p, get, set, &refresh);
        }
        addRow(p.label, editor, attr, refresh);
    }
}

QWidget* PropertyPanel::choiceEditor(const QList<QPair<QString, QVariant>>& items, bool editable,
                                     std::function<QVariant()> get,
                                     std::function<void(const QVariant&)> set,
                                     std::function<void()>* refresh) {
    auto* combo = new QComboBox(body_);
    combo->setEditable(editable);
    for (const auto& item : items) combo->addItem(item.first, item.second);
    // activated fires only on a user's choice, not on setCurrentIndex from refresh. An editable
    // combo sends its text, and a fixed one sends the chosen entry's data.
    connect(combo, &QComboBox::activated, this, [=, this](int i) {
        if (updating_ || i < 0) return;
        set(editable ? QVariant(combo->currentText()) : combo->itemData(i));
    });
    if (editable) {
        // Typed text is committed when editing finishes, and only if it differs from the stored
        // value.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [=, this] {
            if (!updating_ && combo->currentText() != get().toString()) set(combo->currentText());
        });
    }
    *refresh = [=] {
        const QVariant value = get();
        if (editable) {
            if (!combo->lineEdit()->hasFocus()) combo->setCurrentText(value.toString());
            return;
        }
        // findData matches the stored value against the entries' data. For example, a stored
        // rotation of 45 is not among 0/90/180/270, so 45 is appended and selected instead of the
        // combo showing another entry.
        int index = combo->findData(value);
        if (index < 0) {
            // A value the list does not offer (a kind of barcode printing does not draw).
            combo->addItem(value.toString(), value);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    };
    return combo;
}

void PropertyPanel::setBand(const QString& attr, const QVariant& value) {
    TemplateDocument* doc = scene_->document();
    const ItemId id = ids_.value(0);
    // An unchanged value pushes nothing.
    if (doc->bandProperty(id, attr) == value) return;
    if (attr == QLatin1String("Name")) {
        const QString name = value.toString().trimmed();
        const ItemId other = doc->findBandByName(name);
        // Same rule as for objects: the name must not be empty, another band's or any object's,
        // though the band may keep its own name.
        if (name.isEmpty() || (other && other != id) || doc->findObjectByName(name)) {
            ui::ShowError(
                QStringLiteral("名称“%1”不能使用：名称不能为空，也不能与其他对象或区相同。")
                    .arg(name));
            refresh();
            return;
        }
        // The bands that print this one as their child keep doing so under its new name.
        const QString old = doc->band(id)->name;
        // Parents are searched on every page and compared case-insensitively, leaving out the band
        // itself.
        QList<ItemId> parents;
        for (int page = 0; page < doc->model().pages.size(); ++page) {
            for (ItemId other : doc->bandIds(page)) {
                if (other != id &&
                    doc->band(other)->childName.compare(old, Qt::CaseInsensitive) == 0)
                    parents << other;
            }
        }
        QUndoStack* stack = scene_->undoStack();
        // The rename and every parent's Child update form one macro, so one undo reverts them all.
        stack->beginMacro(QStringLiteral("修改名称"));
        stack->push(new SetBandPropertyCommand(doc, id, attr, name));
        for (ItemId parent : parents)
            stack->push(new SetBandPropertyCommand(doc, parent, QStringLiteral("Child"), name));
        stack->endMacro();
        return;
    }
    scene_->undoStack()->push(new SetBandPropertyCommand(doc, id, attr, value));
}

void PropertyPanel::addBandRows() {
    const TemplateDocument* doc = scene_->document();
    const ItemId id = ids_.first();
    const Band* band = doc->band(id);
    for (const BandProperty& p : BandProperties()) {
        if (p.attr == QLatin1String("Top")) continue;  // the designer stacks the bands
        // A band that cannot be found gets no rows.
        if (!band || !bandHas(band->kind, p.attr)) continue;
        const QString attr = p.attr;
        const auto get = [=, this] { return scene_->document()->bandProperty(id, attr); };
        const auto set = [=, this](const QVariant& v) { setBand(attr, v); };
        std::function<void()> refresh;
        QWidget* editor = nullptr;
        // DataSetName offers three fixed dataset names. Child offers this page's other bands of
        // kind Child. Both lists start with an empty entry.
        if (attr == QLatin1String("DataSetName") || attr == QLatin1String("Child")) {
            // A choice among the datasets or the child bands, typed text allowed.
            auto* combo = new QComboBox(body_);
            combo->setEditable(true);
            combo->addItem(QString());
            if (attr == QLatin1String("DataSetName")) {
                combo->addItems({"frxDsDetail", "frxDsMain", "frxDsSetting"});
            } else {
                for (ItemId other : doc->bandIds(scene_->page())) {
                    const Band* b = doc->band(other);
                    if (b && b->kind == BandKind::Child && other != id) combo->addItem(b->name);
                }
            }
            // textActivated covers picking an entry, and editingFinished covers typing; typed text
            // is committed only when it changed.
            connect(combo, &QComboBox::textActivated, this, [=, this](const QString& text) {
                if (!updating_) set(text);
            });
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [=, this] {
                if (!updating_ && combo->currentText() != get().toString())
                    set(combo->currentText());
            });
            refresh = [=, this] { combo->setCurrentText(get().toString()); };
            editor = combo;
        } else {
            editor = editorFor(p, get, set, &refresh);
        }
        addRow(p.label, editor, attr, refresh);
    }
}

void PropertyPanel::setPage(const QList<QPair<QString, QVariant>>& values) {
    TemplateDocument* doc = scene_->document();
    bool differs = false;
    // All the values go into one command if any of them differs. For example, choosing A4 sets
    // both width and height even when only the height changes.
    for (const auto& v : values) differs |= doc->pageProperty(scene_->page(), v.first) != v.second;
    if (differs) scene_->undoStack()->push(new SetPagePropertyCommand(doc, scene_->page(), values));
}

void PropertyPanel::addPageRows() {
    // page is captured by value, so these rows keep editing the page they were built for; sync
    // rebuilds them when the scene's page changes.
    const int page = scene_->page();
    auto* paper = new QComboBox(body_);
    for (const Paper& p : papers()) {
        paper->addItem(QStringLiteral("%1 (%2 × %3 mm)").arg(p.name).arg(p.width).arg(p.height));
    }
    paper->addItem(QStringLiteral("自定义"));
    connect(paper, &QComboBox::activated, this, [=, this](int i) {
        // The custom entry lies beyond papers(), so choosing it changes nothing.
        if (i < 0 || i >= papers().size()) return;
        const Paper p = papers()[i];
        setPage(
            {{QStringLiteral("PaperWidth"), p.width}, {QStringLiteral("PaperHeight"), p.height}});
    });
    addRow(QStringLiteral("纸张"), paper, QStringLiteral("Paper"), [=, this] {
        const ReportPage& pg = scene_->document()->model().pages[page];
        // The index starts at custom. A preset within 0.05 mm in both width and height replaces
        // it, the last one if several match; for example, 210 × 297 selects index 0.
        int index = int(papers().size());
        for (int i = 0; i < papers().size(); ++i) {
            if (qAbs(papers()[i].width - pg.paperWidth) < 0.05 &&
                qAbs(papers()[i].height - pg.paperHeight) < 0.05)
                index = i;
        }
        paper->setCurrentIndex(index);
    });
    for (const PageProperty& p : PageProperties()) {
        // The page name gets no row.
        if (p.attr == QLatin1String("Name")) continue;
        const QString attr = p.attr;
        std::function<void()> refresh;
        QWidget* editor = editorFor(
            p, [=, this] { return scene_->document()->pageProperty(page, attr); },
            [=, this](const QVariant& v) {
                setPage({{attr, v}});
            },
            &refresh);
        addRow(p.label, editor, attr, refresh);
    }

    // The background picture: only in the designer, never printed.
    auto* row = new QWidget(body_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QPushButton(QStringLiteral("选择…"), row);
    auto* remove = new QPushButton(QStringLiteral("去掉"), row);
    layout->addWidget(choose);
    layout->addWidget(remove);
    // The spin shows percent, and the stored opacity is the fraction, so 40 % is 0.4.
    auto* opacity = new QSpinBox(body_);
    opacity->setRange(5, 100);
    opacity->setSuffix(QStringLiteral(" %"));
    opacity->setKeyboardTracking(false);
    const auto background = [=, this] {
        return ReadBackground(scene_->document()->model().pages[page]);
    };
    const auto push = [=, this](const QImage& image, double alpha) {
        scene_->undoStack()->push(new SetBackgroundCommand(scene_->document(), page, image, alpha));
    };
    connect(choose, &QPushButton::clicked, this, [=, this] {
        const QString path =
            ui::Ui().openFileName(this, QStringLiteral("选择背景图片（预印表格的扫描件）"),
                                  QString(), QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp)"));
        if (path.isEmpty()) return;
        const QImage image(path);
        if (image.isNull()) {
            ui::ShowError(QStringLiteral("无法读取图片文件“%1”。").arg(path));
            return;
        }
        // A new picture keeps the current opacity.
        push(image, background().opacity);
    });
    connect(remove, &QPushButton::clicked, this, [=, this] {
        // Removing stores an empty image with opacity 0.5, and only when a picture is set.
        if (!background().image.isNull()) push(QImage(), 0.5);
    });
    connect(opacity, &QSpinBox::valueChanged, this, [=, this](int v) {
        const Background bg = background();
        // Opacity is pushed only when there is a picture, and not while refresh is setting the
        // spin.
        if (!updating_ && !bg.image.isNull()) push(bg.image, v / 100.0);
    });
    row->setToolTip(QStringLiteral("背景图片只在设计器中显示，用来对齐预印纸张，不会打印"));
    addRow(QStringLiteral("背景图片"), row, QStringLiteral("Background"),
           [=, this] { remove->setEnabled(!background().image.isNull()); });
    addRow(QStringLiteral("背景透明度"), opacity, QStringLiteral("BackgroundOpacity"), [=, this] {
        // Shows the stored fraction as a rounded percentage, for example 0.5 as 50, and disables
        // the spin while there is no picture.
        opacity->setValue(qRound(background().opacity * 100));
        opacity->setEnabled(!background().image.isNull());
    });
}

}  // namespace report::designer

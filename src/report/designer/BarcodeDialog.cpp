/*
 * Makes barcode objects for the designer and the dialog that edits one. New objects, and type
 * changes between linear and 2D codes, rebuild the attribute list through barcodeAttrs in a fixed
 * order from the property table, existing values and a few fixed defaults. The dialog reads its
 * widgets back into a ReportObject through result(), starting from the object it was given. Every
 * edit reruns updatePreview, which prints that object alone on a template with the sample note's
 * data and draws the item printing gives, or the designer's drawing when there is none. A
 * replaceable runner can stand in for exec.
 */
#include "report/designer/BarcodeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "report/Barcode.h"
#include "report/ReportLayout.h"
#include "report/ReportRenderer.h"
#include "report/TemplateProperties.h"
#include "report/designer/DesignItems.h"
#include "report/designer/DialogParts.h"
#include "report/designer/FieldTree.h"
#include "report/designer/SampleNote.h"

namespace report::designer {
namespace {

// The order here is the order in the type box; BarcodeTypes drops any the barcode code does not
// know.
const QStringList kLinearTypes = {"bcCode128",
                                  "bcCodeEAN128",
                                  "bcCode39",
                                  "bcCode39Extended",
                                  "bcCode93",
                                  "bcCodeEAN13",
                                  "bcCodeEAN8",
                                  "bcCodeUPC_A",
                                  "bcCodeUPC_E0",
                                  "bcCodeCodabar",
                                  "bcCode_2_5_interleaved",
                                  "bcCodeMSI"};
const QStringList kTwoDTypes = {"bcCodeQR", "bcCodeDataMatrix", "bcCodePDF417", "bcCodeAztec"};

// Two decimals, so 188.976 becomes 188.98.
double round2(double v) { return std::round(v * 100) / 100; }

// The attributes of a barcode in the order such files have them; a 2D code has no ratio of
// wide to narrow bars.
QList<XmlAttr> barcodeAttrs(const ReportObject& o) {
    const QList<QPair<QString, QString>> fixed = {
        {"ShowHint", "False"}, {"WideBarRatio", "2"}, {"Font.Charset", "1"}};
    QList<XmlAttr> attrs;
    for (const char* name :
         {"Name", "Left", "Top", "Width", "Height", "ShowHint", "BarType", "Expression", "Rotation",
          "ShowText", "Text", "WideBarRatio", "Zoom", "Font.Charset", "Font.Color", "Font.Height",
          "Font.Name", "Font.Style"}) {
        const QString attr = QString::fromLatin1(name);
        if (o.kind == ObjectKind::Barcode2D && attr == QLatin1String("WideBarRatio")) continue;
        QString value = AttrValue(o.attrs, attr);
        if (!HasAttr(o.attrs, attr)) {
            for (const auto& f : fixed) {
                if (f.first == attr) value = f.second;
            }
        }
        for (const ObjectProperty& p : ObjectProperties()) {
            // The model's value is formatted as the file writes it.
            if (p.attr == attr && p.appliesTo(o.kind)) value = p.format(p.get(o));
        }
        attrs << XmlAttr{attr, value};
    }
    return attrs;
}

// 20 by 20 mm for a 2D code, 50 by 15 mm for a linear one, converted to page pixels.
QSizeF newSize(ObjectKind kind) {
    return kind == ObjectKind::Barcode2D ? QSizeF(20 * kPxPerMm, 20 * kPxPerMm)
                                         : QSizeF(50 * kPxPerMm, 15 * kPxPerMm);
}

// The barcode as printing makes it for the sample note: its value filled in and encoded.
// Null when the layout gives no such item.
std::optional<PageItem> samplePrint(const ReportObject& barcode) {
    // A square paper with no margins, and the object moved to the origin, so it lands on the first
    // page wherever it stood in its own template.
    Template tpl;
    ReportPage page;
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = 0;
    page.paperWidth = page.paperHeight = 500;
    ReportObject o = barcode;
    o.left = o.top = 0;
    page.objects << o;
    tpl.pages << page;
    LayoutOptions options;
    // A current time so that date expressions in the value have something to evaluate.
    options.now = QDateTime::currentDateTime();
    const PreparedReport prepared = PrepareReport(tpl, SampleNoteDatasets(), options);
    for (const PreparedPage& p : prepared.pages) {
        for (const PageItem& item : p.items) {
            if (item.kind == PageItem::Barcode) return item;
        }
    }
    return std::nullopt;
}

// A function-local static, empty until set, so RunBarcodeDialog falls back to exec.
BarcodeDialogRunner& runner() {
    static BarcodeDialogRunner r;
    return r;
}

}  // namespace

QStringList BarcodeTypes(ObjectKind kind) {
    QStringList out;
    for (const QString& t : kind == ObjectKind::Barcode2D ? kTwoDTypes : kLinearTypes) {
        if (BarcodeTypeKnown(t)) out << t;
    }
    return out;
}

// Any type not in the 2D list, including an unknown one, counts as linear.
bool IsTwoDimensional(const QString& barType) { return kTwoDTypes.contains(barType); }

ReportObject NewBarcode(ObjectKind kind, const QString& expression) {
    ReportObject o;
    o.kind = kind;
    o.barType =
        kind == ObjectKind::Barcode2D ? QStringLiteral("bcCodeQR") : QStringLiteral("bcCode128");
    o.expression = expression;
    o.text = QStringLiteral("12345678");  // what the designer draws it with
    const QSizeF size = newSize(kind);
    o.width = round2(size.width());
    o.height = round2(size.height());
    // A QR code's content is read by a phone, not by people.
    o.showText = kind != ObjectKind::Barcode2D;
    // Negative, as templates write it; MakeFont takes the magnitude, 12 pixels.
    o.font.height = -12;
    // Built last so the attributes carry the fields set above.
    o.attrs = barcodeAttrs(o);
    return o;
}

// Within the same class only barType changes, and size, showText and attributes stay. Crossing
// classes takes the new kind's default size and showText and rebuilds the attributes, so Code128
// to QR becomes 20 by 20 mm with no text and loses WideBarRatio, and going back gets the fixed
// "2".
ReportObject WithBarType(const ReportObject& barcode, const QString& barType) {
    ReportObject o = barcode;
    o.barType = barType;
    const ObjectKind kind = IsTwoDimensional(barType) ? ObjectKind::Barcode2D : ObjectKind::Barcode;
    if (kind == barcode.kind) return o;
    const ReportObject fresh = NewBarcode(kind, QString());
    o.kind = kind;
    o.width = fresh.width;
    o.height = fresh.height;
    o.showText = fresh.showText;
    o.attrs = barcodeAttrs(o);
    return o;
}

// ---- the dialog --------------------------------------------------------------------------

int RunBarcodeDialog(BarcodeDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

// Returns the runner it replaces so a caller can put it back; an empty runner restores exec.
BarcodeDialogRunner SetBarcodeDialogRunner(BarcodeDialogRunner r) {
    BarcodeDialogRunner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

// shownType_ is the type last shown, so kindChosen can tell when the choice crosses between linear
// and 2D.
BarcodeDialog::BarcodeDialog(const ReportObject& barcode, QWidget* parent)
    : QDialog(parent), original_(barcode), shownType_(barcode.barType) {
    setObjectName(QStringLiteral("dlgBarcode"));
    setWindowTitle(barcode.kind == ObjectKind::Barcode2D ? QStringLiteral("编辑二维码")
                                                         : QStringLiteral("编辑条码"));
    resize(720, 420);

    cbBarType = new QComboBox(this);
    cbBarType->setObjectName(QStringLiteral("cbBarType"));
    const auto addTypes = [this](const QStringList& types) {
        for (const QString& t : types)
            cbBarType->addItem(QStringLiteral("%1 (%2)").arg(BarcodeTypeName(t), t), t);
    };
    // Each item's data is the type name, which findData and result() read.
    addTypes(BarcodeTypes(ObjectKind::Barcode));
    cbBarType->insertSeparator(cbBarType->count());
    addTypes(BarcodeTypes(ObjectKind::Barcode2D));
    int type = cbBarType->findData(barcode.barType);
    // An unlisted type gets an entry of its own, so result() keeps it instead of switching to the
    // first type.
    if (type < 0) {
        // A kind printing does not draw stays as the file has it.
        cbBarType->addItem(barcode.barType, barcode.barType);
        type = cbBarType->count() - 1;
    }
    cbBarType->setCurrentIndex(type);

    cbExpression = new QComboBox(this);
    cbExpression->setObjectName(QStringLiteral("cbExpression"));
    cbExpression->setEditable(true);
    // The empty first item lets the expression be cleared.
    cbExpression->addItem(QString());
    cbExpression->addItems(ValueExpressions());
    cbExpression->setCurrentText(barcode.expression);
    cbExpression->setToolTip(
        QStringLiteral("条码打印的字段，如 <frxDsMain.\"DeliveryNO\">；可从右侧双击选择"));

    edtText = new QLineEdit(barcode.text, this);
    edtText->setObjectName(QStringLiteral("edtBarcodeText"));
    edtText->setToolTip(
        QStringLiteral("表达式为空时打印这段文本，其中方括号中的字段换成数据；"
                       "有表达式时只用来在设计器中显示条码"));

    chkShowText = new QCheckBox(QStringLiteral("在条码下方打印内容"), this);
    chkShowText->setObjectName(QStringLiteral("chkShowText"));
    chkShowText->setChecked(barcode.showText);

    cbRotation = new QComboBox(this);
    cbRotation->setObjectName(QStringLiteral("cbRotation"));
    for (int degrees : {0, 90, 180, 270})
        cbRotation->addItem(QStringLiteral("%1 °").arg(degrees), degrees);
    // A rotation other than the four offered keeps its own entry, as an unlisted type does.
    int rotation = cbRotation->findData(barcode.rotation);
    if (rotation < 0) {
        cbRotation->addItem(QStringLiteral("%1 °").arg(barcode.rotation), barcode.rotation);
        rotation = cbRotation->count() - 1;
    }
    cbRotation->setCurrentIndex(rotation);

    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblBarcodePreview"));
    lblPreview->setFixedSize(300, 150);
    lblPreview->setAlignment(Qt::AlignCenter);
    lblPreview->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类型："), cbBarType);
    form->addRow(QStringLiteral("表达式："), cbExpression);
    form->addRow(QStringLiteral("文本："), edtText);
    form->addRow(QString(), chkShowText);
    form->addRow(QStringLiteral("旋转："), cbRotation);
    form->addRow(QStringLiteral("样式："), lblPreview);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblBarcodeProblem"));
    lblProblem->setWordWrap(true);
    QPalette warning = lblProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb4, 0x23, 0x18));
    lblProblem->setPalette(warning);
    form->addRow(QString(), lblProblem);

    fields = new FieldTree(this);
    fields->setDragEnabled(false);
    fields->setToolTip(QStringLiteral("双击作为条码的表达式"));
    connect(fields, &FieldTree::fieldActivated, this, [this](const QString& expression) {
        cbExpression->setCurrentText(ValueExpression(expression));
        updatePreview();
    });
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("双击字段作为表达式："), this));
    right->addWidget(fields, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addLayout(right, 2);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // Connected only once every widget exists: updatePreview reads them all through result(), and
    // setting the first values above must not reach it sooner.
    connect(cbBarType, &QComboBox::currentIndexChanged, this, &BarcodeDialog::kindChosen);
    connect(cbExpression, &QComboBox::currentTextChanged, this, &BarcodeDialog::updatePreview);
    connect(edtText, &QLineEdit::textChanged, this, &BarcodeDialog::updatePreview);
    connect(chkShowText, &QCheckBox::toggled, this, &BarcodeDialog::updatePreview);
    connect(cbRotation, &QComboBox::currentIndexChanged, this, &BarcodeDialog::updatePreview);
    updatePreview();
    cbExpression->setFocus();
}

// Code128 with text shown to QR unchecks the box, and QR to Code39 checks it; between two linear
// types the box is left as it is.
void BarcodeDialog::kindChosen() {
    // Between a linear code and a 2D one the text under it follows what that class usually
    // does; the box can still be changed after.
    const QString type = cbBarType->currentData().toString();
    if (IsTwoDimensional(type) != IsTwoDimensional(shownType_))
        chkShowText->setChecked(!IsTwoDimensional(type));
    shownType_ = type;
    updatePreview();
}

// Starts from original_ so the position, attributes and fields this dialog does not edit are kept;
// WithBarType resizes only when the class changes.
ReportObject BarcodeDialog::result() const {
    ReportObject o = WithBarType(original_, cbBarType->currentData().toString());
    o.expression = ValueExpression(cbExpression->currentText());
    o.text = edtText->text();
    o.showText = chkShowText->isChecked();
    o.rotation = cbRotation->currentData().toInt();
    return o;
}

void BarcodeDialog::updatePreview() {
    const ReportObject o = result();
    // As it prints for the sample note; what the designer draws where that gives nothing.
    const std::optional<PageItem> printed = samplePrint(o);
    PageItem item = printed ? *printed : DesignerDrawing(o);
    // At the origin, so the centring below depends only on the item's size.
    item.rect.moveTopLeft(QPointF(0, 0));
    // A problem shows only when printing gave the item and its encoding failed; the value is cut
    // to 40 characters.
    lblProblem->setText(printed && !printed->barcode.ok()
                            ? QStringLiteral("示例送货单的内容“%1”无法用此类型打印：%2")
                                  .arg(printed->text.left(40), printed->barcode.error)
                            : QString());
    // Sized in device pixels so the preview is sharp on high-density screens.
    QPixmap pixmap(lblPreview->size() * devicePixelRatio());
    pixmap.setDevicePixelRatio(devicePixelRatio());
    pixmap.fill(Qt::white);
    QRectF box = item.rect;
    // An empty rectangle leaves the pixmap white and avoids dividing by a zero width or height.
    if (box.isEmpty()) {
        lblPreview->setPixmap(pixmap);
        return;
    }
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // 8 pixels of margin on each side, and at most double size. A 300 by 150 label leaves 284 by
    // 134, and a 200 by 60 item gets min(1.42, 2.23), a scale of 1.42.
    const QSizeF room = QSizeF(lblPreview->size()) - QSizeF(16, 16);
    const double scale = qMin(2.0, qMin(room.width() / box.width(), room.height() / box.height()));
    // Applied in this order so that the item's centre lands on the label's centre.
    p.translate(lblPreview->width() / 2.0, lblPreview->height() / 2.0);
    p.scale(scale, scale);
    p.translate(-box.center());
    DrawPageItem(p, item);
    p.end();
    lblPreview->setPixmap(pixmap);
}

}  // namespace report::designer

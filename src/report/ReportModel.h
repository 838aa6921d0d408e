#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// A report template as read from an .fr3 file. Positions and sizes are pixels at 96 dpi,
// paper sizes and margins millimetres. Every element keeps the attributes it was read with
// (in their order) and any child element the engine does not know, so that a template read
// and written back keeps what other tools put there.
namespace report {

inline constexpr double kPxPerMm = 96.0 / 25.4;

// Identifies a band or an object for as long as a template is being edited; never written to
// the file. 0 means none.
using ItemId = quint32;

struct XmlAttr {
    QString name;
    QString value;
};

// An element the engine does not interpret, kept verbatim.
struct XmlElement {
    QString tag;
    QList<XmlAttr> attrs;
    QList<XmlElement> children;
    QString text;
};

enum class HAlign { Left, Center, Right, Block };
enum class VAlign { Top, Center, Bottom };
enum class StretchMode { None, ActualHeight, MaxHeight };
enum class ObjectKind { Memo, Picture, Line, Shape, Barcode, Barcode2D };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse };

// Frame sides, as in the file's Frame.Typ bit set.
enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };

struct FontSpec {
    QString name = QStringLiteral("Arial");
    int height = -13;  // negative: character height in pixels
    int style = 0;     // 1 bold, 2 italic, 4 underline, 8 strike-out
    QColor color = Qt::black;
};

enum class FrameStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double };

struct FrameSpec {
    int typ = 0;
    double width = 1;
    QColor color = Qt::black;
    FrameStyle style = FrameStyle::Solid;
};

// How an object's background is filled: the plain colour (ReportObject::fill) or a gradient.
enum class FillKind { Brush, Gradient, Glass };
// Horizontal: start colour at the left, end colour at the right; Vertical: top to bottom; the
// centred, elliptic and rectangular forms run from the start colour at the edges to the end
// colour in the middle.
enum class GradientStyle { Horizontal, Vertical, Elliptic, Rectangle, VertCenter, HorizCenter };

struct GradientSpec {
    QColor start = Qt::white;
    QColor end = Qt::black;
    GradientStyle style = GradientStyle::Horizontal;
};

struct ReportObject {
    ItemId id = 0;
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    FrameSpec frame;
    QColor fill;  // invalid: transparent

    // Memo
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;    // degrees, counter-clockwise
    QString formatKind;  // fkText, fkNumeric, fkDateTime
    QString formatStr;
    StretchMode stretch = StretchMode::None;
    double gapX = 2, gapY = 1;
    QString dataSetName, dataField;
    bool allowExpressions = true;  // false: the text prints as written, brackets and all
    bool allowHtml = false;        // <b> <i> <u> <s> <font color=...> in the text
    bool hideZeros = false;        // a value of zero prints as nothing
    bool autoWidth = false;        // the box is as wide as its text
    bool clipped = true;           // text stays inside its box
    // Pixels between lines as the designer counts them; 2, its default, is the font's own line
    // distance, and other values add or take away the difference.
    double lineSpacing = 2;
    FillKind fillKind = FillKind::Brush;
    GradientSpec gradient;

    // Picture
    QImage picture;
    bool keepAspectRatio = true;
    bool center = true;

    // Line
    bool diagonal = false;

    // Barcode (1D and 2D): the kind of symbol as the file names it (bcCode128, bcCodeQR ...),
    // the value from `expression` when it is set, else from the data field, else from `text`.
    QString barType;
    QString expression;
    double zoom = 1;
    bool showText = true;

    // Shape
    ShapeKind shape = ShapeKind::Rectangle;

    QList<XmlAttr> attrs;
    QList<XmlElement> extraChildren;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    Header,
    MasterData,
    Child,
    Footer,
    PageFooter,
    ReportSummary,
    GroupHeader,    // opens a group of rows whose Condition has one value
    GroupFooter,    // closes the group of the group header it pairs with
    DetailData,     // rows printed under each row of the master data band above
    SubdetailData,  // rows printed under each row of the detail data band above
    ColumnHeader,   // at the top of every column of the page
    ColumnFooter    // at the end of every column of the page
};

// Nesting level of a data band: 1 master, 2 detail, 3 sub-detail; 0 for other bands.
int DataLevel(BandKind kind);

struct Band {
    ItemId id = 0;
    BandKind kind = BandKind::MasterData;
    QString name;
    double top = 0, height = 0;
    bool stretched = false;
    bool startNewPage = false;
    bool visible = true;
    bool reprintOnNewPage = false;
    bool printOnFirstPage = true;
    QString dataSetName;
    QString childName;
    int fixedRows = 0;
    int rowCount = 0;   // a data band without a dataset prints this many times
    QString condition;  // group header: the expression whose value forms the groups
    QString filter;     // data band: rows for which this is false are left out
    // Group header: the group stays on one page; data band: a row stays with its details.
    bool keepTogether = false;
    // Header and group header: never left alone at a page's bottom, it goes over with the
    // first row. Footer and group footer: never alone on a page, the last row goes over with
    // it. A band with child bands: the band and its children stay on one page.
    bool keepHeader = false;
    bool keepFooter = false;
    bool keepChild = false;
    QColor fill;                      // background under the band's objects; invalid: transparent
    bool printIfDetailEmpty = false;  // data band: a row whose details are empty still prints
    // Data band: rows placed side by side in this many columns, ColumnWidth and ColumnGap
    // pixels apart.
    int columns = 0;
    double columnWidth = 0, columnGap = 0;
    QList<ReportObject> objects;

    QList<XmlAttr> attrs;
    QList<XmlElement> extraChildren;
    // For each extra child, how many objects came before it in the file, so that a file
    // written back keeps its order.
    QList<int> extraPositions;
};

struct ReportPage {
    QString name;
    double paperWidth = 210, paperHeight = 297;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    bool landscape = false;
    // Pages in columns: data bands fill column 1 down, then column 2... Widths and the
    // columns' left edges (from the left margin) are millimetres; without positions the
    // columns stand ColumnWidth apart.
    int columns = 0;
    double columnWidth = 0;
    QString columnPositions;  // one number a line
    QList<Band> bands;
    // Objects placed on the page outside any band: printed on every page where they stand.
    QList<ReportObject> objects;
    QList<int> objectPositions;  // bands before each, in the file

    QList<XmlAttr> attrs;
    QList<XmlElement> extraChildren;
    QList<int> extraPositions;  // bands before each extra child
};

struct Template {
    QList<XmlAttr> attrs;  // of the root element, including a script the engine never runs
    QList<ReportPage> pages;
    QList<XmlElement> extraChildren;
    QList<int> extraPositions;  // pages before each extra child; none given: before all pages
    // What the reader noticed and the user should know when printing: another encoding,
    // objects or scripts the engine does not print or run.
    QStringList notices;

    // The first object of that name on any page, or null.
    ReportObject* findObject(const QString& name);
    const Band* findBand(const QString& name) const;
};

// The file's element names, derived from the kind, so that a band or object made in code is
// written with the tag it is read back by.
QString ObjectTag(ObjectKind kind);
QString BandTag(BandKind kind);
bool ObjectKindOfTag(const QString& tag, ObjectKind* kind);
bool BandKindOfTag(const QString& tag, BandKind* kind);

// Gives every band and object without an id, or with one already taken, a fresh id above
// the highest in use.
void AssignIds(Template& tpl);

// Attribute helpers shared by the reader and the writer.
QString AttrValue(const QList<XmlAttr>& attrs, const QString& name, const QString& fallback = {});
bool HasAttr(const QList<XmlAttr>& attrs, const QString& name);
void SetAttr(QList<XmlAttr>& attrs, const QString& name, const QString& value);

}  // namespace report

/*
 * Maps the attribute text of a report file onto the typed fields of objects, bands and pages
 * through three property tables, each entry carrying an attribute name, a display label, a type, a
 * default, optional bounds and value names, and a getter and setter. ReadProperties runs every
 * applicable entry through PropertyFormat::parse and stores the result, so absent attributes yield
 * the default. WriteProperties edits an existing attribute list in place, rewriting only values
 * that differ from what the old text parses to, and adding attributes only when they differ from
 * the default. BoundsProblem scans a whole template's raw attributes and returns the first bounded
 * number out of range, or a bad display format. The tables are built once, on first use.
 */
#include "report/TemplateProperties.h"

#include <QBuffer>
#include <cmath>

#include "report/Expression.h"
#include "report/Fr3Values.h"
#include "report/PictureData.h"

namespace report {

// Parses in the C locale first and retries with the comma as decimal mark only for one comma and
// no dot, so " 13,5 " gives 13.5 while "1,234.5" stays a failure. Empty, unparseable, infinite or
// NaN text returns `fallback`.
double ReadNumber(const QString& text, double fallback) {
    QString t = text.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    // Designers running under many locales write "13,22834646".
    if (!ok && t.count(',') == 1 && !t.contains('.')) v = t.replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

QVariant PropertyFormat::parse(const QString& text) const {
    // A null string means the attribute is absent, so the default applies. readAll passes an empty
    // but non-null string for an attribute present with no value, which goes through the type's
    // own parsing instead (Text gives "", Number gives the default).
    if (text.isNull()) return def;
    switch (type) {
        case PropertyType::Number: {
            const double v = ReadNumber(text, def.toDouble());
            // Clamps only when the entry has a range; e.g. Frame.Width bounded 0…1000 turns "1500"
            // into 1000.
            return low < high ? qBound(low, v, high) : v;
        }
        case PropertyType::Integer:
            // Clamping happens on the double before the int conversion, so the cast always gets a
            // value inside the range; e.g. Rotation "400000" becomes 360000, and Font.Height
            // "-13.7" becomes -13.
            return int(qBound(low, ReadNumber(text, def.toDouble()), high));
        case PropertyType::Bool: {
            const QString t = text.trimmed();
            // "True"/"False" in any case or "1"/"0"; anything else, such as "yes", keeps the
            // default.
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == "1") return true;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == "0")
                return false;
            return def;
        }
        case PropertyType::Text:
            return text;
        case PropertyType::Color:
            return ReadColor(text, def.value<QColor>());
        case PropertyType::Enum: {
            // Names match exactly and case-sensitively, and the stored value is the name's index;
            // e.g. Frame.Style "fsDash" gives 1.
            const qsizetype i = names.indexOf(text.trimmed());
            return i < 0 ? def : QVariant(int(i));
        }
        case PropertyType::Flags: {
            bool ok = false;
            const int v = text.trimmed().toInt(&ok);
            // The mask keeps only the bits that have names; with four frame names it is 15, so
            // "31" gives 15.
            const int mask = (1 << names.size()) - 1;
            if (ok) return v & mask;
            int bits = 0;
            for (int i = 0; i < names.size(); ++i) {
                // Without a plain number, each name found anywhere in the text sets its bit; e.g.
                // "[ftLeft,ftBottom]" gives 1 | 8 = 9.
                if (text.contains(names[i])) bits |= 1 << i;
            }
            return bits;
        }
        case PropertyType::Picture:
            return ReadPicture(text);
    }
    return def;
}

// `previous` is the attribute's current text, used only to keep its decimal mark; e.g. 13.5 with
// previous "13,22834646" is written "13,5".
QString PropertyFormat::format(const QVariant& value, const QString& previous) const {
    switch (type) {
        case PropertyType::Number: {
            // Up to twelve significant digits, with no trailing zeros.
            QString t = QString::number(value.toDouble(), 'g', 12);
            if (previous.contains(',') && !previous.contains('.')) t.replace('.', ',');
            return t;
        }
        case PropertyType::Integer:
        case PropertyType::Flags:
            // Flags are written as their number, not as a list of names; parse reads both forms
            // back.
            return QString::number(value.toInt());
        case PropertyType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case PropertyType::Text:
            return value.toString();
        case PropertyType::Color:
            return WriteColor(value.value<QColor>());
        case PropertyType::Enum:
            // An index outside the names falls back to the default's name, and to an empty string
            // when that too is missing.
            return names.value(value.toInt(), names.value(def.toInt()));
        case PropertyType::Picture:
            return WritePicture(value.value<QImage>());
    }
    return {};
}

namespace {

// Fills the fields every entry needs; bounds, value names, aliases and object kinds are added by
// the wrappers below, which take the entry by value and return the changed copy.
template <typename T>
Property<T> make(const char* attr, const char* label, PropertyType type, QVariant def,
                 std::function<QVariant(const T&)> get,
                 std::function<void(T&, const QVariant&)> set,
                 PropertyUnit unit = PropertyUnit::None) {
    Property<T> p;
    p.attr = QLatin1String(attr);
    p.label = QString::fromUtf8(label);
    p.type = type;
    p.def = std::move(def);
    p.unit = unit;
    p.get = std::move(get);
    p.set = std::move(set);
    return p;
}

// Other attribute names for the same value, used by attrNameIn when `attr` itself is absent; Color
// also reads and updates Fill.BackColor.
template <typename T>
Property<T> alias(Property<T> p, QStringList aliases) {
    p.aliases = std::move(aliases);
    return p;
}

// The range that parse clamps to and that outOfBounds reports against.
template <typename T>
Property<T> bounded(Property<T> p, double low, double high) {
    p.low = low;
    p.high = high;
    return p;
}

// `names` are the spellings in the file, their index being the stored int; `labels` run parallel
// for display.
template <typename T>
Property<T> named(Property<T> p, QStringList names, QStringList labels = {}) {
    p.names = std::move(names);
    p.labels = std::move(labels);
    return p;
}

ObjectProperty only(ObjectProperty p, std::initializer_list<ObjectKind> kinds) {
    // Starts from an empty mask, so only the listed kinds get their bit, one bit per ObjectKind
    // value.
    p.kinds = 0;
    for (ObjectKind k : kinds) p.kinds |= 1u << unsigned(k);
    return p;
}

constexpr double kFontLimit = 400;  // pixels either way
// Ten metres in pixels: beyond any paper; larger positions only exhaust memory or overflow.
constexpr double kPositionLimit = 40000;
constexpr double kFrameLimit = 1000;
constexpr double kGapLimit = 1000;
constexpr double kRotationLimit = 360000;
constexpr double kFixedRowsLimit = 1000;  // beyond any paper; more would only fill memory
constexpr double kColumnLimit = 100;
// Bounds the page's ColumnWidth, which is in millimetres.
constexpr double kLargestPaperMm = 10000;

using O = ReportObject;
using T = PropertyType;
using U = PropertyUnit;

// Members reached through a pointer, for the many plain properties.
template <typename S, typename M>
auto getter(M S::*m) {
    // The variant holds the member's own type; the setter converts back with value<M>(), so a
    // parsed double reaches a double member unchanged.
    return std::function<QVariant(const S&)>([m](const S& s) { return QVariant::fromValue(s.*m); });
}
template <typename S, typename M>
auto setter(M S::*m) {
    return std::function<void(S&, const QVariant&)>(
        [m](S& s, const QVariant& v) { s.*m = v.value<M>(); });
}
template <typename S, typename E>
auto enumGetter(E S::*m) {
    // Enums travel as int so that Enum parsing (an index) and formatting (index to name) line up
    // with the field.
    return std::function<QVariant(const S&)>([m](const S& s) { return int(s.*m); });
}
template <typename S, typename E>
auto enumSetter(E S::*m) {
    return std::function<void(S&, const QVariant&)>(
        [m](S& s, const QVariant& v) { s.*m = E(v.toInt()); });
}

// Each macro expands to the getter and setter pair that fills the last two function parameters of
// make; NESTED and NESTED_ENUM reach a member of a member, e.g. frame.style.
#define MEMBER(S, m) getter(&S::m), setter(&S::m)
#define ENUM_MEMBER(S, m) enumGetter(&S::m), enumSetter(&S::m)
#define NESTED_ENUM(S, a, b)                                                  \
    std::function<QVariant(const S&)>([](const S& s) { return int(s.a.b); }), \
        std::function<void(S&, const QVariant&)>(                             \
            [](S& s, const QVariant& v) { s.a.b = decltype(s.a.b)(v.toInt()); })
#define NESTED(S, a, b)                                                                       \
    std::function<QVariant(const S&)>([](const S& s) { return QVariant::fromValue(s.a.b); }), \
        std::function<void(S&, const QVariant&)>(                                             \
            [](S& s, const QVariant& v) { s.a.b = v.value<decltype(s.a.b)>(); })

// Entry order is the order in which readAll sets fields and in which writeAll appends new
// attributes. Two entries share "BarType", each limited to one barcode kind with its own default;
// findIn returns the first, so a lookup by name alone gives the Barcode entry.
QList<ObjectProperty> makeObjectProperties() {
    const auto memo = {ObjectKind::Memo};
    const auto withText = {ObjectKind::Memo, ObjectKind::Barcode, ObjectKind::Barcode2D};
    const auto barcodes = {ObjectKind::Barcode, ObjectKind::Barcode2D};
    const auto filled = {ObjectKind::Memo, ObjectKind::Picture, ObjectKind::Shape,
                         ObjectKind::Barcode, ObjectKind::Barcode2D};
    return {
        make<O>("Name", "名称", T::Text, QString(), MEMBER(O, name)),
        bounded(make<O>("Left", "左", T::Number, 0.0, MEMBER(O, left), U::Pixel), -kPositionLimit,
                kPositionLimit),
        bounded(make<O>("Top", "上", T::Number, 0.0, MEMBER(O, top), U::Pixel), -kPositionLimit,
                kPositionLimit),
        bounded(make<O>("Width", "宽度", T::Number, 0.0, MEMBER(O, width), U::Pixel),
                -kPositionLimit, kPositionLimit),
        bounded(make<O>("Height", "高度", T::Number, 0.0, MEMBER(O, height), U::Pixel),
                -kPositionLimit, kPositionLimit),
        make<O>("Visible", "可见", T::Bool, true, MEMBER(O, visible)),
        named(make<O>("Frame.Typ", "边框", T::Flags, 0, NESTED(O, frame, typ)),
              {"ftLeft", "ftRight", "ftTop", "ftBottom"}, {"左", "右", "上", "下"}),
        bounded(
            make<O>("Frame.Width", "边框宽度", T::Number, 1.0, NESTED(O, frame, width), U::Pixel),
            0, kFrameLimit),
        make<O>("Frame.Color", "边框颜色", T::Color, QColor(Qt::black), NESTED(O, frame, color)),
        named(make<O>("Frame.Style", "边框线型", T::Enum, 0, NESTED_ENUM(O, frame, style)),
              {"fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble"},
              {"实线", "虚线", "点线", "点划线", "双点划线", "双线"}),
        alias(make<O>("Color", "填充颜色", T::Color, QColor(), MEMBER(O, fill)),
              {QStringLiteral("Fill.BackColor")}),
        only(named(make<O>("FillType", "填充方式", T::Enum, 0, ENUM_MEMBER(O, fillKind)),
                   {"ftBrush", "ftGradient", "ftGlass"}, {"纯色", "渐变", "玻璃"}),
             filled),
        only(make<O>("Fill.StartColor", "渐变起始颜色", T::Color, QColor(Qt::white),
                     NESTED(O, gradient, start)),
             filled),
        only(make<O>("Fill.EndColor", "渐变结束颜色", T::Color, QColor(Qt::black),
                     NESTED(O, gradient, end)),
             filled),
        only(named(make<O>("Fill.GradientStyle", "渐变方式", T::Enum, 0,
                           NESTED_ENUM(O, gradient, style)),
                   {"gsHorizontal", "gsVertical", "gsElliptic", "gsRectangle", "gsVertCenter",
                    "gsHorizCenter"},
                   {"水平", "垂直", "椭圆", "矩形", "垂直居中", "水平居中"}),
             filled),
        only(make<O>("Text", "文本", T::Text, QString(), MEMBER(O, text)), withText),
        only(make<O>("Font.Name", "字体", T::Text, QStringLiteral("Arial"), NESTED(O, font, name)),
             withText),
        only(bounded(
                 make<O>("Font.Height", "字高", T::Integer, -13, NESTED(O, font, height), U::Pixel),
                 -kFontLimit, kFontLimit),
             withText),
        only(named(make<O>("Font.Style", "字形", T::Flags, 0, NESTED(O, font, style)),
                   {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
                   {"粗体", "斜体", "下划线", "删除线"}),
             withText),
        only(make<O>("Font.Color", "文字颜色", T::Color, QColor(Qt::black), NESTED(O, font, color)),
             withText),
        only(named(make<O>("HAlign", "水平对齐", T::Enum, 0, ENUM_MEMBER(O, hAlign)),
                   {"haLeft", "haCenter", "haRight", "haBlock"}, {"左", "居中", "右", "两端"}),
             memo),
        only(named(make<O>("VAlign", "垂直对齐", T::Enum, 0, ENUM_MEMBER(O, vAlign)),
                   {"vaTop", "vaCenter", "vaBottom"}, {"上", "居中", "下"}),
             memo),
        only(make<O>("WordWrap", "自动换行", T::Bool, true, MEMBER(O, wordWrap)), memo),
        only(bounded(make<O>("Rotation", "旋转", T::Integer, 0, MEMBER(O, rotation), U::Degree),
                     -kRotationLimit, kRotationLimit),
             withText),
        only(make<O>("DisplayFormat.Kind", "显示格式类型", T::Text, QString(),
                     MEMBER(O, formatKind)),
             memo),
        only(make<O>("DisplayFormat.FormatStr", "显示格式", T::Text, QString(),
                     MEMBER(O, formatStr)),
             memo),
        only(named(make<O>("StretchMode", "拉伸", T::Enum, 0, ENUM_MEMBER(O, stretch)),
                   {"smDontStretch", "smActualHeight", "smMaxHeight"},
                   {"不拉伸", "按内容", "按最高"}),
             memo),
        only(bounded(make<O>("GapX", "水平边距", T::Number, 2.0, MEMBER(O, gapX), U::Pixel),
                     -kGapLimit, kGapLimit),
             memo),
        only(bounded(make<O>("GapY", "垂直边距", T::Number, 1.0, MEMBER(O, gapY), U::Pixel),
                     -kGapLimit, kGapLimit),
             memo),
        only(make<O>("DataSetName", "数据集", T::Text, QString(), MEMBER(O, dataSetName)),
             withText),
        only(make<O>("DataField", "数据字段", T::Text, QString(), MEMBER(O, dataField)), withText),
        only(make<O>("AllowExpressions", "计算表达式", T::Bool, true, MEMBER(O, allowExpressions)),
             memo),
        only(make<O>("AllowHTMLTags", "HTML 标记", T::Bool, false, MEMBER(O, allowHtml)), memo),
        only(make<O>("HideZeros", "不显示零", T::Bool, false, MEMBER(O, hideZeros)), memo),
        only(make<O>("AutoWidth", "自动宽度", T::Bool, false, MEMBER(O, autoWidth)), memo),
        only(make<O>("Clipped", "裁剪", T::Bool, true, MEMBER(O, clipped)), memo),
        only(bounded(
                 make<O>("LineSpacing", "行距", T::Number, 2.0, MEMBER(O, lineSpacing), U::Pixel),
                 -kGapLimit, kGapLimit),
             memo),
        only(
            make<O>("BarType", "条码类型", T::Text, QStringLiteral("bcCode39"), MEMBER(O, barType)),
            {ObjectKind::Barcode}),
        only(
            make<O>("BarType", "条码类型", T::Text, QStringLiteral("bcCodeQR"), MEMBER(O, barType)),
            {ObjectKind::Barcode2D}),
        only(make<O>("Expression", "表达式", T::Text, QString(), MEMBER(O, expression)), barcodes),
        only(bounded(make<O>("Zoom", "缩放", T::Number, 1.0, MEMBER(O, zoom)), 0.01, 100),
             barcodes),
        only(make<O>("ShowText", "显示文字", T::Bool, true, MEMBER(O, showText)), barcodes),
        only(make<O>("Picture.PropData", "图片", T::Picture, QImage(), MEMBER(O, picture)),
             {ObjectKind::Picture}),
        only(make<O>("KeepAspectRatio", "保持比例", T::Bool, true, MEMBER(O, keepAspectRatio)),
             {ObjectKind::Picture}),
        only(make<O>("Center", "居中", T::Bool, true, MEMBER(O, center)), {ObjectKind::Picture}),
        only(make<O>("Diagonal", "斜线", T::Bool, false, MEMBER(O, diagonal)), {ObjectKind::Line}),
        only(named(make<O>("Shape", "形状", T::Enum, 0, ENUM_MEMBER(O, shape)),
                   {"skRectangle", "skRoundRectangle", "skEllipse"}, {"矩形", "圆角矩形", "椭圆"}),
             {ObjectKind::Shape}),
    };
}

// Band entries apply to every band; there is no per-kind filter as for objects.
QList<BandProperty> makeBandProperties() {
    using B = Band;
    return {
        make<B>("Name", "名称", T::Text, QString(), MEMBER(B, name)),
        bounded(make<B>("Top", "上", T::Number, 0.0, MEMBER(B, top), U::Pixel), -kPositionLimit,
                kPositionLimit),
        bounded(make<B>("Height", "高度", T::Number, 0.0, MEMBER(B, height), U::Pixel), 0,
                kPositionLimit),
        make<B>("Stretched", "可拉伸", T::Bool, false, MEMBER(B, stretched)),
        make<B>("StartNewPage", "新页开始", T::Bool, false, MEMBER(B, startNewPage)),
        make<B>("Visible", "可见", T::Bool, true, MEMBER(B, visible)),
        make<B>("ReprintOnNewPage", "每页重复", T::Bool, false, MEMBER(B, reprintOnNewPage)),
        make<B>("PrintOnFirstPage", "首页打印", T::Bool, true, MEMBER(B, printOnFirstPage)),
        make<B>("DataSetName", "数据集", T::Text, QString(), MEMBER(B, dataSetName)),
        make<B>("Child", "子区", T::Text, QString(), MEMBER(B, childName)),
        bounded(make<B>("FixedRows", "每页固定行数", T::Integer, 0, MEMBER(B, fixedRows)), 0,
                kFixedRowsLimit),
        bounded(make<B>("RowCount", "行数", T::Integer, 0, MEMBER(B, rowCount)), 0,
                kFixedRowsLimit),
        make<B>("Condition", "分组条件", T::Text, QString(), MEMBER(B, condition)),
        make<B>("Filter", "筛选条件", T::Text, QString(), MEMBER(B, filter)),
        make<B>("KeepTogether", "保持在一页", T::Bool, false, MEMBER(B, keepTogether)),
        make<B>("KeepHeader", "表头与首行同页", T::Bool, false, MEMBER(B, keepHeader)),
        make<B>("KeepFooter", "表尾与末行同页", T::Bool, false, MEMBER(B, keepFooter)),
        make<B>("KeepChild", "与子区同页", T::Bool, false, MEMBER(B, keepChild)),
        alias(make<B>("Color", "填充颜色", T::Color, QColor(), MEMBER(B, fill)),
              {QStringLiteral("Fill.BackColor")}),
        make<B>("PrintIfDetailEmpty", "明细为空时打印", T::Bool, false,
                MEMBER(B, printIfDetailEmpty)),
        bounded(make<B>("Columns", "栏数", T::Integer, 0, MEMBER(B, columns)), 0, kColumnLimit),
        bounded(make<B>("ColumnWidth", "栏宽", T::Number, 0.0, MEMBER(B, columnWidth), U::Pixel), 0,
                kPositionLimit),
        bounded(make<B>("ColumnGap", "栏间距", T::Number, 0.0, MEMBER(B, columnGap), U::Pixel), 0,
                kPositionLimit),
    };
}

QList<PageProperty> makePageProperties() {
    using P = ReportPage;
    // The page stores a bool; Orientation index 1 (poLandscape) sets it and any other index means
    // portrait.
    const auto landscapeGet =
        std::function<QVariant(const P&)>([](const P& p) { return int(p.landscape); });
    const auto landscapeSet = std::function<void(P&, const QVariant&)>(
        [](P& p, const QVariant& v) { p.landscape = v.toInt() == 1; });
    return {
        make<P>("Name", "名称", T::Text, QString(), MEMBER(P, name)),
        make<P>("PaperWidth", "纸张宽度", T::Number, 210.0, MEMBER(P, paperWidth), U::Millimetre),
        make<P>("PaperHeight", "纸张高度", T::Number, 297.0, MEMBER(P, paperHeight), U::Millimetre),
        make<P>("LeftMargin", "左边距", T::Number, 10.0, MEMBER(P, leftMargin), U::Millimetre),
        make<P>("RightMargin", "右边距", T::Number, 10.0, MEMBER(P, rightMargin), U::Millimetre),
        make<P>("TopMargin", "上边距", T::Number, 10.0, MEMBER(P, topMargin), U::Millimetre),
        make<P>("BottomMargin", "下边距", T::Number, 10.0, MEMBER(P, bottomMargin), U::Millimetre),
        named(make<P>("Orientation", "方向", T::Enum, 0, landscapeGet, landscapeSet),
              {"poPortrait", "poLandscape"}, {"纵向", "横向"}),
        bounded(make<P>("Columns", "栏数", T::Integer, 0, MEMBER(P, columns)), 0, kColumnLimit),
        bounded(
            make<P>("ColumnWidth", "栏宽", T::Number, 0.0, MEMBER(P, columnWidth), U::Millimetre),
            0, kLargestPaperMm),
        make<P>("ColumnPositions.Text", "各栏位置", T::Text, QString(), MEMBER(P, columnPositions)),
    };
}

// The name the property has in these attributes: its own, or the first alias present.
QString attrNameIn(const QList<XmlAttr>& attrs, const PropertyFormat& p) {
    // Prefers the entry's own name, then the first alias present; with neither present the own
    // name is returned, so a new attribute is added under it. E.g. attributes holding only
    // Fill.BackColor make Color read and write Fill.BackColor.
    if (p.aliases.isEmpty() || HasAttr(attrs, p.attr)) return p.attr;
    for (const QString& alias : p.aliases) {
        if (HasAttr(attrs, alias)) return alias;
    }
    return p.attr;
}

template <typename S, typename Filter>
void readAll(S& target, const QList<XmlAttr>& attrs, const QList<Property<S>>& table,
             Filter applies) {
    // Every applicable entry is set, present or not, so the target's earlier value for an absent
    // attribute is replaced by the default. With duplicate attributes the first one wins.
    for (const Property<S>& p : table) {
        if (!applies(p)) continue;
        QString text;  // null when absent
        const QString name = attrNameIn(attrs, p);
        for (const XmlAttr& a : attrs) {
            if (a.name == name) {
                // Maps a present but empty attribute to a non-null empty string so parse can tell
                // it from an absent one.
                text = a.value.isNull() ? QLatin1String("") : a.value;
                break;
            }
        }
        p.set(target, p.parse(text));
    }
}

template <typename S, typename Filter>
void writeAll(const S& source, QList<XmlAttr>& attrs, const QList<Property<S>>& table,
              Filter applies) {
    // Works on the existing list, so unknown attributes and the order of known ones survive a
    // write.
    for (const Property<S>& p : table) {
        if (!applies(p)) continue;
        const QVariant value = p.get(source);
        if (const QString name = attrNameIn(attrs, p); HasAttr(attrs, name)) {
            const QString old = AttrValue(attrs, name);
            // A value equal to what the old text parses to leaves the text untouched, so
            // "13,22834646" or "[ftLeft]" keep their spelling when unchanged.
            if (p.parse(old) == value) continue;
            if (p.type == T::Picture && value.value<QImage>().isNull()) {
                // An empty picture drops the attribute rather than writing an empty value.
                attrs.removeIf([&](const XmlAttr& x) { return x.name == name; });
            } else {
                SetAttr(attrs, name, p.format(value, old));
            }
        } else if (value != p.def) {
            attrs.append({p.attr, p.format(value)});
        }
    }
}

template <typename S>
const Property<S>* findIn(const QList<Property<S>>& table, const QString& attr) {
    // Linear search on the own name only; aliases are not matched.
    for (const Property<S>& p : table) {
        if (p.attr == attr) return &p;
    }
    return nullptr;
}

// The first bounded attribute whose number lies outside its bounds, described.
template <typename S>
QString outOfBounds(const QList<XmlAttr>& attrs, const QList<Property<S>>& table) {
    // Checks the raw text as it stands in the file, before parse would clamp it, and only under
    // the own name. Entries without a range are skipped. Unreadable text is measured as the
    // default.
    for (const Property<S>& p : table) {
        if (!(p.low < p.high) || !HasAttr(attrs, p.attr)) continue;
        const QString text = AttrValue(attrs, p.attr);
        const double v = ReadNumber(text, p.def.toDouble());
        if (!p.inBounds(v)) {
            // The text is cut to 40 characters so a huge value cannot swamp the message.
            return QStringLiteral("%1（%2）的值 %3 超出范围 %4 … %5")
                .arg(p.label, p.attr, text.left(40))
                .arg(p.low)
                .arg(p.high);
        }
    }
    return {};
}

QString refusal(const QString& what, const QString& name, const QString& problem) {
    // Builds the sentence naming what kind of item failed, its name and the problem.
    return QStringLiteral("%1“%2”的%3。").arg(what, name, problem);
}

QString objectsProblem(const QList<ReportObject>& objects) {
    // Every bounded object entry is checked whatever the object's kind, bounds before the display
    // format; the first failing object ends the scan.
    for (const ReportObject& o : objects) {
        if (QString p = outOfBounds(o.attrs, ObjectProperties()); !p.isEmpty())
            return refusal(QStringLiteral("对象"), o.name, p);
        if (QString p = FormatProblem(o.formatStr); !p.isEmpty())
            return refusal(QStringLiteral("对象"), o.name, p);
    }
    return {};
}

}  // namespace

QString BoundsProblem(const Template& tpl) {
    // Order: page attributes, then each band's attributes and objects, then the page's own
    // objects; returns at the first problem, and an empty string when none is found.
    for (const ReportPage& page : tpl.pages) {
        if (QString p = outOfBounds(page.attrs, PageProperties()); !p.isEmpty())
            return refusal(QStringLiteral("页面"), page.name, p);
        for (const Band& band : page.bands) {
            if (QString p = outOfBounds(band.attrs, BandProperties()); !p.isEmpty())
                return refusal(QStringLiteral("区域"), band.name, p);
            if (QString p = objectsProblem(band.objects); !p.isEmpty()) return p;
        }
        if (QString p = objectsProblem(page.objects); !p.isEmpty()) return p;
    }
    return {};
}

const QList<ObjectProperty>& ObjectProperties() {
    // Built on the first call; C++ makes that one-time initialisation thread-safe. The table is
    // never changed afterwards, so pointers from the Find functions stay valid.
    static const QList<ObjectProperty> table = makeObjectProperties();
    return table;
}

const QList<BandProperty>& BandProperties() {
    static const QList<BandProperty> table = makeBandProperties();
    return table;
}

const QList<PageProperty>& PageProperties() {
    static const QList<PageProperty> table = makePageProperties();
    return table;
}

const ObjectProperty* FindObjectProperty(const QString& attr) {
    return findIn(ObjectProperties(), attr);
}
const BandProperty* FindBandProperty(const QString& attr) { return findIn(BandProperties(), attr); }
const PageProperty* FindPageProperty(const QString& attr) { return findIn(PageProperties(), attr); }

void ReadProperties(ReportObject& target, const QList<XmlAttr>& attrs) {
    // Only entries for the target's kind are read, so `kind` must be set before the call; the
    // other kinds' fields are left as they are.
    readAll(target, attrs, ObjectProperties(),
            [&](const ObjectProperty& p) { return p.appliesTo(target.kind); });
}
void ReadProperties(Band& target, const QList<XmlAttr>& attrs) {
    readAll(target, attrs, BandProperties(), [](const BandProperty&) { return true; });
}
void ReadProperties(ReportPage& target, const QList<XmlAttr>& attrs) {
    readAll(target, attrs, PageProperties(), [](const PageProperty&) { return true; });
}

void WriteProperties(const ReportObject& source, QList<XmlAttr>& attrs) {
    // `attrs` should hold the object's attributes as last read, so unchanged values keep their
    // original text and other attributes stay.
    writeAll(source, attrs, ObjectProperties(),
             [&](const ObjectProperty& p) { return p.appliesTo(source.kind); });
}
void WriteProperties(const Band& source, QList<XmlAttr>& attrs) {
    writeAll(source, attrs, BandProperties(), [](const BandProperty&) { return true; });
}
void WriteProperties(const ReportPage& source, QList<XmlAttr>& attrs) {
    writeAll(source, attrs, PageProperties(), [](const PageProperty&) { return true; });
}

}  // namespace report

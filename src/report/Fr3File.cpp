#include "report/Fr3File.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace report {

ReportObject* Template::findObject(const QString& name) {
    for (ReportPage& page : pages) {
        for (Band& band : page.bands) {
            for (ReportObject& object : band.objects) {
                if (object.name.compare(name, Qt::CaseInsensitive) == 0) return &object;
            }
        }
    }
    return nullptr;
}

const Band* Template::findBand(const QString& name) const {
    for (const ReportPage& page : pages) {
        for (const Band& band : page.bands) {
            if (band.name.compare(name, Qt::CaseInsensitive) == 0) return &band;
        }
    }
    return nullptr;
}

QString AttrValue(const QList<XmlAttr>& attrs, const QString& name, const QString& fallback) {
    for (const XmlAttr& a : attrs) {
        if (a.name == name) return a.value;
    }
    return fallback;
}

bool HasAttr(const QList<XmlAttr>& attrs, const QString& name) {
    for (const XmlAttr& a : attrs) {
        if (a.name == name) return true;
    }
    return false;
}

void SetAttr(QList<XmlAttr>& attrs, const QString& name, const QString& value) {
    for (XmlAttr& a : attrs) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    attrs.append({name, value});
}

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
constexpr int kColorNone = 0x1FFFFFFF;

// ---- value conversions -------------------------------------------------------------

double toNum(const QString& text, double fallback) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

bool toBool(const QString& text, bool fallback) {
    const QString t = text.trimmed();
    if (t.compare(kTrue, Qt::CaseInsensitive) == 0 || t == "1") return true;
    if (t.compare(kFalse, Qt::CaseInsensitive) == 0 || t == "0") return false;
    return fallback;
}

// Colours are stored as the integer of a Windows colour: 0x00BBGGRR.
QColor toColor(const QString& text, const QColor& fallback) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) return fallback;
    if (v == kColorNone) return QColor();
    if (v < 0 || v > 0xFFFFFF) return fallback;  // system colours
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QString fromColor(const QColor& c) {
    if (!c.isValid()) return QString::number(kColorNone);
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

int toFrameTyp(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) return v & 15;
    int typ = 0;
    if (text.contains("ftLeft")) typ |= FrameLeft;
    if (text.contains("ftRight")) typ |= FrameRight;
    if (text.contains("ftTop")) typ |= FrameTop;
    if (text.contains("ftBottom")) typ |= FrameBottom;
    return typ;
}

int toFontStyle(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) return v & 15;
    int style = 0;
    if (text.contains("fsBold")) style |= 1;
    if (text.contains("fsItalic")) style |= 2;
    if (text.contains("fsUnderline")) style |= 4;
    if (text.contains("fsStrikeOut")) style |= 8;
    return style;
}

HAlign toHAlign(const QString& t) {
    if (t == "haCenter") return HAlign::Center;
    if (t == "haRight") return HAlign::Right;
    if (t == "haBlock") return HAlign::Block;
    return HAlign::Left;
}
QString fromHAlign(HAlign a) {
    switch (a) {
        case HAlign::Center:
            return "haCenter";
        case HAlign::Right:
            return "haRight";
        case HAlign::Block:
            return "haBlock";
        default:
            return "haLeft";
    }
}
VAlign toVAlign(const QString& t) {
    if (t == "vaCenter") return VAlign::Center;
    if (t == "vaBottom") return VAlign::Bottom;
    return VAlign::Top;
}
QString fromVAlign(VAlign a) {
    switch (a) {
        case VAlign::Center:
            return "vaCenter";
        case VAlign::Bottom:
            return "vaBottom";
        default:
            return "vaTop";
    }
}
StretchMode toStretch(const QString& t) {
    if (t == "smActualHeight") return StretchMode::ActualHeight;
    if (t == "smMaxHeight") return StretchMode::MaxHeight;
    return StretchMode::None;
}
QString fromStretch(StretchMode m) {
    switch (m) {
        case StretchMode::ActualHeight:
            return "smActualHeight";
        case StretchMode::MaxHeight:
            return "smMaxHeight";
        default:
            return "smDontStretch";
    }
}
ShapeKind toShape(const QString& t) {
    if (t == "skRoundRectangle") return ShapeKind::RoundRectangle;
    if (t == "skEllipse") return ShapeKind::Ellipse;
    return ShapeKind::Rectangle;
}
QString fromShape(ShapeKind s) {
    switch (s) {
        case ShapeKind::RoundRectangle:
            return "skRoundRectangle";
        case ShapeKind::Ellipse:
            return "skEllipse";
        default:
            return "skRectangle";
    }
}

// Pictures are stored as hexadecimal bytes, optionally after the length-prefixed name of
// the graphic class that wrote them.
QImage toPicture(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty()) return {};
    QImage image;
    if (image.loadFromData(bytes)) return image;
    const int n = static_cast<unsigned char>(bytes.at(0));
    if (n > 0 && n < 64 && bytes.size() > n + 1) {
        const QByteArray rest = bytes.mid(n + 1);
        if (image.loadFromData(rest)) return image;
        if (rest.size() > 4 && image.loadFromData(rest.mid(4))) return image;
    }
    return {};
}

QString fromPicture(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray className = "TPngImage";
    QByteArray data;
    data.append(char(className.size()));
    data.append(className);
    data.append(png);
    return QString::fromLatin1(data.toHex().toUpper());
}

// ---- writing back: a value is written only when it differs from what the file said --

void syncText(QList<XmlAttr>& attrs, const QString& name, const QString& value,
              const QString& def = {}) {
    if (HasAttr(attrs, name)) {
        if (AttrValue(attrs, name) != value) SetAttr(attrs, name, value);
    } else if (value != def) {
        attrs.append({name, value});
    }
}

void syncNum(QList<XmlAttr>& attrs, const QString& name, double value, double def) {
    if (HasAttr(attrs, name)) {
        if (toNum(AttrValue(attrs, name), def) != value) {
            SetAttr(attrs, name, QString::number(value, 'g', 12));
        }
    } else if (value != def) {
        attrs.append({name, QString::number(value, 'g', 12)});
    }
}

void syncBool(QList<XmlAttr>& attrs, const QString& name, bool value, bool def) {
    if (HasAttr(attrs, name)) {
        if (toBool(AttrValue(attrs, name), def) != value)
            SetAttr(attrs, name, value ? kTrue : kFalse);
    } else if (value != def) {
        attrs.append({name, value ? kTrue : kFalse});
    }
}

void syncColor(QList<XmlAttr>& attrs, const QString& name, const QColor& value, const QColor& def) {
    if (HasAttr(attrs, name)) {
        if (toColor(AttrValue(attrs, name), def) != value) SetAttr(attrs, name, fromColor(value));
    } else if (value != def) {
        attrs.append({name, fromColor(value)});
    }
}

// Whole numbers read within bounds. Written back only when the value differs from what the
// file's text reads as, so an out-of-range or odd text survives a save untouched.
int toBoundedInt(const QList<XmlAttr>& attrs, const QString& name, int def, double low,
                 double high) {
    return int(qBound(low, toNum(AttrValue(attrs, name), def), high));
}

void syncBoundedInt(QList<XmlAttr>& attrs, const QString& name, int value, int def, double low,
                    double high) {
    if (HasAttr(attrs, name)) {
        if (toBoundedInt(attrs, name, def, low, high) != value)
            SetAttr(attrs, name, QString::number(value));
    } else if (value != def) {
        attrs.append({name, QString::number(value)});
    }
}

constexpr double kFontLimit = 400;  // pixels either way
constexpr double kRotationLimit = 360000;
constexpr double kFixedRowsLimit = 1000;  // beyond any paper; more would only fill memory

// ---- generic XML tree --------------------------------------------------------------

// Templates are shallow; a file nested deeper than this is not one of ours.
constexpr int kMaxDepth = 64;

XmlElement readElement(QXmlStreamReader& xml, int depth = 0) {
    XmlElement e;
    if (depth > kMaxDepth) {
        xml.raiseError(QStringLiteral("元素嵌套层次过深"));
        return e;
    }
    e.tag = xml.name().toString();
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        e.attrs.append({a.qualifiedName().toString(), a.value().toString()});
    }
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            e.children.append(readElement(xml, depth + 1));
            if (xml.hasError()) break;
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            e.text += xml.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    return e;
}

void writeElement(QXmlStreamWriter& xml, const XmlElement& e) {
    xml.writeStartElement(e.tag);
    for (const XmlAttr& a : e.attrs) xml.writeAttribute(a.name, a.value);
    if (!e.text.isEmpty()) xml.writeCharacters(e.text);
    for (const XmlElement& c : e.children) writeElement(xml, c);
    xml.writeEndElement();
}

// Known children written back with the unknown ones in their places: extra child i goes
// after positions[i] known children (clamped); without a position, at `fallback`.
template <typename Known, typename Write>
QList<XmlElement> interleave(const QList<Known>& known, Write write,
                             const QList<XmlElement>& extras, const QList<int>& positions,
                             int fallback) {
    QList<XmlElement> out;
    const auto placeOf = [&](int e) {
        const int p = e < positions.size() ? positions[e] : fallback;
        return qBound(0, p, int(known.size()));
    };
    int e = 0;
    for (int k = 0; k <= known.size(); ++k) {
        while (e < extras.size() && placeOf(e) <= k) out.append(extras[e++]);
        if (k < known.size()) out.append(write(known[k]));
    }
    while (e < extras.size()) out.append(extras[e++]);
    return out;
}

// ---- interpreting the tree ---------------------------------------------------------

bool objectKindOf(const QString& tag, ObjectKind* kind) {
    if (tag == "TfrxMemoView")
        *kind = ObjectKind::Memo;
    else if (tag == "TfrxPictureView")
        *kind = ObjectKind::Picture;
    else if (tag == "TfrxLineView")
        *kind = ObjectKind::Line;
    else if (tag == "TfrxShapeView")
        *kind = ObjectKind::Shape;
    else
        return false;
    return true;
}

bool bandKindOf(const QString& tag, BandKind* kind) {
    static const QList<QPair<QString, BandKind>> kinds = {
        {"TfrxReportTitle", BandKind::ReportTitle},
        {"TfrxPageHeader", BandKind::PageHeader},
        {"TfrxHeader", BandKind::Header},
        {"TfrxMasterData", BandKind::MasterData},
        {"TfrxChild", BandKind::Child},
        {"TfrxFooter", BandKind::Footer},
        {"TfrxPageFooter", BandKind::PageFooter},
        {"TfrxReportSummary", BandKind::ReportSummary},
    };
    for (const auto& k : kinds) {
        if (k.first == tag) {
            *kind = k.second;
            return true;
        }
    }
    return false;
}

ReportObject readObject(const XmlElement& e, ObjectKind kind) {
    ReportObject o;
    o.kind = kind;
    o.tag = e.tag;
    o.attrs = e.attrs;
    o.extraChildren = e.children;
    const auto& a = e.attrs;
    o.name = AttrValue(a, "Name");
    o.left = toNum(AttrValue(a, "Left"), 0);
    o.top = toNum(AttrValue(a, "Top"), 0);
    o.width = toNum(AttrValue(a, "Width"), 0);
    o.height = toNum(AttrValue(a, "Height"), 0);
    o.visible = toBool(AttrValue(a, "Visible"), true);
    o.frame.typ = toFrameTyp(AttrValue(a, "Frame.Typ"));
    o.frame.width = toNum(AttrValue(a, "Frame.Width"), 1);
    o.frame.color = toColor(AttrValue(a, "Frame.Color"), Qt::black);
    o.fill = toColor(AttrValue(a, "Color"), QColor());
    o.text = AttrValue(a, "Text");
    o.font.name = AttrValue(a, "Font.Name", o.font.name);
    o.font.height = toBoundedInt(a, "Font.Height", o.font.height, -kFontLimit, kFontLimit);
    o.font.style = toFontStyle(AttrValue(a, "Font.Style"));
    o.font.color = toColor(AttrValue(a, "Font.Color"), Qt::black);
    o.hAlign = toHAlign(AttrValue(a, "HAlign"));
    o.vAlign = toVAlign(AttrValue(a, "VAlign"));
    o.wordWrap = toBool(AttrValue(a, "WordWrap"), true);
    o.rotation = toBoundedInt(a, "Rotation", 0, -kRotationLimit, kRotationLimit);
    o.formatKind = AttrValue(a, "DisplayFormat.Kind");
    o.formatStr = AttrValue(a, "DisplayFormat.FormatStr");
    o.stretch = toStretch(AttrValue(a, "StretchMode"));
    o.gapX = toNum(AttrValue(a, "GapX"), 2);
    o.gapY = toNum(AttrValue(a, "GapY"), 1);
    o.dataSetName = AttrValue(a, "DataSetName");
    o.dataField = AttrValue(a, "DataField");
    o.picture = toPicture(AttrValue(a, "Picture.PropData"));
    o.keepAspectRatio = toBool(AttrValue(a, "KeepAspectRatio"), true);
    o.center = toBool(AttrValue(a, "Center"), true);
    o.diagonal = toBool(AttrValue(a, "Diagonal"), false);
    o.shape = toShape(AttrValue(a, "Shape"));
    return o;
}

XmlElement writeObject(const ReportObject& o) {
    XmlElement e;
    e.tag = o.tag;
    e.attrs = o.attrs;
    e.children = o.extraChildren;
    auto& a = e.attrs;
    syncText(a, "Name", o.name);
    syncNum(a, "Left", o.left, 0);
    syncNum(a, "Top", o.top, 0);
    syncNum(a, "Width", o.width, 0);
    syncNum(a, "Height", o.height, 0);
    syncBool(a, "Visible", o.visible, true);
    if (toFrameTyp(AttrValue(a, "Frame.Typ")) != o.frame.typ) {
        SetAttr(a, "Frame.Typ", QString::number(o.frame.typ));
    }
    syncNum(a, "Frame.Width", o.frame.width, 1);
    syncColor(a, "Frame.Color", o.frame.color, Qt::black);
    syncColor(a, "Color", o.fill, QColor());
    if (o.kind == ObjectKind::Memo) {
        syncText(a, "Text", o.text);
        syncText(a, "Font.Name", o.font.name, "Arial");
        syncBoundedInt(a, "Font.Height", o.font.height, -13, -kFontLimit, kFontLimit);
        if (toFontStyle(AttrValue(a, "Font.Style")) != o.font.style) {
            SetAttr(a, "Font.Style", QString::number(o.font.style));
        }
        syncColor(a, "Font.Color", o.font.color, Qt::black);
        if (toHAlign(AttrValue(a, "HAlign")) != o.hAlign)
            SetAttr(a, "HAlign", fromHAlign(o.hAlign));
        if (toVAlign(AttrValue(a, "VAlign")) != o.vAlign)
            SetAttr(a, "VAlign", fromVAlign(o.vAlign));
        syncBool(a, "WordWrap", o.wordWrap, true);
        syncBoundedInt(a, "Rotation", o.rotation, 0, -kRotationLimit, kRotationLimit);
        syncText(a, "DisplayFormat.Kind", o.formatKind);
        syncText(a, "DisplayFormat.FormatStr", o.formatStr);
        if (toStretch(AttrValue(a, "StretchMode")) != o.stretch) {
            SetAttr(a, "StretchMode", fromStretch(o.stretch));
        }
        syncNum(a, "GapX", o.gapX, 2);
        syncNum(a, "GapY", o.gapY, 1);
        syncText(a, "DataSetName", o.dataSetName);
        syncText(a, "DataField", o.dataField);
    } else if (o.kind == ObjectKind::Picture) {
        const QString stored = AttrValue(a, "Picture.PropData");
        if (toPicture(stored) != o.picture) {
            if (o.picture.isNull()) {
                a.removeIf([](const XmlAttr& x) { return x.name == "Picture.PropData"; });
            } else {
                SetAttr(a, "Picture.PropData", fromPicture(o.picture));
            }
        }
        syncBool(a, "KeepAspectRatio", o.keepAspectRatio, true);
        syncBool(a, "Center", o.center, true);
    } else if (o.kind == ObjectKind::Line) {
        syncBool(a, "Diagonal", o.diagonal, false);
    } else if (o.kind == ObjectKind::Shape) {
        if (toShape(AttrValue(a, "Shape")) != o.shape) SetAttr(a, "Shape", fromShape(o.shape));
    }
    return e;
}

Band readBand(const XmlElement& e, BandKind kind) {
    Band b;
    b.kind = kind;
    b.tag = e.tag;
    b.attrs = e.attrs;
    const auto& a = e.attrs;
    b.name = AttrValue(a, "Name");
    b.top = toNum(AttrValue(a, "Top"), 0);
    b.height = toNum(AttrValue(a, "Height"), 0);
    b.stretched = toBool(AttrValue(a, "Stretched"), false);
    b.startNewPage = toBool(AttrValue(a, "StartNewPage"), false);
    b.visible = toBool(AttrValue(a, "Visible"), true);
    b.reprintOnNewPage = toBool(AttrValue(a, "ReprintOnNewPage"), false);
    b.printOnFirstPage = toBool(AttrValue(a, "PrintOnFirstPage"), true);
    b.dataSetName = AttrValue(a, "DataSetName");
    b.childName = AttrValue(a, "Child");
    b.fixedRows = toBoundedInt(a, "FixedRows", 0, 0, kFixedRowsLimit);
    for (const XmlElement& c : e.children) {
        ObjectKind ok;
        if (objectKindOf(c.tag, &ok)) {
            b.objects.append(readObject(c, ok));
        } else {
            b.extraChildren.append(c);
            b.extraPositions.append(int(b.objects.size()));
        }
    }
    return b;
}

XmlElement writeBand(const Band& b) {
    XmlElement e;
    e.tag = b.tag;
    e.attrs = b.attrs;
    auto& a = e.attrs;
    syncText(a, "Name", b.name);
    syncNum(a, "Top", b.top, 0);
    syncNum(a, "Height", b.height, 0);
    syncBool(a, "Stretched", b.stretched, false);
    syncBool(a, "StartNewPage", b.startNewPage, false);
    syncBool(a, "Visible", b.visible, true);
    syncBool(a, "ReprintOnNewPage", b.reprintOnNewPage, false);
    syncBool(a, "PrintOnFirstPage", b.printOnFirstPage, true);
    syncText(a, "DataSetName", b.dataSetName);
    syncText(a, "Child", b.childName);
    syncBoundedInt(a, "FixedRows", b.fixedRows, 0, 0, kFixedRowsLimit);
    e.children = interleave(b.objects, writeObject, b.extraChildren, b.extraPositions,
                            int(b.objects.size()));
    return e;
}

ReportPage readPage(const XmlElement& e) {
    ReportPage p;
    p.attrs = e.attrs;
    const auto& a = e.attrs;
    p.name = AttrValue(a, "Name");
    p.paperWidth = toNum(AttrValue(a, "PaperWidth"), 210);
    p.paperHeight = toNum(AttrValue(a, "PaperHeight"), 297);
    p.leftMargin = toNum(AttrValue(a, "LeftMargin"), 10);
    p.rightMargin = toNum(AttrValue(a, "RightMargin"), 10);
    p.topMargin = toNum(AttrValue(a, "TopMargin"), 10);
    p.bottomMargin = toNum(AttrValue(a, "BottomMargin"), 10);
    p.landscape = AttrValue(a, "Orientation") == "poLandscape";
    for (const XmlElement& c : e.children) {
        BandKind bk;
        if (bandKindOf(c.tag, &bk)) {
            p.bands.append(readBand(c, bk));
        } else {
            p.extraChildren.append(c);
            p.extraPositions.append(int(p.bands.size()));
        }
    }
    return p;
}

XmlElement writePage(const ReportPage& p) {
    XmlElement e;
    e.tag = "TfrxReportPage";
    e.attrs = p.attrs;
    auto& a = e.attrs;
    syncText(a, "Name", p.name);
    syncNum(a, "PaperWidth", p.paperWidth, 210);
    syncNum(a, "PaperHeight", p.paperHeight, 297);
    syncNum(a, "LeftMargin", p.leftMargin, 10);
    syncNum(a, "RightMargin", p.rightMargin, 10);
    syncNum(a, "TopMargin", p.topMargin, 10);
    syncNum(a, "BottomMargin", p.bottomMargin, 10);
    if ((AttrValue(a, "Orientation") == "poLandscape") != p.landscape) {
        SetAttr(a, "Orientation", p.landscape ? "poLandscape" : "poPortrait");
    }
    e.children =
        interleave(p.bands, writeBand, p.extraChildren, p.extraPositions, int(p.bands.size()));
    return e;
}

QString describe(const QString& sourceName) {
    return sourceName.isEmpty() ? QStringLiteral("模板")
                                : QStringLiteral("模板文件“%1”").arg(sourceName);
}

}  // namespace

data::Expected<Template> ParseTemplate(const QByteArray& bytes, const QString& sourceName) {
    using R = data::Expected<Template>;
    QXmlStreamReader xml(bytes);
    XmlElement root;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (haveRoot) break;  // a second root is reported by the reader below
            root = readElement(xml);
            haveRoot = true;
        }
    }
    if (xml.hasError()) {
        return R::failure(QStringLiteral("%1格式错误，无法读取（第 %2 行，第 %3 列：%4）。")
                              .arg(describe(sourceName))
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xml.errorString()));
    }
    if (!haveRoot || root.tag != "TfrxReport") {
        return R::failure(
            QStringLiteral("%1不是报表模板（缺少 TfrxReport 根元素）。").arg(describe(sourceName)));
    }
    Template tpl;
    tpl.attrs = root.attrs;
    for (const XmlElement& c : root.children) {
        if (c.tag == "TfrxReportPage") {
            tpl.pages.append(readPage(c));
        } else {
            tpl.extraChildren.append(c);
            tpl.extraPositions.append(int(tpl.pages.size()));
        }
    }
    return tpl;
}

data::Expected<Template> ReadTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return data::Expected<Template>::failure(
            QStringLiteral("无法打开模板文件“%1”：%2").arg(path, file.errorString()));
    }
    return ParseTemplate(file.readAll(), QFileInfo(path).fileName());
}

QByteArray SerializeTemplate(const Template& tpl) {
    XmlElement root;
    root.tag = "TfrxReport";
    root.attrs = tpl.attrs;
    // Data pages and similar come before the report pages in files we know.
    root.children = interleave(tpl.pages, writePage, tpl.extraChildren, tpl.extraPositions, 0);

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    writeElement(xml, root);
    xml.writeEndDocument();
    return out;
}

data::Expected<bool> WriteTemplate(const Template& tpl, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeTemplate(tpl)) < 0 ||
        !file.commit()) {
        return data::Expected<bool>::failure(
            QStringLiteral("无法保存模板文件“%1”：%2").arg(path, file.errorString()));
    }
    return true;
}

}  // namespace report

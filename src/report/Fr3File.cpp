/*
 * Builds a generic element tree from template XML, then sorts its children into the pages, bands
 * and objects of the report model. Every child it does not know is kept together with its
 * position, so SerializeTemplate can put it back in place. Reading also collects user notices for
 * whatever the engine will not print or reads differently. ParseTemplate runs decoding, tree
 * building, the root checks, page reading, the script notice, BoundsProblem and AssignIds in that
 * order. The write side mirrors the read side, with writePage, writeBand and writeObject feeding
 * interleave.
 */
#include "report/Fr3File.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include "report/Barcode.h"
#include "report/FixedRowsScript.h"
#include "report/Fr3Encoding.h"
#include "report/PictureData.h"
#include "report/TemplateProperties.h"

namespace report {

namespace {

// ---- generic XML tree --------------------------------------------------------------

// Templates are shallow; a file nested deeper than this is not one of ours.
constexpr int kMaxDepth = 64;

// Called with the reader on a StartElement; it reads up to the matching EndElement. Past kMaxDepth
// it raises a custom error and returns an empty element, and each level stops at the error, so the
// whole read unwinds.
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
            // Whitespace-only text is dropped, so indentation between children is not kept; other
            // character runs are joined.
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
    // The slot of extra e is its recorded position, or fallback when positions is shorter, clamped
    // into 0..known.size().
    const auto placeOf = [&](int e) {
        const int p = e < positions.size() ? positions[e] : fallback;
        return qBound(0, p, int(known.size()));
    };
    int e = 0;
    // The loop runs one step past the end so that extras placed after the last known child come
    // out. Example: three known children with extras at positions 0 and 2 give x0, k0, k1, x1, k2.
    for (int k = 0; k <= known.size(); ++k) {
        while (e < extras.size() && placeOf(e) <= k) out.append(extras[e++]);
        if (k < known.size()) out.append(write(known[k]));
    }
    while (e < extras.size()) out.append(extras[e++]);
    return out;
}

// ---- interpreting the tree ---------------------------------------------------------

// What of an object's own properties the engine prints differently, said in the user's words.
void noticeObject(const ReportObject& o, QStringList& notices) {
    // Unnamed objects are called by their tag in notices.
    const QString name = o.name.isEmpty() ? ObjectTag(o.kind) : o.name;
    if (o.kind == ObjectKind::Picture) {
        const QString data = AttrValue(o.attrs, "Picture.PropData");
        const DecodedPicture picture = DecodePicture(data);
        // Only data that is present but gives no image is reported; an empty picture is not a
        // fault.
        if (!picture.empty && picture.image.isNull()) {
            notices << QStringLiteral("图片对象 %1 的图片（%2）无法显示，未打印")
                           .arg(name, picture.className.isEmpty() ? QStringLiteral("未知格式")
                                                                  : picture.className);
        }
    }
    if ((o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Barcode2D) &&
        !BarcodeTypeKnown(o.barType)) {
        notices << QStringLiteral("条码对象 %1 的类型 %2 不支持，未打印").arg(name, o.barType);
    }
    if (o.fillKind == FillKind::Glass) {
        notices << QStringLiteral("对象 %1 的玻璃效果填充未打印").arg(name);
    }
}

ReportObject readObject(const XmlElement& e, ObjectKind kind, QStringList& notices) {
    ReportObject o;
    o.kind = kind;
    o.attrs = e.attrs;
    // All attributes and children stay on the object. ReadProperties reads the known ones, and
    // writeObject starts again from these before WriteProperties applies the edited values.
    o.extraChildren = e.children;
    ReadProperties(o, e.attrs);
    noticeObject(o, notices);
    return o;
}

XmlElement writeObject(const ReportObject& o) {
    XmlElement e;
    e.tag = ObjectTag(o.kind);
    e.attrs = o.attrs;
    e.children = o.extraChildren;
    WriteProperties(o, e.attrs);
    return e;
}

// What the engine leaves out of a print, said in the user's words.
void noticeUnprinted(const XmlElement& e, QStringList& notices) {
    static const QList<QPair<QString, QString>> kinds = {
        {"TfrxChartView", "图表对象"},     {"TfrxCrossView", "交叉表对象"},
        {"TfrxDBCrossView", "交叉表对象"}, {"TfrxOLEView", "OLE 对象"},
        {"TfrxRichView", "RTF 文本对象"},  {"TfrxCheckBoxView", "复选框对象"},
        {"TfrxOverlay", "覆盖区"},
    };
    QString what;
    for (const auto& k : kinds) {
        if (k.first == e.tag) what = k.second;
    }
    if (what.isEmpty()) {
        // Tags not in the table are reported only when they look like a printable Tfrx view or
        // band. "TfrxGaugeView" gives a notice naming its tag; "TfrxDataPage" gives none.
        if (!e.tag.startsWith("Tfrx") || !(e.tag.endsWith("View") || e.tag.contains("Band")))
            return;  // data pages, guides, settings: nothing printed is missing
        what = QStringLiteral("对象（%1）").arg(e.tag);
    }
    const QString name = AttrValue(e.attrs, "Name");
    notices << QStringLiteral("模板中的%1 %2 未打印").arg(what, name.isEmpty() ? e.tag : name);
}

Band readBand(const XmlElement& e, BandKind kind, QStringList& notices) {
    Band b;
    b.kind = kind;
    b.attrs = e.attrs;
    ReadProperties(b, e.attrs);
    for (const XmlElement& c : e.children) {
        ObjectKind ok;
        if (ObjectKindOfTag(c.tag, &ok)) {
            b.objects.append(readObject(c, ok, notices));
        } else {
            noticeUnprinted(c, notices);
            b.extraChildren.append(c);
            // The position is the number of objects read so far, so writeBand puts this child back
            // after that many objects.
            b.extraPositions.append(int(b.objects.size()));
        }
    }
    return b;
}

XmlElement writeBand(const Band& b) {
    XmlElement e;
    e.tag = BandTag(b.kind);
    e.attrs = b.attrs;
    WriteProperties(b, e.attrs);
    // An extra without a position goes after all objects.
    e.children = interleave(b.objects, writeObject, b.extraChildren, b.extraPositions,
                            int(b.objects.size()));
    return e;
}

ReportPage readPage(const XmlElement& e, QStringList& notices) {
    ReportPage p;
    p.attrs = e.attrs;
    ReadProperties(p, e.attrs);
    for (const XmlElement& c : e.children) {
        BandKind bk;
        ObjectKind ok;
        if (BandKindOfTag(c.tag, &bk)) {
            p.bands.append(readBand(c, bk, notices));
        } else if (ObjectKindOfTag(c.tag, &ok)) {
            p.objects.append(readObject(c, ok, notices));
            // Page objects and unknown children both record how many bands came before them.
            p.objectPositions.append(int(p.bands.size()));
        } else {
            noticeUnprinted(c, notices);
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
    WriteProperties(p, e.attrs);
    // Objects on the page and unknown children both go between the bands they stood
    // between; at one place, the objects first.
    QList<XmlElement> between;
    QList<int> positions;
    // Example: bands B0 and B1, with an object at 1 and an unknown child at 1, give between =
    // [object, child] with positions [1, 1]. interleave then writes B0, object, child, B1. A
    // missing position defaults to k and is placed at the current step.
    for (int k = 0, o = 0, x = 0; k <= p.bands.size(); ++k) {
        for (; o < p.objects.size() && p.objectPositions.value(o, k) <= k; ++o) {
            between << writeObject(p.objects[o]);
            positions << k;
        }
        for (; x < p.extraChildren.size() && p.extraPositions.value(x, k) <= k; ++x) {
            between << p.extraChildren[x];
            positions << k;
        }
    }
    e.children = interleave(p.bands, writeBand, between, positions, int(p.bands.size()));
    return e;
}

// Scripts are never run. An empty one ("begin end.") changes nothing; the fixed-row script
// of the delivery note templates is printed as FixedRows would (FixedRowsScript.h).
void noticeScript(Template& tpl) {
    if (ScriptDoesNothing(tpl) || IsFixedRowsScript(tpl)) return;
    tpl.notices << QStringLiteral("模板中的脚本未执行，打印结果可能与原设计器不同");
}

QString describe(const QString& sourceName) {
    // Messages name the file only when a source name was given.
    return sourceName.isEmpty() ? QStringLiteral("模板")
                                : QStringLiteral("模板文件“%1”").arg(sourceName);
}

}  // namespace

QString xmlErrorText(const QXmlStreamReader& xml) {
    switch (xml.error()) {
        case QXmlStreamReader::CustomError:
            // Custom errors carry the message given to raiseError, such as the nesting-depth one
            // from readElement.
            return xml.errorString();
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return QStringLiteral("文件不完整，在元素结束之前就结束了");
        case QXmlStreamReader::UnexpectedElementError:
            return QStringLiteral("出现了不应有的元素");
        default:
            return QStringLiteral("不是正确的 XML（标记、引号或字符有误）");
    }
}

data::Expected<Template> ParseTemplate(const QByteArray& bytes, const QString& sourceName) {
    using R = data::Expected<Template>;
    const DecodedText decoded = DecodeTemplateBytes(bytes);
    QXmlStreamReader xml(decoded.text);
    XmlElement root;
    bool haveRoot = false;
    // Reading stops at the first start element and reads only that element. Anything after the
    // root is never parsed, so errors there are not reported.
    while (!xml.atEnd() && !haveRoot) {
        // What follows the root element (designer settings, stray text) is not the template.
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            root = readElement(xml);
            haveRoot = true;
        }
    }
    // This catches errors before the root and inside it, including the depth limit; the line and
    // column are where the reader stopped.
    if (xml.hasError()) {
        return R::failure(QStringLiteral("%1格式错误，无法读取（第 %2 行，第 %3 列：%4）。")
                              .arg(describe(sourceName))
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber())
                              .arg(xmlErrorText(xml)));
    }
    if (!haveRoot || root.tag != "TfrxReport") {
        return R::failure(
            QStringLiteral("%1不是报表模板（缺少 TfrxReport 根元素）。").arg(describe(sourceName)));
    }
    // A template that names a parent report is refused; a name of only whitespace counts as none.
    if (const QString parent = AttrValue(root.attrs, "ParentReport"); !parent.trimmed().isEmpty()) {
        return R::failure(QStringLiteral("%1继承自模板“%2”，无法单独打印；请在原设计器中将其"
                                         "保存为完整的模板。")
                              .arg(describe(sourceName), parent));
    }
    Template tpl;
    // The notice names the encoding actually used, such as GB18030 or ISO-8859-1.
    if (!decoded.encoding.isEmpty()) {
        tpl.notices
            << QStringLiteral("模板文件不是 UTF-8 编码，已按 %1 编码读取。").arg(decoded.encoding);
    }
    tpl.attrs = root.attrs;
    for (const XmlElement& c : root.children) {
        if (c.tag == "TfrxReportPage") {
            tpl.pages.append(readPage(c, tpl.notices));
        } else {
            noticeUnprinted(c, tpl.notices);
            tpl.extraChildren.append(c);
            // These positions count pages. The fallback of 0 in SerializeTemplate puts children
            // without a position before the first page.
            tpl.extraPositions.append(int(tpl.pages.size()));
        }
    }
    // The script notice comes after all pages, so it follows their notices.
    noticeScript(tpl);
    if (const QString problem = BoundsProblem(tpl); !problem.isEmpty()) {
        return R::failure(QStringLiteral("%1无法使用：%2").arg(describe(sourceName), problem));
    }
    // Ids are assigned only to a template that passed BoundsProblem; a failing one returns no
    // template at all.
    AssignIds(tpl);
    return tpl;
}

data::Expected<Template> ReadTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return data::Expected<Template>::failure(
            QStringLiteral("无法打开模板文件“%1”：%2").arg(path, file.errorString()));
    }
    // Messages name the file by its name without the directory.
    return ParseTemplate(file.readAll(), QFileInfo(path).fileName());
}

QByteArray SerializeTemplate(const Template& tpl) {
    XmlElement root;
    root.tag = "TfrxReport";
    root.attrs = tpl.attrs;
    // Data pages and similar come before the report pages in files we know.
    root.children = interleave(tpl.pages, writePage, tpl.extraChildren, tpl.extraPositions, 0);

    QByteArray out;
    // QXmlStreamWriter writes UTF-8 into the byte array, so a template read in another encoding is
    // saved as UTF-8.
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
    // The checks run in order and stop at the first failure; commit, which replaces the file, is
    // reached only after a full write.
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeTemplate(tpl)) < 0 ||
        !file.commit()) {
        return data::Expected<bool>::failure(
            QStringLiteral("无法保存模板文件“%1”：%2").arg(path, file.errorString()));
    }
    return true;
}

}  // namespace report

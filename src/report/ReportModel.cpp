/*
 * Maps between file tags and kinds, finds bands and objects by name, reads and writes attribute
 * lists, and gives ids to a template's bands and objects. Tag lookups scan small static tables in
 * both directions, so each kind maps to one tag and back. AssignIds reads the whole template
 * before it changes any id.
 */
#include "report/ReportModel.h"

#include <QSet>

namespace report {

// Goes through pages, then bands, then objects, and gives the first match ignoring case; objects
// placed on a page outside any band are not searched.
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

// Gives the first band of that name in page order, ignoring case.
const Band* Template::findBand(const QString& name) const {
    for (const ReportPage& page : pages) {
        for (const Band& band : page.bands) {
            if (band.name.compare(name, Qt::CaseInsensitive) == 0) return &band;
        }
    }
    return nullptr;
}

// Names are compared with case; the first attribute of that name wins, and `fallback` is given
// when there is none.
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

// An existing attribute is changed in place so the file keeps its order; a new one goes at the
// end.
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

// Each kind appears once, so tagOf and kindOf undo each other.
const QList<QPair<QString, ObjectKind>>& objectTags() {
    static const QList<QPair<QString, ObjectKind>> tags = {
        {"TfrxMemoView", ObjectKind::Memo},       {"TfrxPictureView", ObjectKind::Picture},
        {"TfrxLineView", ObjectKind::Line},       {"TfrxShapeView", ObjectKind::Shape},
        {"TfrxBarCodeView", ObjectKind::Barcode}, {"TfrxBarcode2DView", ObjectKind::Barcode2D},
    };
    return tags;
}

const QList<QPair<QString, BandKind>>& bandTags() {
    static const QList<QPair<QString, BandKind>> tags = {
        {"TfrxReportTitle", BandKind::ReportTitle},
        {"TfrxPageHeader", BandKind::PageHeader},
        {"TfrxHeader", BandKind::Header},
        {"TfrxMasterData", BandKind::MasterData},
        {"TfrxChild", BandKind::Child},
        {"TfrxFooter", BandKind::Footer},
        {"TfrxPageFooter", BandKind::PageFooter},
        {"TfrxReportSummary", BandKind::ReportSummary},
        {"TfrxGroupHeader", BandKind::GroupHeader},
        {"TfrxGroupFooter", BandKind::GroupFooter},
        {"TfrxDetailData", BandKind::DetailData},
        {"TfrxSubdetailData", BandKind::SubdetailData},
        {"TfrxColumnHeader", BandKind::ColumnHeader},
        {"TfrxColumnFooter", BandKind::ColumnFooter},
    };
    return tags;
}

// Gives an empty string for a kind not in the table.
template <typename Kind>
QString tagOf(const QList<QPair<QString, Kind>>& tags, Kind kind) {
    for (const auto& t : tags) {
        if (t.second == kind) return t.first;
    }
    return {};
}

// Leaves `*kind` unchanged when it gives false.
template <typename Kind>
bool kindOf(const QList<QPair<QString, Kind>>& tags, const QString& tag, Kind* kind) {
    for (const auto& t : tags) {
        if (t.first == tag) {
            *kind = t.second;
            return true;
        }
    }
    return false;
}

}  // namespace

int DataLevel(BandKind kind) {
    switch (kind) {
        case BandKind::MasterData:
            return 1;
        case BandKind::DetailData:
            return 2;
        case BandKind::SubdetailData:
            return 3;
        default:
            return 0;
    }
}

QString ObjectTag(ObjectKind kind) { return tagOf(objectTags(), kind); }
QString BandTag(BandKind kind) { return tagOf(bandTags(), kind); }
bool ObjectKindOfTag(const QString& tag, ObjectKind* kind) {
    return kindOf(objectTags(), tag, kind);
}
bool BandKindOfTag(const QString& tag, BandKind* kind) { return kindOf(bandTags(), tag, kind); }

void AssignIds(Template& tpl) {
    // The first pass finds the highest id anywhere, so a fresh id never matches one that comes
    // later in the walk.
    ItemId highest = 0;
    for (const ReportPage& page : tpl.pages) {
        for (const ReportObject& o : page.objects) highest = qMax(highest, o.id);
        for (const Band& band : page.bands) {
            highest = qMax(highest, band.id);
            for (const ReportObject& o : band.objects) highest = qMax(highest, o.id);
        }
    }
    QSet<ItemId> seen;
    // The first holder of an id keeps it and later ones get new ids. With ids 0, 5, 5 the highest
    // is 5, so 0 becomes 6, the first 5 stays, and the second 5 becomes 7.
    const auto fix = [&](ItemId& id) {
        if (id == 0 || seen.contains(id)) id = ++highest;
        seen.insert(id);
    };
    for (ReportPage& page : tpl.pages) {
        for (ReportObject& o : page.objects) fix(o.id);
        for (Band& band : page.bands) {
            fix(band.id);
            for (ReportObject& o : band.objects) fix(o.id);
        }
    }
}

}  // namespace report

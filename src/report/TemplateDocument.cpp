/*
 * Holds an editable template and gives each band and object a numeric id, so callers name items by
 * id rather than by list index. Every lookup goes through locate, which scans each page's own
 * objects, its bands and their objects for the id. Objects placed straight on a page belong to
 * that page's area id, one per page in pageAreas_, which the band-taking methods accept like a
 * band id. Each change goes through an insert, remove or set method that emits its own signal and
 * then changed. Position lists keep unknown XML children and page objects in their place among the
 * bands across edits, and load and save keep a file's own bytes while the model is unchanged.
 */
#include "report/TemplateDocument.h"

#include <QFile>
#include <QSaveFile>

#include "report/Fr3File.h"
#include "report/TemplateProperties.h"

namespace report {
namespace {

// Unknown children stay behind the known element they followed in the file.
template <typename T>
int insertAt(QList<T>& list, QList<int>& extraPositions, T item, int index) {
    // An index outside 0 to n appends; recorded positions past the insertion point move up by one,
    // e.g. positions 2 and 5 become 2 and 6 when an item goes in at 3.
    const int n = int(list.size());
    const int at = index < 0 || index > n ? n : index;
    list.insert(at, std::move(item));
    for (int& p : extraPositions) {
        if (p > at) ++p;
    }
    return at;
}

template <typename T>
T takeAt(QList<T>& list, QList<int>& extraPositions, int index) {
    T taken = list.takeAt(index);
    for (int& p : extraPositions) {
        if (p > index) --p;
    }
    return taken;
}

}  // namespace

TemplateDocument::TemplateDocument(QObject* parent) : QObject(parent) {}

TemplateDocument::TemplateDocument(Template tpl, QObject* parent) : QObject(parent) {
    setTemplate(std::move(tpl));
}

data::Expected<bool> TemplateDocument::load(const QString& path) {
    auto tpl = ReadTemplate(path);
    // A file that cannot be read leaves the document as it was.
    if (!tpl) return data::Expected<bool>::failure(tpl.error());
    path_ = path;
    setTemplate(std::move(tpl.value()));
    QFile file(path);
    // If the file cannot be reopened the raw bytes stay empty, and save then always writes the
    // serialised model.
    loadedBytes_ = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The serialisation of the freshly loaded model is the baseline that save compares against.
    loadedXml_ = SerializeTemplate(tpl_);
    return true;
}

data::Expected<bool> TemplateDocument::save(const QString& path) {
    // An empty path means the document's own path.
    const QString target = path.isEmpty() ? path_ : path;
    if (target.isEmpty()) return data::Expected<bool>::failure(QStringLiteral("模板没有文件名。"));
    // A template without changes is written back as it was read, byte for byte, so that
    // saving never rewrites the formatting of a file made elsewhere.
    const QByteArray xml = SerializeTemplate(tpl_);
    // The original bytes are written only when there are some and the model still serialises
    // exactly as it did after loading.
    const QByteArray& bytes = !loadedBytes_.isEmpty() && xml == loadedXml_ ? loadedBytes_ : xml;
    QSaveFile file(target);
    // A failure at open, write or commit reports the file's error text; an uncommitted QSaveFile
    // leaves the target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        return data::Expected<bool>::failure(
            QStringLiteral("无法保存模板文件“%1”：%2").arg(target, file.errorString()));
    }
    // What was written becomes the new baseline, so a second save without changes writes the same
    // bytes.
    path_ = target;
    loadedBytes_ = bytes;
    loadedXml_ = xml;
    return true;
}

void TemplateDocument::setTemplate(Template tpl) {
    tpl_ = std::move(tpl);
    // lastId_ becomes the highest id in the template, so freshId never repeats one.
    AssignIds(tpl_);
    lastId_ = 0;
    for (const ReportPage& page : tpl_.pages) {
        for (const ReportObject& o : page.objects) lastId_ = qMax(lastId_, o.id);
        for (const Band& band : page.bands) {
            lastId_ = qMax(lastId_, band.id);
            for (const ReportObject& o : band.objects) lastId_ = qMax(lastId_, o.id);
        }
    }
    // Area ids are drawn after every item id, so they never collide with a band or object.
    pageAreas_.clear();
    // Positions remembered from the previous template no longer apply.
    removedPositions_.clear();
    for (qsizetype p = 0; p < tpl_.pages.size(); ++p) pageAreas_ << freshId();
    emit reset();
    emit changed();
}

TemplateDocument::Where TemplateDocument::locate(ItemId id) const {
    // Id 0 is never an item, so it is reported as not found at once.
    if (id == 0) return {};
    for (int p = 0; p < tpl_.pages.size(); ++p) {
        const QList<ReportObject>& onPage = tpl_.pages[p].objects;
        for (int o = 0; o < onPage.size(); ++o) {
            // A page object has band -1; a band has object -1.
            if (onPage[o].id == id) return {p, -1, o};
        }
        const QList<Band>& bands = tpl_.pages[p].bands;
        for (int b = 0; b < bands.size(); ++b) {
            if (bands[b].id == id) return {p, b, -1};
            const QList<ReportObject>& objects = bands[b].objects;
            for (int o = 0; o < objects.size(); ++o) {
                if (objects[o].id == id) return {p, b, o};
            }
        }
    }
    return {};
}

const Band* TemplateDocument::band(ItemId id) const {
    const Where w = locate(id);
    // The object index tells a band (negative) from an object inside it.
    return w.band >= 0 && w.object < 0 ? &tpl_.pages[w.page].bands[w.band] : nullptr;
}

const ReportObject* TemplateDocument::object(ItemId id) const {
    const Where w = locate(id);
    if (w.object < 0) return nullptr;
    const ReportPage& page = tpl_.pages[w.page];
    return w.band >= 0 ? &page.bands[w.band].objects[w.object] : &page.objects[w.object];
}

// Reached through the lists' own non-const access, so that a copy of the model someone
// keeps (model() handed out by value) is detached before the change, not changed with it.
Band* TemplateDocument::bandPtr(ItemId id) {
    const Where w = locate(id);
    return w.band >= 0 && w.object < 0 ? &tpl_.pages[w.page].bands[w.band] : nullptr;
}

ReportObject* TemplateDocument::objectPtr(ItemId id) {
    const Where w = locate(id);
    if (w.object < 0) return nullptr;
    ReportPage& page = tpl_.pages[w.page];
    return w.band >= 0 ? &page.bands[w.band].objects[w.object] : &page.objects[w.object];
}

// A page object answers with its page's area id; an unknown id, or a band id, gives 0.
ItemId TemplateDocument::bandOf(ItemId objectId) const {
    const Where w = locate(objectId);
    if (w.object < 0) return 0;
    return w.band >= 0 ? tpl_.pages[w.page].bands[w.band].id : pageAreas_.value(w.page);
}

// An area id gives its page; a band gives its page, and an object id gives -1.
int TemplateDocument::pageOf(ItemId bandId) const {
    if (const int area = pageOfArea(bandId); area >= 0) return area;
    const Where w = locate(bandId);
    return w.object < 0 ? w.page : -1;
}

// An object gives its place in its band or page list, a band its place among the page's bands.
int TemplateDocument::indexOf(ItemId id) const {
    const Where w = locate(id);
    return w.object >= 0 ? w.object : w.band;
}

QList<ItemId> TemplateDocument::bandIds(int page) const {
    QList<ItemId> ids;
    if (page < 0 || page >= tpl_.pages.size()) return ids;
    for (const Band& b : tpl_.pages[page].bands) ids << b.id;
    return ids;
}

// Takes a band id or a page's area id; any other id gives an empty list.
QList<ItemId> TemplateDocument::objectIds(ItemId bandId) const {
    QList<ItemId> ids;
    if (const Band* b = band(bandId)) {
        for (const ReportObject& o : b->objects) ids << o.id;
    } else if (const int page = pageOfArea(bandId); page >= 0) {
        for (const ReportObject& o : tpl_.pages[page].objects) ids << o.id;
    }
    return ids;
}

// Names compare without case; the first match wins, looking at a page's own objects before its
// bands.
ItemId TemplateDocument::findObjectByName(const QString& name) const {
    for (const ReportPage& page : tpl_.pages) {
        for (const ReportObject& o : page.objects) {
            if (o.name.compare(name, Qt::CaseInsensitive) == 0) return o.id;
        }
        for (const Band& band : page.bands) {
            for (const ReportObject& o : band.objects) {
                if (o.name.compare(name, Qt::CaseInsensitive) == 0) return o.id;
            }
        }
    }
    return 0;
}

ItemId TemplateDocument::findBandByName(const QString& name) const {
    for (const ReportPage& page : tpl_.pages) {
        for (const Band& band : page.bands) {
            if (band.name.compare(name, Qt::CaseInsensitive) == 0) return band.id;
        }
    }
    return 0;
}

// Counts up from 1 past names used by objects or bands alike: with Memo1 and Memo2 taken, the stem
// Memo gives Memo3.
QString TemplateDocument::uniqueName(const QString& stem) const {
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!findObjectByName(name) && !findBandByName(name)) return name;
    }
}

bool TemplateDocument::idInUse(ItemId id) const {
    return locate(id).page >= 0 || pageOfArea(id) >= 0;
}

// Pre-increment: with lastId_ 5 the next id is 6.
ItemId TemplateDocument::freshId() { return ++lastId_; }

ItemId TemplateDocument::insertObject(ItemId bandId, ReportObject object, int index) {
    Band* b = bandPtr(bandId);
    const int page = pageOfArea(bandId);
    // The target must be a band or a page's area; otherwise nothing is inserted and 0 is returned.
    if (!b && page < 0) return 0;
    // A given id is kept while it is free, so an object put back after removal keeps its id.
    if (object.id == 0 || idInUse(object.id)) object.id = freshId();
    // Raising lastId_ keeps freshId from later handing out an id that was kept.
    lastId_ = qMax(lastId_, object.id);
    if (!b) {
        // On the page: it keeps its place among the bands when it is put back, else stands
        // with the object it is put before, or after the bands.
        ReportPage& p = tpl_.pages[page];
        QList<ReportObject>& list = p.objects;
        const int n = int(list.size());
        const int at = index < 0 || index > n ? n : index;
        // The object's band position must lie between its neighbours' positions, so that objects
        // stay in order among the bands.
        const int low = at > 0 ? p.objectPositions.value(at - 1, 0) : 0;
        const int high =
            at < n ? p.objectPositions.value(at, int(p.bands.size())) : int(p.bands.size());
        // A position remembered from removal wins, else the next object's position, else after
        // every band; e.g. with positions [0, 2], three bands and index 1, a remembered 3 becomes
        // 2 and none gives 2.
        const int position =
            qBound(low, removedPositions_.value(object.id, at < n ? high : int(p.bands.size())),
                   qMax(low, high));
        // A remembered position is used only once.
        removedPositions_.remove(object.id);
        while (p.objectPositions.size() < n) p.objectPositions << int(p.bands.size());
        p.objectPositions.insert(at, position);
        list.insert(at, std::move(object));
        const ItemId id = list[at].id;
        emit objectAdded(id);
        emit changed();
        return id;
    }
    const int at = insertAt(b->objects, b->extraPositions, std::move(object), index);
    const ItemId id = b->objects[at].id;
    emit objectAdded(id);
    emit changed();
    return id;
}

ReportObject TemplateDocument::removeObject(ItemId id) {
    const Where w = locate(id);
    // An unknown id, or a band id, removes nothing and gives a default object.
    if (w.object < 0) return {};
    if (w.band < 0) {
        ReportPage& p = tpl_.pages[w.page];
        if (w.object < p.objectPositions.size()) {
            // The object's place among the bands is kept by id for insertObject to reuse.
            removedPositions_.insert(id, p.objectPositions.takeAt(w.object));
        }
        ReportObject taken = p.objects.takeAt(w.object);
        emit objectRemoved(id, pageAreas_.value(w.page));
        emit changed();
        return taken;
    }
    Band& b = tpl_.pages[w.page].bands[w.band];
    ReportObject taken = takeAt(b.objects, b.extraPositions, w.object);
    emit objectRemoved(id, b.id);
    emit changed();
    return taken;
}

bool TemplateDocument::setObject(ItemId id, const ReportObject& values) {
    ReportObject* o = objectPtr(id);
    if (!o) return false;
    *o = values;
    o->id = id;
    emit objectChanged(id);
    emit changed();
    return true;
}

bool TemplateDocument::moveObject(ItemId id, ItemId toBand, int index) {
    const ItemId from = bandOf(id);
    // Both ends are checked before anything is removed, so a bad target loses no object.
    if (!from || (!band(toBand) && pageOfArea(toBand) < 0)) return false;
    // The blocker hides the remove and add signals, so listeners see one objectMoved and one
    // changed.
    QSignalBlocker quiet(this);
    ReportObject o = removeObject(id);
    // The removed object keeps its id, which is free again, so the moved object is still known by
    // id.
    insertObject(toBand, std::move(o), index);
    quiet.unblock();
    emit objectMoved(id, from, toBand);
    emit changed();
    return true;
}

namespace {

// The property of that attribute for the object's kind: some attributes (BarType) have an
// entry per kind.
const ObjectProperty* propertyFor(const ReportObject* o, const QString& attr) {
    if (!o) return nullptr;
    for (const ObjectProperty& p : ObjectProperties()) {
        // The first property for that attribute that applies to the object's kind is taken.
        if (p.attr == attr && p.appliesTo(o->kind)) return &p;
    }
    return nullptr;
}

}  // namespace

bool TemplateDocument::setObjectProperty(ItemId id, const QString& attr, const QVariant& value) {
    const ReportObject* o = object(id);
    const ObjectProperty* p = propertyFor(o, attr);
    if (!p) return false;
    // The change is made on a copy and stored through setObject, so the signals fire once; an
    // unknown id or attribute gives false.
    ReportObject changed = *o;
    p->set(changed, value);
    return setObject(id, changed);
}

QVariant TemplateDocument::objectProperty(ItemId id, const QString& attr) const {
    const ReportObject* o = object(id);
    const ObjectProperty* p = propertyFor(o, attr);
    if (!p) return {};
    return p->get(*o);
}

ItemId TemplateDocument::insertBand(int page, Band band, int index) {
    if (page < 0 || page >= tpl_.pages.size()) return 0;
    // A band keeps its id if it is free, else gets a fresh one.
    if (band.id == 0 || idInUse(band.id)) band.id = freshId();
    lastId_ = qMax(lastId_, band.id);
    QList<ItemId> seen{band.id};
    for (ReportObject& o : band.objects) {
        // Object ids are renewed when zero, already in the document, or repeated within this band.
        if (o.id == 0 || idInUse(o.id) || seen.contains(o.id)) o.id = freshId();
        lastId_ = qMax(lastId_, o.id);
        seen << o.id;
    }
    ReportPage& p = tpl_.pages[page];
    const int at = insertAt(p.bands, p.extraPositions, std::move(band), index);
    const ItemId id = p.bands[at].id;
    emit bandAdded(id);
    emit changed();
    return id;
}

Band TemplateDocument::removeBand(ItemId id) {
    const Where w = locate(id);
    // Only band ids are removed; the band's objects go with it.
    if (w.band < 0 || w.object >= 0) return {};
    ReportPage& p = tpl_.pages[w.page];
    Band taken = takeAt(p.bands, p.extraPositions, w.band);
    emit bandRemoved(id, w.page);
    emit changed();
    return taken;
}

bool TemplateDocument::setBand(ItemId id, const Band& values) {
    Band* b = bandPtr(id);
    if (!b) return false;
    // The values replace only the band's own settings; its objects, unknown children and their
    // positions stay.
    QList<ReportObject> objects = std::move(b->objects);
    QList<XmlElement> extras = std::move(b->extraChildren);
    QList<int> positions = std::move(b->extraPositions);
    *b = values;
    b->id = id;
    b->objects = std::move(objects);
    b->extraChildren = std::move(extras);
    b->extraPositions = std::move(positions);
    emit bandChanged(id);
    emit changed();
    return true;
}

bool TemplateDocument::setBandProperty(ItemId id, const QString& attr, const QVariant& value) {
    const BandProperty* p = FindBandProperty(attr);
    const Band* b = band(id);
    // An unknown attribute or band gives false and changes nothing.
    if (!p || !b) return false;
    Band changed = *b;
    p->set(changed, value);
    return setBand(id, changed);
}

QVariant TemplateDocument::bandProperty(ItemId id, const QString& attr) const {
    const BandProperty* p = FindBandProperty(attr);
    const Band* b = band(id);
    // An unknown attribute or band gives a null QVariant.
    return p && b ? p->get(*b) : QVariant();
}

bool TemplateDocument::setPage(int page, const ReportPage& values) {
    if (page < 0 || page >= tpl_.pages.size()) return false;
    ReportPage& p = tpl_.pages[page];
    // As with setBand, the page's bands, objects, unknown children and all their positions stay;
    // only the page's own settings change.
    QList<Band> bands = std::move(p.bands);
    QList<ReportObject> objects = std::move(p.objects);
    QList<int> objectPositions = std::move(p.objectPositions);
    QList<XmlElement> extras = std::move(p.extraChildren);
    QList<int> positions = std::move(p.extraPositions);
    p = values;
    p.bands = std::move(bands);
    p.objects = std::move(objects);
    p.objectPositions = std::move(objectPositions);
    p.extraChildren = std::move(extras);
    p.extraPositions = std::move(positions);
    emit pageChanged(page);
    emit changed();
    return true;
}

bool TemplateDocument::setPageProperty(int page, const QString& attr, const QVariant& value) {
    const PageProperty* p = FindPageProperty(attr);
    if (!p || page < 0 || page >= tpl_.pages.size()) return false;
    // Edits a copy and stores it through setPage, which keeps the page's contents and emits the
    // signals.
    ReportPage changed = tpl_.pages[page];
    p->set(changed, value);
    return setPage(page, changed);
}

QVariant TemplateDocument::pageProperty(int page, const QString& attr) const {
    const PageProperty* p = FindPageProperty(attr);
    // An unknown attribute or page index gives a null QVariant.
    if (!p || page < 0 || page >= tpl_.pages.size()) return {};
    return p->get(tpl_.pages[page]);
}

}  // namespace report

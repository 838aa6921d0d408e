#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include "data/Expected.h"
#include "report/ReportModel.h"

// A template being edited: owns the model, finds bands and objects by their stable ids, and
// tells its views about every change. Every edit goes through the functions below (the
// designer's undo commands call them with the values to apply and to restore), so the views
// never touch the model themselves. Ids stay the same for the life of the document, also
// for an object that is removed and put back.
namespace report {

class TemplateDocument : public QObject {
    Q_OBJECT
public:
    explicit TemplateDocument(QObject* parent = nullptr);
    explicit TemplateDocument(Template tpl, QObject* parent = nullptr);

    // Reads the file; on failure the document stays as it was.
    data::Expected<bool> load(const QString& path);
    // Writes to `path` (the loaded file when empty) and makes it the document's file. A
    // template without changes since it was read is written with the file's own bytes.
    data::Expected<bool> save(const QString& path = {});
    QString filePath() const { return path_; }

    const Template& model() const { return tpl_; }
    // Replaces the whole template (ids given where missing); views rebuild on reset().
    void setTemplate(Template tpl);

    // ---- finding ----
    const Band* band(ItemId id) const;
    const ReportObject* object(ItemId id) const;
    // The band holding the object (for an object on the page outside the bands, that page's
    // area), or 0.
    ItemId bandOf(ItemId objectId) const;
    // Index of the page holding the band (or being the area), or -1.
    int pageOf(ItemId bandId) const;
    // The id that stands for a page's own objects, those outside any band: objects are put
    // there, moved there and listed there as in a band. 0 for no such page.
    ItemId pageArea(int page) const { return pageAreas_.value(page); }
    // Index of the page whose area `id` is, or -1.
    int pageOfArea(ItemId id) const { return int(pageAreas_.indexOf(id)); }
    // Index of the object within its band, or of the band within its page; -1 when unknown.
    int indexOf(ItemId id) const;
    QList<ItemId> bandIds(int page) const;
    QList<ItemId> objectIds(ItemId bandId) const;
    ItemId findObjectByName(const QString& name) const;
    ItemId findBandByName(const QString& name) const;
    // "Memo1", "Memo2"...: the first name of that stem no band or object carries.
    QString uniqueName(const QString& stem) const;

    // ---- editing ----
    // Puts the object into the band at `index` (clamped; -1 appends). The object keeps its id
    // when it has one not in use, else gets a fresh one; returns the id, 0 for no such band.
    ItemId insertObject(ItemId bandId, ReportObject object, int index = -1);
    // Takes the object out and returns it (with its id), for an undo to put back.
    ReportObject removeObject(ItemId id);
    // Replaces the object's values; its id and band stay.
    bool setObject(ItemId id, const ReportObject& object);
    // Moves the object into another band (or another place in its own), keeping its id.
    bool moveObject(ItemId id, ItemId toBand, int index = -1);
    // One property through the property table; false when it does not apply.
    bool setObjectProperty(ItemId id, const QString& attr, const QVariant& value);
    QVariant objectProperty(ItemId id, const QString& attr) const;

    ItemId insertBand(int page, Band band, int index = -1);
    Band removeBand(ItemId id);
    // Replaces the band's own values; its objects (given in `band` or not) stay as they are.
    bool setBand(ItemId id, const Band& band);
    bool setBandProperty(ItemId id, const QString& attr, const QVariant& value);
    QVariant bandProperty(ItemId id, const QString& attr) const;

    // Replaces the page's own values (paper, margins, orientation); its bands and objects stay.
    bool setPage(int page, const ReportPage& values);
    bool setPageProperty(int page, const QString& attr, const QVariant& value);
    QVariant pageProperty(int page, const QString& attr) const;

signals:
    void objectAdded(report::ItemId id);
    void objectRemoved(report::ItemId id, report::ItemId fromBand);
    void objectChanged(report::ItemId id);
    void objectMoved(report::ItemId id, report::ItemId fromBand, report::ItemId toBand);
    void bandAdded(report::ItemId id);
    void bandRemoved(report::ItemId id, int page);
    void bandChanged(report::ItemId id);
    void pageChanged(int page);
    void reset();
    // After any of the above.
    void changed();

private:
    struct Where {
        int page = -1, band = -1, object = -1;
    };
    Where locate(ItemId id) const;
    Band* bandPtr(ItemId id);
    ReportObject* objectPtr(ItemId id);
    ItemId freshId();
    bool idInUse(ItemId id) const;

    Template tpl_;
    QString path_;
    QByteArray loadedBytes_;  // the file as read or last saved
    QByteArray loadedXml_;    // what the writer makes of the template as it was then
    ItemId lastId_ = 0;
    QList<ItemId> pageAreas_;
    // Where a removed page object stood among the bands, for putting it back there.
    QHash<ItemId, int> removedPositions_;
};

}  // namespace report

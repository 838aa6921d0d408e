#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "masterdata/ProductStore.h"

// The picker's substring search over product codes and names, in memory. A `like '%x%'`
// can use no index and reads the whole table on every keystroke; here the folded texts of
// every product lie in one buffer and a search looks for the needle's rarest character with
// a vectorised scan, checking the whole needle only where that character stands. One and two
// Chinese characters need no special case.
//
// Reading a large catalogue takes seconds, so it is read by a thread of its own over its own
// connection, started when the editor opens; until it is done the picker answers from the
// newest products (a bounded query). A small catalogue is read at once.
//
// The index follows the table: before each search it asks the database whether anything
// changed (SQLite's data_version for other connections and the highest key for new rows; on
// PostgreSQL the highest key, and the row count and a checksum of the texts while the table
// is small or, for a large one, by the background thread every few seconds). New rows are
// appended at once; rows changed or deleted by another connection make the index read the
// table again (in the background for a large one, answering from the old read meanwhile).
// Changes made through ProductStore are applied directly.
namespace masterdata {

// One read of the catalogue: the folded texts of every product in key order. Never changed
// once built, so searches in other threads can share it.
struct CatalogueTexts {
    QList<qint64> ids;        // ascending
    QString text;             // folded "code\1name\2" of every row
    QList<qsizetype> starts;  // start of each row in text
    QVector<int> frequency;   // occurrences of each UTF-16 unit in text
    qint64 maxId = 0;

    CatalogueTexts();
    void append(qint64 id, const QString& code, const QString& name);
};

// What one search sees: the catalogue as read plus the changes made since. A copy is cheap
// and may be searched in another thread.
class ProductSearchView {
public:
    struct Result {
        QList<qint64> ids;  // newest first
        int count = -1;     // all matches, when asked for
        bool cancelled = false;
    };
    bool isNull() const { return !base_; }
    int size() const;
    // Keys of the products whose folded texts contain `needle` (see ProductSearchIndex::fold),
    // newest first, at most `limit`; with `count`, also how many match in all. `cancelled` is
    // asked now and then; when it answers true the search stops and says so.
    Result run(const QString& needle, int limit, bool count,
               const std::function<bool()>& cancelled = {}) const;

private:
    friend class ProductSearchIndex;
    std::shared_ptr<const CatalogueTexts> base_;
    QMap<qint64, QString> overlay_;  // rows changed or added since the read; null: deleted
};

class ProductSearchIndex : public QObject {
    Q_OBJECT
public:
    // The index of the current database connection.
    static ProductSearchIndex& instance();
    ~ProductSearchIndex() override;

    // Brings the index in step with the table; starts reading it when that is needed. false
    // when the database could not be read.
    bool refresh();
    // Whether searches are answered from the index (the catalogue has been read).
    bool isReady() const { return base_ != nullptr; }
    bool isReading() const { return builder_.joinable(); }
    // The current state for a search; refresh() first.
    ProductSearchView view() const;

    // Keys of the products whose code or name contains `text` (letter case ignored, taken
    // literally), newest (highest ID) first, at most `limit`. Empty text: the newest products.
    // While the catalogue is being read the newest products are searched by the database
    // (`complete` is then false). `ok` is false when the database could not be read.
    QList<qint64> search(const QString& text, int limit, bool* ok = nullptr,
                         bool* complete = nullptr);
    // How many products match; -1 while the catalogue is being read.
    int count(const QString& text);

    // Changes made through this program's own connection.
    void productChanged(qint64 id, const QString& code, const QString& name);
    void productDeleted(qint64 id);
    // Forgets everything; the next search reads the table again.
    void invalidate();
    // Waits for a running read (tests and benchmarks); true when the index is ready.
    bool waitUntilReady(int timeoutMs);
    // While held, a finished background read is not taken over (tests: what is shown while
    // the catalogue is being read).
    void holdReads(bool hold);

    int size() const { return base_ ? view().size() : 0; }

    // Tables with at most this many rows are read at once, larger ones in the background.
    static void setReadAtOnceUpTo(qint64 rows);
    static qint64 readAtOnceUpTo();
    // While the catalogue is being read, this many of the newest keys are searched.
    static constexpr qint64 kNewestSearched = 5000;

    // The text the index searches in for a product, and how a typed text is folded.
    static QString fold(const QString& text);

signals:
    // The catalogue has been read (again): searches shown so far may be incomplete or old.
    void ready();

private:
    ProductSearchIndex() = default;
    bool small() const;
    bool readAtOnce(const ProductTableStamp& stamp);
    void startReading(const ProductTableStamp& stamp);
    void startCheck();
    void stopReading();
    bool adoptRead();
    bool appendFrom(qint64 afterId);
    void setPatch(qint64 id, const QString& folded);

    QString source_;  // which database the index was read from
    qint64 dataVersion_ = -1;
    qint64 maxId_ = 0;
    qint64 rows_ = -1;     // rows in the table as last seen (PostgreSQL)
    qint64 checksum_ = 0;  // checksum as last seen (PostgreSQL)
    qint64 lastCheckMs_ = 0;
    std::shared_ptr<const CatalogueTexts> base_;
    struct Patch {
        QString folded;  // null: deleted
        quint64 seq = 0;
    };
    QMap<qint64, Patch> patches_;  // newer than base_
    quint64 seq_ = 0;
    bool held_ = false;

    // The background read. The thread fills `read_` and sets `done_`.
    std::thread builder_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    bool done_ = false;
    bool checkOnly_ = false;
    std::shared_ptr<const CatalogueTexts> read_;
    ProductTableStamp readStamp_;    // the main connection's stamp when the read started
    ProductTableStamp readerStamp_;  // what the thread saw (PostgreSQL: count and checksum)
    quint64 readSeq_ = 0;            // patches older than this are in the read
};

}  // namespace masterdata

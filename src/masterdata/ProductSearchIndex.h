#pragma once

#include <QBitArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

// The picker's substring search over product codes and names, in memory. A `like '%x%'`
// can use no index and reads the whole table on every keystroke; here the folded texts of
// every product lie in one buffer and a search looks for the needle's rarest character with
// a vectorised scan, checking the whole needle only where that character stands. One and two
// Chinese characters need no special case.
//
// The index follows the table: before each search it asks the database whether anything
// changed (SQLite's data_version for other connections, the highest ID for new rows, and on
// PostgreSQL the row count as well), appends new rows, and reloads when another connection
// changed or deleted rows. Changes made through ProductStore are applied directly.
namespace masterdata {

class ProductSearchIndex {
public:
    // The index of the current database connection.
    static ProductSearchIndex& instance();

    // Keys of the products whose code or name contains `text` (letter case ignored, taken
    // literally), newest (highest ID) first, at most `limit`. Empty text: the newest products.
    // `ok` is false when the database could not be read.
    QList<qint64> search(const QString& text, int limit, bool* ok = nullptr);

    // Changes made through this program's own connection.
    void productChanged(qint64 id, const QString& code, const QString& name);
    void productDeleted(qint64 id);
    // Forgets everything; the next search reloads.
    void invalidate();

    int size() const { return static_cast<int>(ids_.size()) - deadCount_ + patched_.size(); }

    // The text the index searches in for a product, and how a typed text is folded.
    static QString fold(const QString& text);

private:
    bool refresh();
    bool reload();
    bool appendFrom(qint64 afterId);
    void append(qint64 id, const QString& code, const QString& name);
    void searchMain(const QString& needle, int limit, QList<qint64>* out) const;
    int rowOf(qsizetype pos) const;

    QString source_;  // which database the index was read from
    qint64 dataVersion_ = -1;
    qint64 maxId_ = 0;
    qint64 rows_ = 0;  // rows in the table as last seen (PostgreSQL change test)

    QList<qint64> ids_;        // ascending
    QString text_;             // folded "code\1name\2" of every row, in ID order
    QList<qsizetype> starts_;  // start of each row in text_
    QBitArray dead_;           // rows deleted or changed since the load
    int deadCount_ = 0;
    QMap<qint64, QString> patched_;  // rows changed since the load: id -> folded text
    QVector<int> frequency_;         // occurrences of each UTF-16 unit in text_
};

}  // namespace masterdata

#include "masterdata/ProductSearchIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>

namespace masterdata {
namespace {

constexpr QChar kFieldEnd(0x01);  // between code and name
constexpr QChar kRowEnd(0x02);    // after the name
// Rows are searched newest block first; a block's matches are collected, then taken from its
// newest row down, so the scan stops once enough are found.
constexpr int kBlockRows = 4096;
// New rows up to this many are read at once on the next search; more make a new read.
constexpr qint64 kAppendAtOnce = 5000;
// A large PostgreSQL table is checked for changes by other workstations at most this often.
constexpr qint64 kCheckEveryMs = 3000;

qint64 g_readAtOnceUpTo = 20000;

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

CatalogueTexts::CatalogueTexts() { frequency.fill(0, 0x10000); }

void CatalogueTexts::append(qint64 id, const QString& code, const QString& name) {
    const qsizetype start = text.size();
    starts << start;
    ids << id;
    text += ProductSearchIndex::fold(code);
    text += kFieldEnd;
    text += ProductSearchIndex::fold(name);
    text += kRowEnd;
    const QChar* p = text.constData() + start;
    const QChar* end = text.constData() + text.size();
    for (; p != end; ++p) ++frequency[p->unicode()];
    maxId = std::max(maxId, id);
}

// --- searching ---

int ProductSearchView::size() const {
    if (!base_) return 0;
    qint64 n = base_->ids.size();
    for (auto it = overlay_.cbegin(); it != overlay_.cend(); ++it) {
        if (std::binary_search(base_->ids.cbegin(), base_->ids.cend(), it.key())) --n;
        if (!it.value().isNull()) ++n;
    }
    return static_cast<int>(n);
}

ProductSearchView::Result ProductSearchView::run(const QString& needle, int limit, bool count,
                                                 const std::function<bool()>& cancelled) const {
    Result result;
    if (!base_ || (limit <= 0 && !count)) return result;
    const CatalogueTexts& b = *base_;
    const int total = static_cast<int>(b.ids.size());
    QList<qint64>& out = result.ids;
    int matches = 0;
    // Rows changed since the read are searched in the overlay instead.
    auto hidden = [this](int row, const CatalogueTexts& t) {
        return !overlay_.isEmpty() && overlay_.contains(t.ids.at(row));
    };

    if (needle.isEmpty()) {
        for (int r = total - 1; r >= 0 && out.size() < limit; --r) {
            if (!hidden(r, b)) out << b.ids.at(r);
        }
        if (count) {
            matches = total;
            for (auto it = overlay_.cbegin(); it != overlay_.cend(); ++it) {
                if (std::binary_search(b.ids.cbegin(), b.ids.cend(), it.key())) --matches;
            }
        }
    } else {
        // The needle's rarest character is looked for; the whole needle is compared only there.
        int anchor = 0;
        for (int i = 1; i < needle.size(); ++i) {
            if (b.frequency.at(needle.at(i).unicode()) <
                b.frequency.at(needle.at(anchor).unicode()))
                anchor = i;
        }
        if (b.frequency.at(needle.at(anchor).unicode()) > 0) {
            const QChar anchorChar = needle.at(anchor);
            const QStringView all(b.text);
            const qsizetype textEnd = b.text.size();
            QList<int> hits;
            for (int blockEnd = total; blockEnd > 0; blockEnd -= kBlockRows) {
                if (out.size() >= limit && !count) break;
                if (cancelled && cancelled()) {
                    result.cancelled = true;
                    return result;
                }
                const int blockStart = std::max(0, blockEnd - kBlockRows);
                const qsizetype end = blockEnd == total ? textEnd : b.starts.at(blockEnd);
                qsizetype from = b.starts.at(blockStart) + anchor;
                int row = blockStart;  // the row that holds `from - anchor`
                hits.clear();
                while (from < end) {
                    const qsizetype p = all.mid(from, end - from).indexOf(anchorChar);
                    if (p < 0) break;
                    const qsizetype at = from + p - anchor;
                    if (all.mid(at, needle.size()) == needle) {
                        // Rows are walked forward with the scan: no search for the row.
                        while (row + 1 < total && b.starts.at(row + 1) <= at) ++row;
                        if (!hidden(row, b)) hits << row;
                        // One hit per row is enough: go on at the next row.
                        from = (row + 1 < total ? b.starts.at(row + 1) : textEnd) + anchor;
                        ++row;
                    } else {
                        from += p + 1;
                    }
                }
                matches += static_cast<int>(hits.size());
                for (auto it = hits.crbegin(); it != hits.crend() && out.size() < limit; ++it)
                    out << b.ids.at(*it);
            }
        }
    }
    if (!overlay_.isEmpty()) {
        // Rows changed since the read are few: test each and merge them in by key.
        bool added = false;
        for (auto it = overlay_.cbegin(); it != overlay_.cend(); ++it) {
            if (it.value().isNull()) continue;
            if (!needle.isEmpty() && !it.value().contains(needle)) continue;
            ++matches;
            out << it.key();
            added = true;
        }
        if (added) {
            std::sort(out.begin(), out.end(), std::greater<qint64>());
            if (out.size() > limit) out.resize(std::max(0, limit));
        }
    }
    if (count) result.count = matches;
    return result;
}

// --- the index ---

ProductSearchIndex& ProductSearchIndex::instance() {
    static ProductSearchIndex index;
    // A read still running when the program ends must not outlive the application object:
    // Qt's SQL registry and drivers go with it, and the thread would use them while they are
    // torn down. The post routines run first thing in the application's destructor.
    static const bool stopAtExit = [] {
        qAddPostRoutine(+[] { instance().stopReading(); });
        return true;
    }();
    Q_UNUSED(stopAtExit);
    return index;
}

ProductSearchIndex::~ProductSearchIndex() { stopReading(); }

void ProductSearchIndex::setReadAtOnceUpTo(qint64 rows) { g_readAtOnceUpTo = rows; }
qint64 ProductSearchIndex::readAtOnceUpTo() { return g_readAtOnceUpTo; }

QString ProductSearchIndex::fold(const QString& text) {
    QString folded = text.toLower();
    // The separators of the buffer never occur in a searched text, so no match spans rows.
    for (QChar& c : folded) {
        if (c.unicode() < 0x20) c = QChar(' ');
    }
    return folded;
}

ProductSearchView ProductSearchIndex::view() const {
    ProductSearchView v;
    v.base_ = base_;
    for (auto it = patches_.cbegin(); it != patches_.cend(); ++it)
        v.overlay_.insert(it.key(), it.value().folded);
    return v;
}

void ProductSearchIndex::stopReading() {
    if (!builder_.joinable()) return;
    stop_ = true;
    builder_.join();
    stop_ = false;
    std::lock_guard lock(mutex_);
    done_ = false;
    read_.reset();
}

void ProductSearchIndex::invalidate() {
    stopReading();
    source_.clear();
    base_.reset();
    patches_.clear();
    maxId_ = 0;
    rows_ = -1;
    checksum_ = 0;
    dataVersion_ = -1;
    lastCheckMs_ = 0;
}

bool ProductSearchIndex::small() const {
    return base_ && base_->ids.size() + patches_.size() <= g_readAtOnceUpTo;
}

void ProductSearchIndex::setPatch(qint64 id, const QString& folded) {
    patches_.insert(id, Patch{folded, ++seq_});
    maxId_ = std::max(maxId_, id);
}

bool ProductSearchIndex::readAtOnce(const ProductTableStamp& stamp) {
    stopReading();
    auto texts = std::make_shared<CatalogueTexts>();
    const bool ok =
        ForEachProductText(0, [&texts](qint64 id, const QString& code, const QString& name) {
            texts->append(id, code, name);
        });
    if (!ok) return false;
    texts->text.squeeze();
    base_ = std::move(texts);
    patches_.clear();
    maxId_ = std::max(base_->maxId, stamp.maxId);
    dataVersion_ = stamp.dataVersion;
    rows_ = stamp.rows;
    checksum_ = stamp.checksum;
    lastCheckMs_ = nowMs();
    return true;
}

void ProductSearchIndex::startReading(const ProductTableStamp& stamp) {
    if (builder_.joinable()) {
        std::lock_guard lock(mutex_);
        if (!checkOnly_) return;  // a read is running already
    }
    stopReading();
    const ProductReadSource source = CurrentProductReadSource();
    // The stamp as the main connection sees it now: what the read shows at least.
    readStamp_ = stamp;
    readSeq_ = seq_ + 1;
    checkOnly_ = false;
    dataVersion_ = stamp.dataVersion;
    builder_ = std::thread([this, source] {
        auto texts = std::make_shared<CatalogueTexts>();
        ProductTableStamp stamp;  // PostgreSQL: count and checksum as the read saw them
        int n = 0;
        const bool ok = ReadProductTextsApart(
            source, source.postgres ? &stamp : nullptr,
            [this, &texts, &n](qint64 id, const QString& code, const QString& name) {
                texts->append(id, code, name);
                return (++n & 1023) != 0 || !stop_;
            });
        if (ok && !stop_) texts->text.squeeze();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            readerStamp_ = stamp;
            if (ok && !stop_) read_ = std::move(texts);
        }
        if (!stop_) {
            QMetaObject::invokeMethod(
                this, [this] { adoptRead(); }, Qt::QueuedConnection);
        }
    });
}

void ProductSearchIndex::startCheck() {
    if (builder_.joinable()) return;
    const ProductReadSource source = CurrentProductReadSource();
    lastCheckMs_ = nowMs();
    checkOnly_ = true;
    builder_ = std::thread([this, source] {
        ProductTableStamp stamp;
        ReadProductTextsApart(source, &stamp, {});
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            readerStamp_ = stamp;
        }
        if (!stop_) {
            QMetaObject::invokeMethod(
                this, [this] { adoptRead(); }, Qt::QueuedConnection);
        }
    });
}

bool ProductSearchIndex::adoptRead() {
    std::shared_ptr<const CatalogueTexts> read;
    ProductTableStamp stamp, readerStamp;
    bool checkOnly = false;
    if (held_) return false;
    {
        std::lock_guard lock(mutex_);
        if (!done_) return false;
        read = std::move(read_);
        stamp = readStamp_;
        readerStamp = readerStamp_;
        checkOnly = checkOnly_;
        done_ = false;
    }
    builder_.join();
    if (checkOnly) {
        // Another workstation changed or deleted rows: read the table again.
        const bool changed = readerStamp.ok && base_ &&
                             (readerStamp.rows != rows_ || readerStamp.checksum != checksum_);
        if (changed) {
            const ProductTableStamp now = ReadProductTableStamp(false);
            if (now.ok && now.source == source_) startReading(now);
        }
        return false;
    }
    if (!read || stamp.source != source_) return false;
    base_ = std::move(read);
    if (readerStamp.ok) {
        rows_ = readerStamp.rows;
        checksum_ = readerStamp.checksum;
    }
    // What was changed before the read started is in it; later changes stay on top.
    for (auto it = patches_.begin(); it != patches_.end();) {
        if (it.value().seq < readSeq_)
            it = patches_.erase(it);
        else
            ++it;
    }
    maxId_ = std::max(maxId_, base_->maxId);
    lastCheckMs_ = nowMs();
    emit ready();
    return true;
}

void ProductSearchIndex::holdReads(bool hold) {
    held_ = hold;
    if (!hold && isReading())
        QMetaObject::invokeMethod(
            this, [this] { adoptRead(); }, Qt::QueuedConnection);
}

bool ProductSearchIndex::waitUntilReady(int timeoutMs) {
    held_ = false;
    if (!refresh()) return false;
    QElapsedTimer timer;
    timer.start();
    while (isReading()) {
        bool done = false;
        {
            std::lock_guard lock(mutex_);
            done = done_;
        }
        if (done) {
            adoptRead();  // may start the next read
        } else {
            if (timer.elapsed() > timeoutMs) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return isReady();
}

bool ProductSearchIndex::appendFrom(qint64 afterId) {
    return ForEachProductText(afterId, [this](qint64 id, const QString& code, const QString& name) {
        setPatch(id, fold(code) + kFieldEnd + fold(name));
        if (rows_ >= 0) ++rows_;
    });
}

bool ProductSearchIndex::refresh() {
    adoptRead();
    const bool full = !base_ || small();
    const ProductTableStamp stamp = ReadProductTableStamp(full);
    if (!stamp.ok) return false;
    if (stamp.source != source_) {
        // Another database: nothing of the old one is shown.
        invalidate();
        source_ = stamp.source;
    }
    const bool readAtOnceFits =
        stamp.maxId <= g_readAtOnceUpTo || (stamp.rows >= 0 && stamp.rows <= g_readAtOnceUpTo);
    if (!base_) {
        maxId_ = std::max(maxId_, stamp.maxId);  // the newest keys are searched meanwhile
        if (isReading()) return true;
        if (readAtOnceFits) return readAtOnce(stamp);
        startReading(stamp);
        return true;
    }
    bool changedElsewhere = stamp.maxId < maxId_ || stamp.dataVersion != dataVersion_ ||
                            (full && (stamp.rows != rows_ || stamp.checksum != checksum_));
    if (stamp.maxId > maxId_) {
        if (stamp.maxId - maxId_ <= kAppendAtOnce || small()) {
            if (!appendFrom(maxId_)) return false;
            // New rows alone change the count and the checksum as well.
            if (full && !changedElsewhere) changedElsewhere = stamp.rows != rows_;
        } else {
            changedElsewhere = true;
        }
    }
    if (changedElsewhere) {
        if (small() || readAtOnceFits) return readAtOnce(stamp);
        startReading(stamp);
        return true;
    }
    if (!full && stamp.postgres && nowMs() - lastCheckMs_ > kCheckEveryMs) startCheck();
    return true;
}

QList<qint64> ProductSearchIndex::search(const QString& text, int limit, bool* ok, bool* complete) {
    const bool fresh = refresh();
    if (ok) *ok = fresh;
    if (complete) *complete = fresh && isReady();
    if (!fresh || limit <= 0) return {};
    const QString needle = fold(text);
    if (!isReady()) {
        return NewestProductIdsContaining(needle, std::max<qint64>(0, maxId_ - kNewestSearched),
                                          limit, ok);
    }
    return view().run(needle, limit, false).ids;
}

int ProductSearchIndex::count(const QString& text) {
    if (!refresh() || !isReady()) return -1;
    return view().run(fold(text), 0, true).count;
}

void ProductSearchIndex::productChanged(qint64 id, const QString& code, const QString& name) {
    if (source_.isEmpty() || id > maxId_) return;  // read with the next search anyway
    setPatch(id, fold(code) + kFieldEnd + fold(name));
}

void ProductSearchIndex::productDeleted(qint64 id) {
    if (source_.isEmpty()) return;
    const bool known = patches_.contains(id) ||
                       (base_ && std::binary_search(base_->ids.cbegin(), base_->ids.cend(), id));
    setPatch(id, QString());
    if (known && rows_ > 0) --rows_;
}

}  // namespace masterdata

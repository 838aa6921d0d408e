#include "masterdata/ProductSearchIndex.h"

#include <algorithm>

#include "masterdata/ProductStore.h"

namespace masterdata {
namespace {

constexpr QChar kFieldEnd(0x01);  // between code and name
constexpr QChar kRowEnd(0x02);    // after the name
// Rows are searched newest block first; a block's matches are collected, then taken from its
// newest row down, so the scan stops once enough are found.
constexpr int kBlockRows = 4096;

}  // namespace

ProductSearchIndex& ProductSearchIndex::instance() {
    static ProductSearchIndex index;
    return index;
}

QString ProductSearchIndex::fold(const QString& text) {
    QString folded = text.toLower();
    // The separators of the buffer never occur in a searched text, so no match spans rows.
    for (QChar& c : folded) {
        if (c.unicode() < 0x20) c = QChar(' ');
    }
    return folded;
}

void ProductSearchIndex::invalidate() {
    source_.clear();
    ids_.clear();
    text_.clear();
    starts_.clear();
    dead_.clear();
    deadCount_ = 0;
    patched_.clear();
    frequency_.clear();
    maxId_ = 0;
    rows_ = 0;
    dataVersion_ = -1;
}

void ProductSearchIndex::append(qint64 id, const QString& code, const QString& name) {
    starts_ << text_.size();
    ids_ << id;
    const QString row = fold(code) + kFieldEnd + fold(name) + kRowEnd;
    for (QChar c : row) ++frequency_[c.unicode()];
    text_ += row;
    maxId_ = std::max(maxId_, id);
}

bool ProductSearchIndex::reload() {
    invalidate();
    const ProductTableStamp stamp = ReadProductTableStamp();
    if (!stamp.ok) return false;
    frequency_.fill(0, 0x10000);
    const bool ok = ForEachProductText(
        0, [this](qint64 id, const QString& code, const QString& name) { append(id, code, name); });
    if (!ok) {
        invalidate();
        return false;
    }
    dead_.resize(ids_.size());
    source_ = stamp.source;
    dataVersion_ = stamp.dataVersion;
    rows_ = ids_.size();
    text_.squeeze();
    return true;
}

bool ProductSearchIndex::appendFrom(qint64 afterId) {
    const qsizetype before = ids_.size();
    const bool ok = ForEachProductText(
        afterId,
        [this](qint64 id, const QString& code, const QString& name) { append(id, code, name); });
    dead_.resize(ids_.size());
    rows_ += ids_.size() - before;
    return ok;
}

bool ProductSearchIndex::refresh() {
    const ProductTableStamp stamp = ReadProductTableStamp();
    if (!stamp.ok) return false;
    // Another database, or rows changed by another connection: read everything again.
    if (stamp.source != source_ || stamp.dataVersion != dataVersion_ || stamp.maxId < maxId_)
        return reload();
    if (stamp.maxId > maxId_ && !appendFrom(maxId_)) return reload();
    // The row count is known only where it is cheap to ask (PostgreSQL); a difference means
    // rows deleted or added by another workstation below the highest key.
    if (stamp.rows >= 0 && stamp.rows != rows_) return reload();
    return true;
}

int ProductSearchIndex::rowOf(qsizetype pos) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return static_cast<int>(it - starts_.begin()) - 1;
}

void ProductSearchIndex::searchMain(const QString& needle, int limit, QList<qint64>* out) const {
    const int total = static_cast<int>(ids_.size());
    if (needle.isEmpty()) {
        for (int r = total - 1; r >= 0 && out->size() < limit; --r) {
            if (!dead_.testBit(r)) *out << ids_.at(r);
        }
        return;
    }
    // The needle's rarest character is looked for; the whole needle is compared only there.
    int anchor = 0;
    for (int i = 1; i < needle.size(); ++i) {
        if (frequency_.value(needle.at(i).unicode()) <
            frequency_.value(needle.at(anchor).unicode()))
            anchor = i;
    }
    if (frequency_.value(needle.at(anchor).unicode()) == 0) return;
    const QChar anchorChar = needle.at(anchor);
    const QStringView all(text_);
    QList<int> hits;
    for (int blockEnd = total; blockEnd > 0 && out->size() < limit; blockEnd -= kBlockRows) {
        const int blockStart = std::max(0, blockEnd - kBlockRows);
        const qsizetype end = blockEnd == total ? text_.size() : starts_.at(blockEnd);
        qsizetype from = starts_.at(blockStart) + anchor;
        hits.clear();
        while (from < end) {
            const qsizetype p = all.mid(from, end - from).indexOf(anchorChar);
            if (p < 0) break;
            const qsizetype at = from + p - anchor;
            if (all.mid(at, needle.size()) == needle) {
                const int row = rowOf(at);
                hits << row;
                // One hit per row is enough: go on at the next row.
                from = (row + 1 < total ? starts_.at(row + 1) : text_.size()) + anchor;
            } else {
                from += p + 1;
            }
        }
        for (auto it = hits.crbegin(); it != hits.crend() && out->size() < limit; ++it) {
            if (!dead_.testBit(*it)) *out << ids_.at(*it);
        }
    }
}

QList<qint64> ProductSearchIndex::search(const QString& text, int limit, bool* ok) {
    const bool fresh = refresh();
    if (ok) *ok = fresh;
    QList<qint64> found;
    if (!fresh || limit <= 0) return found;
    const QString needle = fold(text);
    searchMain(needle, limit, &found);
    if (patched_.isEmpty()) return found;
    // Rows changed since the load are few: test each and merge them in by key.
    for (auto it = patched_.cbegin(); it != patched_.cend(); ++it) {
        if (needle.isEmpty() || it.value().contains(needle)) found << it.key();
    }
    std::sort(found.begin(), found.end(), std::greater<qint64>());
    if (found.size() > limit) found.resize(limit);
    return found;
}

void ProductSearchIndex::productChanged(qint64 id, const QString& code, const QString& name) {
    if (source_.isEmpty() || id > maxId_) return;  // read with the next search anyway
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), id);
    const int row = static_cast<int>(it - ids_.cbegin());
    if (it != ids_.cend() && *it == id && !dead_.testBit(row)) {
        dead_.setBit(row);
        ++deadCount_;
    }
    patched_.insert(id, fold(code) + kFieldEnd + fold(name));
}

void ProductSearchIndex::productDeleted(qint64 id) {
    if (source_.isEmpty()) return;
    const auto it = std::lower_bound(ids_.cbegin(), ids_.cend(), id);
    const int row = static_cast<int>(it - ids_.cbegin());
    bool existed = patched_.remove(id) > 0;
    if (it != ids_.cend() && *it == id && !dead_.testBit(row)) {
        dead_.setBit(row);
        ++deadCount_;
        existed = true;
    }
    if (existed) --rows_;
}

}  // namespace masterdata

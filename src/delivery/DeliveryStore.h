#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "data/Expected.h"
#include "delivery/NoteLine.h"
#include "report/Dataset.h"

// All SQL on tb_DeliveryMain and tb_DeliveryDetail: storing a note (new or corrected),
// deleting notes, and reading the list and a note's lines. Forms gather the values and call
// these routines; every store runs in one transaction, so a note is stored whole or not at
// all.
namespace delivery {

// What the editor holds when the user stores a note. Texts are taken as shown (not trimmed).
struct NoteInput {
    QString deliveryNO;
    QDateTime deliveryDate;
    QString customerName, customerRealName, customerPhone, customerAddress;
    QString totalMoney;     // text of the total in figures
    QString totalMoneyBig;  // text of the total in capitals
    QString remark, createRealName;
    QList<NoteLine> lines;  // grid rows 1..n in order; empty rows included
};

// A note that passed CheckInput and is ready to be written: only lines with an amount or a
// product or remark, in order (their position + 1 is the stored line number), numbers as exact
// texts (a quantity or price not given is empty).
struct PreparedNote {
    QString deliveryNO;
    QDateTime deliveryDate;
    QString customerName, customerRealName, customerPhone, customerAddress;
    QString totalMoney;  // fixed two-decimal text
    QString totalMoneyBig, remark, createRealName;
    QList<NoteLine> lines;
};

// Checks the note before anything is written: a total of zero is refused with the
// message the user sees, and so is a line whose typed quantity or price is not a number (the
// message names the line). Lines without an amount (or with an amount of zero) and without a
// product or remark are left out; a named line without an amount is kept (goods given free),
// its empty quantity or price left empty. The lines kept are numbered 1, 2, 3 ...
data::Expected<PreparedNote> CheckInput(const NoteInput& input);

// The outcome of a store: whether the note was written, under which number, and a text for
// the user when something went wrong (also after storing, e.g. a counter that cannot advance).
struct StoreResult {
    bool stored = false;
    QString deliveryNO;
    QString message;
    // For the user when the note was stored under another number than the one shown.
    QString notice;
};

// Stores a new note. When its number is already stored (letter case ignored; by another
// instance or workstation, or before a crash) the note gets the counter's number, or the
// first free one after it. Other instances wait meanwhile, so two never store one number.
// The counter moves past the stored number inside the store's transaction: a crash leaves
// at most an unused number. A note refused before the commit leaves the counter as it was.
StoreResult AddDelivery(PreparedNote note);

// Called with the name of each step a new note passes ("counter written", "committed"), for
// tests that cut a store off at one of them. Returns the previous hook.
using StoreStepHook = void (*)(const char* step);
StoreStepHook SetStoreStepHook(StoreStepHook hook);

// Replaces the stored note `deliveryNO` by `note` under the same number (delete and insert in
// one transaction). The counter does not advance.
StoreResult ReplaceDelivery(const QString& deliveryNO, PreparedNote note);

// Deletes the header and lines of the note `deliveryNO`; true when a header was deleted.
bool DeleteDelivery(const QString& deliveryNO);

// Whether a note with this number is stored, letter case ignored.
bool DeliveryNOExists(const QString& deliveryNO);

// --- the list of stored notes ---

enum class ListFilter { All = 0, Today = 1, CurrentMonth = 2, RecentMonth = 3 };

// Item texts of the filter choice, in index order.
QStringList ListFilterNames();

// The date range of a filter on the day `now`: today; the current month; 15 days before to
// 15 days after today. No range for "all notes".
std::optional<std::pair<QDateTime, QDateTime>> ListBounds(ListFilter filter, const QDateTime& now);

// One row of the list, newest first.
struct ListRow {
    qint64 id = 0;
    QString deliveryNO;
    QDateTime deliveryDate;
    double totalMoney = 0;
    QString customerName, customerRealName, customerPhone, customerAddress, remark, createRealName;
};

// The list in windows, for a view over millions of notes: the highest key now (`topId`, -1 in
// an empty table), how many notes with keys up to `topId` the filter lists, and the rows of one
// window of them, newest first (keys up to `topId` and below `below`, `offset` rows skipped).
bool ListTop(qint64* topId);
bool ListCount(ListFilter filter, const QDateTime& now, qint64 topId, int* rows);
QList<ListRow> ListWindow(ListFilter filter, const QDateTime& now, qint64 topId, qint64 below,
                          int offset, int limit, bool* ok = nullptr);
// The list row of one stored note; none when it is not stored.
std::optional<ListRow> ListRowByNumber(const QString& deliveryNO);
// Numbers of the notes dated from `from` to `to` (both included), oldest first.
QStringList DeliveryNumbersBetween(const QDateTime& from, const QDateTime& to);

// Keys of the notes a filter lists, newest stored first. `ok` tells whether the query ran.
// With `topId` >= 0 only keys up to it (the notes a paged list counted).
QList<qint64> ListIds(ListFilter filter, const QDateTime& now, bool* ok = nullptr,
                      qint64 topId = -1);

// The rows with these keys, newest first; keys of notes deleted meanwhile give no row.
QList<ListRow> ListRowsByIds(const QList<qint64>& ids);

// Deletes the notes with these keys (header and lines) in one transaction; true when all
// went through.
bool DeleteDeliveriesById(const QList<qint64>& ids);

// The lines of a stored note in the order they were stored: the quantity as the stored
// number reads (3, 2.5, 102500.25), price and amount as fixed two-decimal text.
QList<NoteLine> DeliveryLines(const QString& deliveryNO);

// The note's header row (frxDsMain) and its lines in the order they were stored
// (frxDsDetail) with every column, for printing. False when a query failed.
bool ReadNoteDatasets(const QString& deliveryNO, report::Dataset* main, report::Dataset* detail);

}  // namespace delivery

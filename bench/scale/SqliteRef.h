#pragma once

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The reference side of the scale benchmarks: filling the big tables fast through SQLite's C
// API, running the program's statements straight on the C API and in the sqlite3 shell, and
// the small helpers every case shares (medians, peak memory).
namespace benchref {

double median(std::vector<double> v);
double msSince(qint64 startNs);
qint64 nowNs();
// Peak resident memory of this process so far (VmHWM), in MB.
double peakMb();

// The database file of a data folder.
QString dbPath(const QString& dataDir);

class Db {
public:
    explicit Db(const QString& path);
    ~Db();
    sqlite3* handle() const { return db_; }
    void exec(const char* sql);
    // Runs `sql` with text parameters and steps through every row; returns the row count.
    int query(const char* sql, const QStringList& params);

private:
    sqlite3* db_ = nullptr;
};

// Fills the tables of an already provisioned folder: `products` products (every 10,000th is a
// copper fitting, so searches for it match rarely), `customers` customers and `notes` notes,
// the first `notesWithLines` of them with 10 lines each.
void Fill(const QString& dataDir, int products, int customers, int notes, int notesWithLines);

// Time in ms of `sql` (literal, no parameters) as the sqlite3 shell reports it (".timer on"),
// median over `runs` runs in one shell process. Negative when the shell is missing.
double ShellMedianMs(const QString& dbFile, const QString& sql, int runs);

// Median over `runs` of `body`, in ms.
double MedianMs(int runs, const std::function<void()>& body);

}  // namespace benchref

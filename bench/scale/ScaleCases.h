#pragma once

#include <QString>

// One function per row of the table in bench/README.md. Each runs over a data folder filled by
// `bench_scale fill` and prints its markdown row: the program's median, the reference's median
// in the same run, and the peak memory where the row has a memory goal.
namespace benchcases {

void Picker(const QString& dir);
void Store(const QString& dir);
void AddNote(const QString& dir);
void NoteList(const QString& dir);
void NoteListOnce(bool firstWindow);
void PrintOne(const QString& dir);
void PrintBatch(const QString& dir, int notes);
void MasterList(const QString& dir, const QString& which);

}  // namespace benchcases

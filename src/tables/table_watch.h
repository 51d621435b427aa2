// Other programs (spreadsheets, GIS tools, scripts) change tables without
// looking at lock files. Before the program relies on what it knows of the
// table in use (before every write, and before each command uses the
// record count) it compares that with the file: which file the name names,
// its size and its header.
#pragma once

#include "tables/current_table.h"

enum class TableCheck {
  kUnchanged,  // the file is as this program left it
  kFollowed,   // records appended elsewhere are counted, or a file put in
               // place under the same name with the same structure is now
               // the one open; the header copy is the file's
  kChanged,    // another structure, fewer records than counted, or no file
               // any more: the table must be closed; nothing was written
};

// Compares `table` with its file and follows what can be followed. Never
// writes. Operating-system read errors throw RunTimeError.
TableCheck CheckTable(CurrentTable& table);

// Notes which file `table.fileNumber` is (after an open).
void NoteFileIdentity(CurrentTable& table);

// A POSIX write lock on the header bytes while a record and the header are
// written, for the programs that honour such locks. Waits about five seconds
// for another holder, then goes on without it (the lock file is what keeps
// other nodes away). Nothing on a file open only for reading.
class HeaderWriteLock {
 public:
  explicit HeaderWriteLock(const CurrentTable& table);
  ~HeaderWriteLock();
  HeaderWriteLock(const HeaderWriteLock&) = delete;
  HeaderWriteLock& operator=(const HeaderWriteLock&) = delete;

 private:
  int fd_ = -1;
};

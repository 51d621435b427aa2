#include "tables/table_file.h"

#include <unistd.h>

#include "tables/lock_file.h"

void CloseTable(CurrentTable& table) {
  if (!table.InUse()) return;
  if (table.holdsLock) ReleaseLock(table.fileName);
  table.holdsLock = false;
  if (table.fileNumber >= 0) close(table.fileNumber);
  table.fileNumber = -1;
  table.fileName.clear();
}

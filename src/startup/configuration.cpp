#include "startup/configuration.h"

#include <sys/stat.h>

#include <vector>

#include "query/table_access.h"
#include "startup/call_control.h"
#include "startup/caller_terms.h"
#include "startup/config_record.h"
#include "startup/caller_line.h"
#include "startup/drop_file.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"
#include "terminal/output.h"

namespace {

const char* const kLocalSettings = "COM0:000000,N,8,1,RB1024,XON";

// A fault of the configuration or of the caller's data: the orderly end.
[[noreturn]] void TurnAway(Program& p) {
  Shutdown(p);
  EndProgram();
}

// The field texts of record 1 of REVIVA.DBF, the table closed again.
std::vector<std::string> ReadConfigurationRecord(Program& p) {
  std::string name = "REVIVA.DBF";
  if (OpenTableShowing(p, name, false) != 0) {
    PrintLine(p.term, "REVIVA.DBF not found");
    TurnAway(p);
  }
  p.table.currentRecord = 1;
  ReadRecord(p.table);
  std::vector<std::string> values;
  for (int16_t i = 1; i <= p.table.fieldCount; ++i)
    values.push_back(p.table.fields[static_cast<size_t>(i)].value);
  CloseTable(p.table);
  return values;
}

// The door information file may sit anywhere the board software keeps it,
// so its name is not held to the 64 characters of a table name.
bool DoorInfoFileExists(const std::string& path) {
  struct stat st {};
  return stat(ResolveName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int ReadConfiguration(Program& p) {
  ConfigRecord record = ConfigFromFields(ReadConfigurationRecord(p));
  p.config = record.config;
  ApplyLaunchOptions(p.launch, p.config);
  if (!p.config.logFileName.empty()) p.log.Open(p.config.logFileName, p.texts.logStamp);
  p.out.localDisplay = record.localDisplay;

  p.caller.firstName.clear();
  p.caller.lastName = "Local";
  p.caller.accessLevel = 1;
  p.config.serialSettings = kLocalSettings;

  if (p.caller.localMode || p.config.doorInfoPath.empty()) {
    p.out.localDisplay = true;
    p.caller.localMode = true;
    return 0;
  }

  if (!DoorInfoFileExists(p.config.doorInfoPath)) TurnAway(p);
  DoorInfo door = ReadDropFile(p.config.doorInfoPath, LaunchLinePort(p.launch));
  p.caller.firstName = door.firstName + " ";
  p.caller.lastName = door.lastName;
  p.caller.colourOn = door.colourOn;
  p.caller.minutesAllowed = door.minutesLeft;

  p.caller.accessLevel = AccessLevelFor(door.securityNumber, p.config.levelThresholds);
  if (p.caller.accessLevel == 0) TurnAway(p);

  std::optional<std::string> speedPart =
      CallerSpeedPart(door.speedLine, p.config.speedLimit, p.config.speedLocked);
  if (!speedPart) TurnAway(p);

  p.config.serialSettings = LineSettingsText(door.portName, *speedPart);
  const int portFailed = OpenCallerLine(p);

  FillColourSequences(p.out, p.caller.colourOn);
  return portFailed;
}

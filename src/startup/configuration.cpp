#include "startup/configuration.h"

#include <sys/stat.h>

#include <vector>

#include "query/table_access.h"
#include "startup/call_control.h"
#include "startup/caller_terms.h"
#include "startup/config_record.h"
#include "startup/caller_line.h"
#include "startup/drop_file.h"
#include "startup/exit_status.h"
#include "tables/record_io.h"
#include "tables/table_file.h"
#include "base/file_utils.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

const char* const kLocalSettings = "COM0:000000,N,8,1,RB1024,XON";

// Record 1 of REVIVA.DBF as field texts, the table closed again. A table
// that does not open, or has no record 1, is a fatal configuration fault.
std::vector<std::string> ReadConfigurationRecord(Program& p) {
  std::string name = "REVIVA.DBF";
  if (OpenTableShowing(p, name, false) != 0) {
    PrintLine(p.term, "REVIVA.DBF not found");
    FailStart(p, kExitConfiguration, "REVIVA.DBF cannot be opened as a dBASE III table");
  }
  if (p.table.recordCount < 1) {
    CloseTable(p.table);
    FailStart(p, kExitConfiguration, "REVIVA.DBF has no record 1");
  }
  p.table.currentRecord = 1;
  ReadRecord(p.table);
  std::vector<std::string> values;
  for (int16_t i = 1; i <= p.table.fieldCount; ++i)
    values.push_back(p.table.fields[static_cast<size_t>(i)].value);
  CloseTable(p.table);
  return values;
}

// A caller whom REVIVA.DBF does not admit is told so when the line opens;
// the run ends either way.
[[noreturn]] void TurnAway(Program& p, const DoorInfo& door, const std::string& reason) {
  p.config.serialSettings = LineSettingsText(door.portName, TrimRight(door.speedLine));
  if (OpenCallerLine(p) == 0 && CarrierPresent(p.term))
    PrintLine(p.term, "Sorry, this door is not open to you.");
  FailStart(p, kExitCallerRefused, reason);
}

// The door information file may sit anywhere the board software keeps it,
// so its name is not held to the 64 characters of a table name.
bool DoorInfoFileExists(const std::string& path) {
  struct stat st {};
  return stat(ResolveName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int ReadConfiguration(Program& p) {
  const std::vector<std::string> fields = ReadConfigurationRecord(p);
  ConfigRecord record = ConfigFromFields(fields);
  p.config = record.config;
  ApplyLaunchOptions(p.launch, p.config);
  if (!p.config.logFileName.empty()) p.log.Open(p.config.logFileName, p.texts.logStamp);
  // Missing values would read as 0 and open every level: no call on them.
  if (const std::string fault = ConfigFault(fields); !fault.empty())
    FailStart(p, kExitConfiguration, fault);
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

  if (!DoorInfoFileExists(p.config.doorInfoPath))
    FailStart(p, kExitDropFile, "The door information file " + CleanText(p.config.doorInfoPath) + " is not there");
  DoorInfo door = ReadDropFile(p.config.doorInfoPath, LaunchLinePort(p.launch));
  p.caller.firstName = door.firstName + " ";
  p.caller.lastName = door.lastName;
  p.caller.colourOn = door.colourOn;
  p.caller.minutesAllowed = door.minutesLeft;

  const std::string who = TrimRight(p.caller.firstName + p.caller.lastName);
  p.caller.accessLevel = AccessLevelFor(door.securityNumber, p.config.levelThresholds);
  if (p.caller.accessLevel == 0)
    TurnAway(p, door, "Caller '" + who + "' turned away: security " + std::to_string(door.securityNumber) +
                          " is below the level 1 threshold " + std::to_string(p.config.levelThresholds[0]));

  std::optional<std::string> speedPart =
      CallerSpeedPart(door.speedLine, p.config.speedLimit, p.config.speedLocked);
  if (!speedPart)
    TurnAway(p, door, "Caller '" + who + "' turned away: speed '" + TrimRight(door.speedLine) +
                          (p.config.speedLocked ? "' has no BAUD for the locked speed "
                                                : "' is above the limit ") +
                          std::to_string(p.config.speedLimit));

  p.config.serialSettings = LineSettingsText(door.portName, *speedPart);
  const int portFailed = OpenCallerLine(p);

  FillColourSequences(p.out, p.caller.colourOn);
  return portFailed;
}

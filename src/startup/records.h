// The program-wide records of one call. They are plain data: filled at
// start-up, read by every subsystem, changed only where noted.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Who is on the line and what they may do.
struct CallerInfo {
  std::string firstName;          // line 7 of the door file plus one blank; empty locally
  std::string lastName = "Local"; // line 8 of the door file
  int16_t accessLevel = 1;        // 0..4; changed later only by the SysOp's level key
  int16_t minutesAllowed = 0;     // clamped by start-up
  int32_t endMinute = 0;          // end of the caller's time, minutes since midnight
  bool localMode = false;         // nobody on the line: nothing sent, no carrier or time watch
  bool colourOn = false;          // caller wants ANSI colour
};

// The system's settings from record 1 of REVIVA.DBF.
struct SystemConfig {
  std::string sysopName;
  std::string systemName;
  int16_t screenLines = 25;                        // 25..60
  std::array<int32_t, 4> levelThresholds{};        // least security number per level 1..4
  std::string logFileName;                         // empty: no log
  std::string doorInfoPath;                        // empty: local mode
  int16_t minMinutes = 0;
  int16_t maxMinutes = 0;
  int32_t speedLimit = 0;
  bool speedLocked = false;
  std::string serialSettings = "COM0:000000,N,8,1,RB1024,XON";
  bool portFailed = false;
  bool utf8Caller = false;  // position 15: the caller's terminal speaks UTF-8, not CP437
};

// What the command line asks of this run beyond the DOS-style tail.
struct LaunchOptions {
  std::string dropFile;       // overrides the door information file of REVIVA.DBF
  bool standardIo = false;    // the caller is on standard input and output
  int connectPort = 0;        // the caller is on a connection to this loopback TCP port
  bool sysopShell = false;    // F6 may start a shell (off unless asked for)
  bool sysopConsole = false;  // the terminal is the SysOp's console during a caller's call too
  std::optional<bool> utf8;   // overrides position 15 of REVIVA.DBF
};

// Colours and the local mirror, shared by everything that prints.
struct OutputState {
  int16_t textColour = 7;
  int16_t inverseColour = 0;
  int16_t defaultColour = 7;
  // Sequences for colours 1, 2, 3, 4, 5, 7, 14 and inverse; empty without colour.
  std::array<std::string, 8> colourSequences{};
  std::string clearSequence;  // ESC [2J ESC [H for the template's [CLS] token; empty without colour
  bool localDisplay = true;
};

// What the line editor carries between calls.
struct EditorState {
  std::string fieldTemplate;  // what Ctrl-D, Ctrl-F copy from (record entry)
  std::string chatCarry;      // the word moved to the next chat line
  bool inChat = false;
};

// Search state that lives across commands.
struct SearchState {
  std::string findText;   // empty: no active search
  int16_t findField = 0;  // 0: all fields (fast search)
  int16_t findType = 1;   // comparison type 1..7
  int16_t lastStatus = 0; // 1: the last search found a record
  std::vector<std::string> lastShownValues;  // field values of the last record shown, offered again by ADD
};

// Wrong answers to table passwords in this call, per table name in
// capitals. A table answered wrongly three times asks no more.
struct PasswordTries {
  std::map<std::string, int> wrong;
};

// Menu state.
struct MenuState {
  bool menuMode = true;
  int16_t menuHelpLine = 1;
  int16_t menuItem = 1;
};

// Texts made once at start-up.
struct ProgramTexts {
  std::string versionText = "v2.15";
  std::string dateStamp;  // mm/dd/yy
  std::string logStamp;   // "05 Dec 21:07:33 VOQ  "
  std::string commandTail;
  std::string savedDirectory;
  bool noCarrierCheck = false;
};

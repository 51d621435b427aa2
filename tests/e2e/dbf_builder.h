// Small dBASE III tables for end-to-end runs: the configuration table
// REVIVA.DBF, the directory table VOQDIR.DBF and plain data tables, built
// byte by byte so a test states exactly what the program will read.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace e2e {

struct DbfField {
  std::string name;
  char type = 'C';  // C, N, L or D
  int length = 10;
  int decimals = 0;
};

// One record: its field texts in order, and whether it is marked deleted.
struct DbfRecord {
  std::vector<std::string> values;
  bool deleted = false;
};

// The bytes of a table. Values are padded to their field's width (N fields
// to the right) and cut when longer; the header carries the given date.
std::string MakeDbf(const std::vector<DbfField>& fields, const std::vector<DbfRecord>& records,
                    int year = 2026, int month = 12, int day = 5);

// Record 1 of REVIVA.DBF, position by position.
struct ConfigValues {
  std::string sysopName = "Sam SysOp";
  std::string systemName = "Test Board";
  std::string screenLines = "25";
  std::array<std::string, 4> thresholds{"10", "20", "30", "40"};
  std::string logFile;      // empty: no log
  std::string doorInfo;     // empty: local mode
  std::string minMinutes = "0";
  std::string maxMinutes = "120";
  std::string speed = "38400";
  std::string localDisplay = "T";
};
std::string ConfigTable(const ConfigValues& values);

// One entry of VOQDIR.DBF.
struct DirectoryEntry {
  std::string fileName;
  std::string subject;
  bool showNotes = false;
  std::array<std::string, 8> notes{};
  std::string password;
  std::string level;
};
std::string DirectoryTable(const std::vector<DirectoryEntry>& entries);

// The lines of a DORINFO1.DEF-style door information file, ended by CR LF.
struct DoorValues {
  std::string port;  // line 4
  std::string speed = "38400 BAUD,N,8,1";
  std::string firstName = "John";
  std::string lastName = "Smith";
  std::string colour = "1";
  std::string security = "50";
  std::string minutes = "60";
};
std::string DoorInfoFile(const DoorValues& values);

}  // namespace e2e

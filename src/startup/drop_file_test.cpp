/*
 * Tests the drop-file readers on CR LF text built from sample lines. DropFileKindFor picks a
 * layout from the base name alone, and DOOR32.SYS's comm type and handle choose the port. Each
 * layout has its own lines for the caller's fields and a least line count it accepts. ReadDropFile
 * reads files whatever their name's case, lets a non-empty line port replace the file's, and
 * throws kPastEnd on a short file.
 */
#include "startup/drop_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_utils.h"
#include "terminal/serial/line_factory.h"

namespace {

// Ends every line, the last included, with CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Eleven DOOR32.SYS lines: comm type, handle, speed 38400, real name sixth, alias seventh,
// security 50, minutes 60, emulation 1, and a final node line the reader does not need.
std::vector<std::string> Door32(const std::string& commType, const std::string& handle) {
  return {commType, handle, "38400", "Mystic BBS 1.12", "7", "John Smith", "Johnny", "50", "60", "1", "3"};
}

// Thirty-one DOOR.SYS lines in the old layout: port "COM2:", speed 19200, 8 data bits, full name
// tenth, security 110 fifteenth, minutes 126 nineteenth and "GR" twentieth.
std::vector<std::string> DoorSys() {
  std::vector<std::string> lines = {
      "COM2:", "19200", "8", "1", "38400", "Y", "Y", "Y", "Y", "Rick Greer", "Lewisville, Tx.",
      "214 221-7814", "214 221-7814", "SECRET", "110", "1456", "03/14/88", "7560", "126", "GR",
      "23", "Y", "1,2,3", "7", "01/01/99", "1", "Y", "0", "0", "0", "999999"};
  return lines;
}

}  // namespace

TEST(DropFile, KindFollowsTheName) {
  EXPECT_EQ(DropFileKindFor("/bbs/node1/door32.sys"), DropFileKind::kDoor32);
  EXPECT_EQ(DropFileKindFor("DOOR32.SYS"), DropFileKind::kDoor32);
  EXPECT_EQ(DropFileKindFor("/bbs/node1/Door.Sys"), DropFileKind::kDoorSys);
  EXPECT_EQ(DropFileKindFor("/bbs/node1/DORINFO3.DEF"), DropFileKind::kDorInfo);
  // Only the base name counts: a directory called door.sys does not make the file DOOR.SYS, and a
  // longer name ending in DOOR32.SYS is read as DORINFO1.DEF.
  EXPECT_EQ(DropFileKindFor("/bbs/door.sys/DORINFO1.DEF"), DropFileKind::kDorInfo);
  EXPECT_EQ(DropFileKindFor("MYDOOR32.SYS"), DropFileKind::kDorInfo);
}

TEST(DropFile, Door32CommTypeAndHandleChooseTheLine) {
  struct Case {
    std::string commType, handle, port;
  } cases[] = {
      {"2", "5", "SOCKET5"},    {"2", "0", "SOCKET0"},    {"2", "-1", "STDIO"},
      {"1", "4", "/dev/fd/4"},  {"0", "0", "COM0"},       {"1", "-1", "COM0"},
      {"9", "3", "COM0"},
  };
  // Comm type 2 gives a socket for any handle from 0 up and standard I/O for -1. Type 1 needs a
  // handle of 0 or more. Anything else, type 9 included, is a local logon on COM0.
  for (const Case& c : cases) {
    DoorInfo info;
    ASSERT_TRUE(ParseDoor32(Lines(Door32(c.commType, c.handle)), info));
    EXPECT_EQ(info.portName, c.port) << c.commType << " " << c.handle;
  }
}

TEST(DropFile, Door32Caller) {
  DoorInfo info;
  ASSERT_TRUE(ParseDoor32(Lines(Door32("2", "5")), info));
  EXPECT_EQ(info.speedLine, "38400 BAUD,N,8,1");
  EXPECT_EQ(info.firstName, "John");
  EXPECT_EQ(info.lastName, "Smith");
  EXPECT_EQ(info.securityNumber, 50);
  EXPECT_EQ(info.minutesLeft, 60);
  EXPECT_TRUE(info.colourOn);

  // No real name: the alias. ASCII emulation: no colour. Negative time: 1.
  std::vector<std::string> lines = Door32("2", "-1");
  // The same info is reused; each parse overwrites the fields it sets, so the checks below see the
  // second file's values.
  lines[5] = "";
  lines[6] = "Sysop";
  lines[8] = "-5";
  lines[9] = "0";
  lines.resize(10);  // some software leaves out the node line
  ASSERT_TRUE(ParseDoor32(Lines(lines), info));
  EXPECT_EQ(info.firstName, "Sysop");
  EXPECT_EQ(info.lastName, "");
  EXPECT_EQ(info.minutesLeft, 1);
  EXPECT_FALSE(info.colourOn);

  // Nine lines are one short of the ten required, so the parse is refused.
  lines.resize(9);
  EXPECT_FALSE(ParseDoor32(Lines(lines), info));
}

TEST(DropFile, DoorSysCaller) {
  DoorInfo info;
  ASSERT_TRUE(ParseDoorSys(Lines(DoorSys()), info));
  EXPECT_EQ(info.portName, "COM2");
  // The trailing colon of "COM2:" is dropped, and 8 data bits give N,8,1.
  EXPECT_EQ(info.speedLine, "19200 BAUD,N,8,1");
  EXPECT_EQ(info.firstName, "Rick");
  EXPECT_EQ(info.lastName, "Greer");
  EXPECT_EQ(info.securityNumber, 110);
  EXPECT_EQ(info.minutesLeft, 126);
  EXPECT_TRUE(info.colourOn);

  std::vector<std::string> lines = DoorSys();
  lines[0] = "COM0:";
  // Seven data bits switch the framing to E,7,1, and a twentieth line other than GR means no
  // colour.
  lines[2] = "7";
  lines[19] = "NG";
  // Twenty lines, the least ParseDoorSys accepts; the nineteen below are refused.
  lines.resize(20);
  ASSERT_TRUE(ParseDoorSys(Lines(lines), info));
  EXPECT_EQ(info.portName, "COM0");
  EXPECT_EQ(info.speedLine, "19200 BAUD,E,7,1");
  EXPECT_FALSE(info.colourOn);

  lines.resize(19);
  EXPECT_FALSE(ParseDoorSys(Lines(lines), info));
}

TEST(DropFile, ReadFromDiskByKindWithTheStdioSwitch) {
  char dir[] = "/tmp/zevodez-drop-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = dir;
  auto write = [&](const std::string& name, const std::string& text) {
    FILE* f = fopen((base + "/" + name).c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  };
  // Names are written in one case and read in another (door32.sys as DOOR32.SYS, DOOR.SYS as
  // door.sys), so both the kind and the read must ignore case.
  write("door32.sys", Lines(Door32("2", "6")));
  write("DOOR.SYS", Lines(DoorSys()));
  write("DORINFO1.DEF", Lines({"BBS", "SYSOP", "", "COM1", "2400 BAUD,N,8,1", "0", "Ann", "Lee",
                               "Town", "2", "30", "45"}));
  write("SHORT.SYS", "1\r\n");

  // With an empty linePort the file's handle gives SOCKET6; the calls after it pass a port that
  // replaces the file's whatever it names.
  EXPECT_EQ(ReadDropFile(base + "/DOOR32.SYS", "").portName, "SOCKET6");
  EXPECT_EQ(ReadDropFile(base + "/DOOR32.SYS", kStdioPortName).portName, "STDIO");
  EXPECT_EQ(ReadDropFile(base + "/door.sys", "").lastName, "Greer");
  EXPECT_EQ(ReadDropFile(base + "/dorinfo1.def", ConnectPortName(2001)).portName, "LOOPBACK2001");
  DoorInfo dorinfo = ReadDropFile(base + "/dorinfo1.def", kStdioPortName);
  EXPECT_EQ(dorinfo.portName, "STDIO");
  EXPECT_EQ(dorinfo.firstName, "Ann");
  EXPECT_TRUE(dorinfo.colourOn);  // 2 for ANSI, as some software writes
  try {
    // SHORT.SYS is no known name, so it is read as DORINFO1.DEF, and its one line is far too
    // short.
    ReadDropFile(base + "/SHORT.SYS", "");
    ADD_FAILURE() << "a short file was read";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, ErrorNumber::kPastEnd);
  }
  for (const char* name : {"door32.sys", "DOOR.SYS", "DORINFO1.DEF", "SHORT.SYS"})
    remove((base + "/" + name).c_str());
  rmdir(dir);
}

/*
 * Tests ParseDoorInfo, ReadDoorInfoFile and CompleteSpeedLine on DORINFO1.DEF text that DoorFile
 * builds. They cover which of the twelve lines land in DoorInfo, how numbers are rounded and
 * clamped, how short or cut files are refused, and how today's short speed lines are completed to
 * the old full form.
 */
#include "startup/door_info.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "base/file_utils.h"

namespace {

// Builds a twelve-line file. Nine fixed lines come first (port fourth, speed fifth, first and last
// name seventh and eighth), then colour, security 50 and minutes, each ended by eol, the last line
// included.
std::string DoorFile(const std::string& eol, const std::string& colour = "1",
                     const std::string& minutes = "60") {
  const char* lines[] = {"MY BBS", "SYSOP", "NAME", "COM1", "2400 BAUD,N,8,1", "0", "John", "Smith",
                         "Springfield"};
  std::string text;
  for (const char* l : lines) text += std::string(l) + eol;
  text += colour + eol + "50" + eol + minutes + eol;
  return text;
}

}  // namespace

TEST(DoorInfo, ReadsTheUsedLinesWithEitherLineEnd) {
  // Every line end must give the same fields; the trace shows eol.size(), so LF and CR alone both
  // show 1.
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(eol.size());
    DoorInfo info;
    ASSERT_TRUE(ParseDoorInfo(DoorFile(eol), info));
    EXPECT_EQ(info.portName, "COM1");
    EXPECT_EQ(info.speedLine, "2400 BAUD,N,8,1");
    EXPECT_EQ(info.firstName, "John");
    EXPECT_EQ(info.lastName, "Smith");
    EXPECT_TRUE(info.colourOn);
    EXPECT_EQ(info.securityNumber, 50);
    EXPECT_EQ(info.minutesLeft, 60);
  }
}

TEST(DoorInfo, ReadsNumbersAsTheProgramDoes) {
  struct Case {
    const char* colour;
    const char* minutes;
    bool colourOn;
    // Sixteen bits, so 99999 is expected to stop at 32767, the int16_t maximum.
    int16_t minutesLeft;
  } cases[] = {
      {"0", "-5", false, 1},       // negative minutes become 1
      {" 2", "30.5", true, 30},    // a half goes to the even neighbour
      {"GR", "abc", false, 0},     // no number reads as 0
      {"1", "99999", true, 32767}, // more than 16 bits hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    DoorInfo info;
    ASSERT_TRUE(ParseDoorInfo(DoorFile("\r\n", c.colour, c.minutes), info));
    EXPECT_EQ(info.colourOn, c.colourOn);
    EXPECT_EQ(info.minutesLeft, c.minutesLeft);
  }
}

TEST(DoorInfo, NeedsTwelveLines) {
  DoorInfo info;
  std::string full = DoorFile("\r\n");
  // Dropping the final CR LF leaves the minutes line unended, and it still counts as the twelfth
  // line.
  EXPECT_TRUE(ParseDoorInfo(full.substr(0, full.size() - 2), info));  // last line unended
  // Cutting just before "60" leaves eleven ended lines and an empty rest, which is not a twelfth
  // line.
  EXPECT_FALSE(ParseDoorInfo(full.substr(0, full.rfind("60")), info));
  EXPECT_FALSE(ParseDoorInfo("", info));
  // Ctrl-Z ends a DOS text file.
  std::string cut = full;
  // A Ctrl-Z placed before the security line ends the text there, so only ten lines are read.
  cut.insert(cut.find("50"), "\x1a");
  EXPECT_FALSE(ParseDoorInfo(cut, info));
}

TEST(DoorInfo, ShortFileIsReadPastItsEnd) {
  char dir[] = "/tmp/doorinfoXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // The file is written in lower case and then asked for in upper case, so the read must find it
  // whatever the case.
  const std::string path = std::string(dir) + "/dorinfo1.def";
  std::ofstream(path) << "one\r\ntwo\r\n";
  try {
    // Two lines are far short of twelve, so the read goes past the end and throws kPastEnd instead
    // of returning.
    ReadDoorInfoFile(std::string(dir) + "/DORINFO1.DEF");
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number, ErrorNumber::kPastEnd);
  }
  // Writing the same path again truncates it, so the full LF-ended file now reads.
  std::ofstream(path) << DoorFile("\n");
  EXPECT_EQ(ReadDoorInfoFile(std::string(dir) + "/DORINFO1.DEF").lastName, "Smith");
  unlink(path.c_str());
  rmdir(dir);
}

TEST(DoorInfo, SpeedLineAsTodaysBoardsWriteIt) {
  const struct {
    const char* line;
    const char* read;
  } cases[] = {
      {"57600", "57600 BAUD,N,8,1"},            // ENiGMA 1/2: the speed alone
      {"57600 BAUD", "57600 BAUD,N,8,1"},
      {" 38400  ", "38400 BAUD,N,8,1"},
      {"2400 BAUD,N,8,1", "2400 BAUD,N,8,1"},   // the old form stays as written
      {"9600 BAUD,E,7,2 ", "9600 BAUD,E,7,2"},
      {"19200,E", "19200,E,8,1"},                // items left out at the end
      {"19200,E,7", "19200,E,7,1"},
      {"", ""},                                  // nothing to complete
      {"LOCAL", "LOCAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CompleteSpeedLine(c.line), c.read);
    std::string text = DoorFile("\r\n");
    // 15 is the length of "2400 BAUD,N,8,1", so the case's line becomes the fifth line, and
    // ParseDoorInfo must complete it just as CompleteSpeedLine does.
    text.replace(text.find("2400 BAUD,N,8,1"), 15, c.line);
    DoorInfo info;
    ASSERT_TRUE(ParseDoorInfo(text, info));
    EXPECT_EQ(info.speedLine, c.read);
  }
}

/*
 * Checks how record 1's field texts become settings: positions, trimming and case, the screen-line
 * range, the speed lock, the local display, the character set in position 15, and the faults that
 * stop the start.
 */
#include "startup/config_record.h"

#include <gtest/gtest.h>

namespace {

// Builds fourteen fields in table order with position 12 left empty; each test chooses the screen
// lines, speed and display texts.
std::vector<std::string> Fields(const std::string& lines, const std::string& speed = "9600",
                                const std::string& display = "T") {
  return {"Sam Sysop   ", "The Board  ", lines, "10", "20", "30", "40", "VOQ.LOG   ",
          "/bbs/node1/dorinfo1.def  ", "5", "60", "", speed, display};
}

}  // namespace

// Trailing blanks go from names and paths, and the door path is upper-cased.
TEST(ConfigRecord, ReadsFieldsByPosition) {
  ConfigRecord r = ConfigFromFields(Fields("43"));
  EXPECT_EQ(r.config.sysopName, "Sam Sysop");
  EXPECT_EQ(r.config.systemName, "The Board");
  EXPECT_EQ(r.config.screenLines, 43);
  EXPECT_EQ(r.config.levelThresholds, (std::array<int32_t, 4>{10, 20, 30, 40}));
  EXPECT_EQ(r.config.logFileName, "VOQ.LOG");
  EXPECT_EQ(r.config.doorInfoPath, "/BBS/NODE1/DORINFO1.DEF");
  EXPECT_EQ(r.config.minMinutes, 5);
  EXPECT_EQ(r.config.maxMinutes, 60);
  EXPECT_EQ(r.config.speedLimit, 9600);
  EXPECT_FALSE(r.config.speedLocked);
  EXPECT_TRUE(r.localDisplay);
}

// Screen lines outside 25 to 60 become 25: an empty text reads as 0, and -50 is below the range.
TEST(ConfigRecord, ScreenLinesOutOfRangeAreTwentyFive) {
  struct Case {
    const char* text;
    int16_t lines;
  } cases[] = {{"24", 25}, {"25", 25}, {"43", 43}, {"60", 60}, {"61", 25}, {"", 25}, {"-50", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConfigFromFields(Fields(c.text)).config.screenLines, c.lines);
  }
}

TEST(ConfigRecord, SpeedLockAndLocalDisplay) {
  // Any L or l in the speed text locks it, wherever it stands, and the limit of "9600L" is still
  // read as 9600.
  EXPECT_TRUE(ConfigFromFields(Fields("25", "9600L")).config.speedLocked);
  EXPECT_TRUE(ConfigFromFields(Fields("25", "l 19200")).config.speedLocked);
  EXPECT_EQ(ConfigFromFields(Fields("25", "9600L")).config.speedLimit, 9600);
  EXPECT_EQ(ConfigFromFields(Fields("25", "")).config.speedLimit, 0);
  // Only "T", once its right side is trimmed, turns the local display on; "F" and "Y" do not.
  EXPECT_FALSE(ConfigFromFields(Fields("25", "9600", "F")).localDisplay);
  EXPECT_FALSE(ConfigFromFields(Fields("25", "9600", "Y")).localDisplay);
  EXPECT_TRUE(ConfigFromFields(Fields("25", "9600", "T   ")).localDisplay);
}

// Three fields convert without complaint and the rest read empty; refusing such a record is left
// to ConfigFault.
TEST(ConfigRecord, MissingPositionsReadEmpty) {
  ConfigRecord r = ConfigFromFields({"Sam", "Board", "30"});
  EXPECT_EQ(r.config.screenLines, 30);
  EXPECT_EQ(r.config.levelThresholds, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(r.config.doorInfoPath, "");
  EXPECT_EQ(r.config.logFileName, "");
  EXPECT_FALSE(r.localDisplay);
}

// Blanks on either side and the letter case of position 15 do not matter; only UTF-8 or UTF8
// choose it.
TEST(ConfigRecord, FifteenthFieldChoosesTheCallersCharacterSet) {
  struct Case {
    std::string text;
    bool utf8;
  } cases[] = {{"UTF-8", true}, {"utf8      ", true}, {" Utf-8", true}, {"CP437", false},
               {"", false},     {"T", false},         {"UTF-16", false}};
  for (const Case& c : cases) {
    std::vector<std::string> fields = Fields("25");
    fields.push_back(c.text);
    EXPECT_EQ(ConfigFromFields(fields).config.utf8Caller, c.utf8) << "'" << c.text << "'";
  }
  EXPECT_FALSE(ConfigFromFields(Fields("25")).config.utf8Caller);
}

TEST(ConfigRecord, FaultsThatWouldOpenLevelsAreNamed) {
  // Replaces the field at a position counted from 1.
  auto with = [](size_t position, const std::string& value) {
    std::vector<std::string> fields = Fields("25");
    fields[position - 1] = value;
    return fields;
  };
  auto first = [](size_t count) {
    std::vector<std::string> fields = Fields("25");
    fields.resize(count);
    return fields;
  };
  // Thirteen fields is just enough. " -.5" holds a number because a blank, a sign and a point may
  // come before its digit, while a sign alone holds none.
  struct Case {
    const char* what;
    std::vector<std::string> fields;
    std::string fault;
  } cases[] = {
      {"complete", Fields("25"), ""},
      {"thirteen fields", first(13), ""},
      {"explicit zero thresholds", with(4, "0"), ""},
      {"negative and decimal thresholds", with(5, " -.5"), ""},
      {"twelve fields", first(12),
       "REVIVA.DBF has 12 fields; the levels and limits need 13"},
      {"no fields", {}, "REVIVA.DBF has 0 fields; the levels and limits need 13"},
      {"blank level 1", with(4, "      "), "REVIVA.DBF field 4 (level 1 threshold) holds no number"},
      {"letters for level 2", with(5, "HIGH"), "REVIVA.DBF field 5 (level 2 threshold) holds no number"},
      {"a sign alone for level 4", with(7, "-"), "REVIVA.DBF field 7 (level 4 threshold) holds no number"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigFault(c.fields), c.fault) << c.what;
}

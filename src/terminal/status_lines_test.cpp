/*
 * Checks both status lines against exact strings. Line one's user, parameter and level cells are
 * padded to 80 characters, with the name cut to its cell and a blank name shown as local mode.
 * Line two is ten key cells, each followed by a separator byte except the last.
 */
#include "terminal/status_lines.h"

#include <gtest/gtest.h>

namespace {

// Sets only the name and level; every other CallerInfo field keeps its default.
CallerInfo Caller(std::string first, std::string last, int16_t level) {
  CallerInfo c;
  c.firstName = std::move(first);
  c.lastName = std::move(last);
  c.accessLevel = level;
  return c;
}

TEST(StatusLineOne, NamesTheCallerTheLineAndTheLevel) {
  EXPECT_EQ(StatusLineOne(Caller("", "Local", 1), "COM0:000000,N,8,1,RB1024,XON"),
            " USER: Local         PARAM: COM0:000000,N,8,1,RB1024,XON   LEVEL:  1" +
                std::string(12, ' '));
  // The name cell is cut to 12 characters.
  std::string line = StatusLineOne(Caller("John ", "Smithson", 3), "COM1:2400,N,8,1,RB1024,XON");
  // "John " and "Smithson" join to the 13-character "John Smithson", and the 12-character cell
  // drops its final n.
  EXPECT_EQ(line.substr(0, 21), " USER: John Smithso  ");
  EXPECT_EQ(line.substr(line.find("LEVEL"), 10), "LEVEL:  3 ");
  EXPECT_EQ(line.size(), 80u);
}

TEST(StatusLineOne, BlankNameShowsLocalModeAndLongSettingsAreCut) {
  std::string line = StatusLineOne(Caller("", "", 4), "X");
  EXPECT_EQ(line.substr(0, 19), " USER: (LOCAL MODE)");
  std::string longSettings(70, 'S');
  line = StatusLineOne(Caller("A ", "B", 2), longSettings);
  EXPECT_EQ(line.size(), 80u);
  // Seventy characters of settings push the level cell past column 80, so it is cut away entirely
  // while the line still comes to exactly 80.
  EXPECT_EQ(line.find("LEVEL"), std::string::npos);
}

TEST(StatusLineTwo, TenCellsBetweenVerticalLines) {
  std::string line = StatusLineTwo();
  ASSERT_EQ(line.size(), 80u);
  EXPECT_EQ(line,
            "1 CHAT \xb3" "2 SNOOP\xb3" "3      \xb3" "4      \xb3" "5      \xb3"
            "6 JUMP \xb3" "7      \xb3" "8      \xb3" "9 LEVEL\xb3" "10 HANG ");
}

}  // namespace

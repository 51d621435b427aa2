/*
 * Checks the menu helpers against fixed numbers: the 78-column bar and its label offsets, the
 * 78-column explanation row, the mapping of choices to command lines including record numbers and
 * rejects, highlight steps with wrap, and the item each choice leaves remembered.
 */
#include "commands/menu_items.h"

#include <gtest/gtest.h>

TEST(MenuItems, BarIsSeventyEightColumnsWithItemsWhereTheKeysLandThem) {
  const std::string bar = LightBarText();
  ASSERT_EQ(bar.size(), 78u);
  EXPECT_EQ(LightBarPosition(1), 1);
  EXPECT_EQ(LightBarPosition(2), 7);
  EXPECT_EQ(LightBarPosition(3), 12);
  for (int item = 1; item <= kMenuItemCount; ++item) {
    const std::string label = kMenuItems[static_cast<size_t>(item - 1)].label;
    // Each label must sit at the offset LightBarPosition computes, and its first character must be
    // the item's hot letter.
    EXPECT_EQ(bar.substr(static_cast<size_t>(LightBarPosition(item)), label.size()), label) << item;
    EXPECT_EQ(label[0], kMenuItems[static_cast<size_t>(item - 1)].letter);
  }
}

TEST(MenuItems, ExplanationRowIsPaddedToTheKeyHint) {
  const std::string row = ExplanationText(kItemHelp);
  ASSERT_EQ(row.size(), 78u);
  EXPECT_EQ(row.substr(0, 17), " Help on VOQ Dava");
  // The 17-character explanation plus 49 blanks fills the 66 columns; the 12-byte key hint brings
  // the row to 78.
  EXPECT_EQ(row.substr(17, 49), std::string(49, ' '));
  EXPECT_EQ(row.substr(66), "\xb3 Keys: < > ");
  for (int item = 1; item <= kMenuItemCount; ++item) EXPECT_EQ(ExplanationText(item).size(), 78u);
}

TEST(MenuItems, ChoicesBecomeCommandLines) {
  const struct {
    const char* choice;
    const char* commandLine;
  } cases[] = {
      {"H", "HELP"}, {"D", "DIR"}, {"F", "FIND"}, {"B", "BROWSE"}, {"N", "NEXT"},
      {"P", "PREV"}, {"G", "GOTO"}, {"L", "LIST STRU"}, {"I", "INFO"}, {"A", "ADD"},
      {"E", "EDIT"}, {"C", "/"}, {"Q", "QUIT"},
      // A record number goes through as typed; everything else is NEXT.
      {"25", "25"}, {"3ABC", "3ABC"}, {"0", "NEXT"}, {"-4", "NEXT"}, {"", "NEXT"},
      {"DIR", "NEXT"}, {"d", "NEXT"}, {"X", "NEXT"}, {"\r", "NEXT"},
  };
  // Matching is exact-case and whole-string, which is why "d", "DIR" and "\r" all become NEXT.
  for (const auto& c : cases) EXPECT_EQ(MenuCommandLine(c.choice), c.commandLine) << c.choice;
}

TEST(MenuItems, KeysMoveTheHighlightAndWrap) {
  for (const char* key : {" ", "\t", "\x04", "]", ">", ".", "6"}) EXPECT_EQ(LightBarStep(key), 1) << key;
  for (const char* key : {"\b", "\x13", "[", "<", ",", "4"}) EXPECT_EQ(LightBarStep(key), -1) << key;
  for (const char* key : {"\x1b", "C", "\r", "", "5"}) EXPECT_EQ(LightBarStep(key), 0) << key;
  EXPECT_EQ(StepMenuItem(kItemQuit, 1), 1);
  EXPECT_EQ(StepMenuItem(1, -1), kItemQuit);
  EXPECT_EQ(StepMenuItem(4, 1), 5);
  EXPECT_EQ(StepMenuItem(4, 0), 4);
}

TEST(MenuItems, NextMenuOpensOnTheRememberedItem) {
  // Slot 0 is unused so that expected[item] lines up with the 1-based items.
  const int expected[kMenuItemCount + 1] = {0, kItemDir, kItemNext, kItemNext, 4, 5, 6, kItemNext,
                                            8, 9, 10, 11, kItemNext, 13};
  for (int item = 1; item <= kMenuItemCount; ++item) EXPECT_EQ(RememberedMenuItem(item), expected[item]) << item;
}

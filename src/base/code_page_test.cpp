#include "base/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, DeclarationsAsToolsWriteThem) {
  struct Case {
    const char* cpg;
    std::optional<CodePage> page;
  } cases[] = {
      {"UTF-8", CodePage::kUtf8},         {"utf8\r\n", CodePage::kUtf8},  {"65001", CodePage::kUtf8},
      {"1252", CodePage::kWindows1252},   {"ANSI 1252", CodePage::kWindows1252},
      {"windows-1252\n", CodePage::kWindows1252},
      {"ISO-8859-1", CodePage::kLatin1},  {"88591", CodePage::kLatin1},   {"LATIN1", CodePage::kLatin1},
      {"437", CodePage::kCp437},          {"", std::nullopt},            {"KOI8-R", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePageFromCpgText(c.cpg), c.page) << c.cpg;
  EXPECT_EQ(CodePageFromDriverByte(0x00), std::nullopt);
  EXPECT_EQ(CodePageFromDriverByte(0x01), CodePage::kCp437);
  EXPECT_EQ(CodePageFromDriverByte(0x03), CodePage::kWindows1252);
  EXPECT_EQ(CodePageFromDriverByte(0x57), CodePage::kWindows1252);
  EXPECT_EQ(CodePageFromDriverByte(0x65), std::nullopt);  // CP866: not known here, shown as CP437
}

TEST(CodePage, TheSameLettersInAndOut) {
  // "Müller Straße €5" in each page, and as CP437 (which has no euro sign).
  const std::string cp437 = "M\x81ller Stra\xe1" "e ?5";
  struct Case {
    CodePage page;
    std::string bytes;
  } cases[] = {
      {CodePage::kUtf8, "M\xc3\xbcller Stra\xc3\x9f" "e \xe2\x82\xac" "5"},
      {CodePage::kWindows1252, "M\xfcller Stra\xdf" "e \x80" "5"},
      {CodePage::kLatin1, "M\xfcller Stra\xdf" "e ?5"},
  };
  for (const Case& c : cases) {
    std::string shown = TableTextToCp437(c.bytes, c.page);
    EXPECT_EQ(shown.substr(0, cp437.size()), cp437) << static_cast<int>(c.page);
    EXPECT_EQ(shown.size(), c.bytes.size()) << "a value keeps its field's width";
    const std::string typed = "M\x81ller Stra\xe1" "e";
    std::string stored = Cp437ToTableText(typed, c.page, c.bytes.size());
    EXPECT_EQ(stored.size(), c.bytes.size());
    EXPECT_EQ(stored.substr(0, c.bytes.find(' ', 8)), c.bytes.substr(0, c.bytes.find(' ', 8)));
  }
  // No UTF-8 letter is cut in half at the field's end, and CP437 is left alone.
  EXPECT_EQ(Cp437ToTableText("a\x81\x81", CodePage::kUtf8, 4), "a\xc3\xbc ");
  EXPECT_EQ(Cp437ToTableText("\x81\xb3x", CodePage::kCp437, 5), "\x81\xb3x  ");
  EXPECT_EQ(TableTextToCp437("\xff\xc3", CodePage::kUtf8), "??");  // broken UTF-8
  // Controls stay controls (the screen filter deals with them).
  EXPECT_EQ(TableTextToCp437("\x1b[", CodePage::kWindows1252), "\x1b[");
}

}  // namespace

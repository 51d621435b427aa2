#include "query/record_display.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateLine, ExpandsTokensMarkersAndGroups) {
  TemplateTokens noColour;
  noColour.fileName = "A.DBF";
  noColour.record = 42;
  TemplateTokens colour = noColour;
  colour.cyan = "\x1b[1;36m";
  colour.cls = "\x1b[2J";
  const std::string name10 = "Ann Smith ";
  struct Case {
    const char* line;
    std::vector<std::string> values;  // fields 0.. (0 is the deletion flag)
    bool withColour;
    std::string expected;
  } cases[] = {
      {"[cyan]Name: ~001       Phone: ~002", {" ", name10, "555-1234"}, false,
       "Name: Ann Smith  Phone: 555-1234"},
      {"[CYAN]x[Cls]", {" "}, true, "\x1b[1;36mx\x1b[2J"},
      {"[record] [RECORD]", {" "}, false, "00000042 00000042"},
      {"[DBFILENAME]|", {" "}, false, "A.DBF       |"},
      {"~{~002, ~001}|", {" ", "Ann       ", "Lee       "}, false, "Lee, Ann     |"},
      {"~{~002, ~001}~003", {" ", "Ann", "Lee", "X"}, false, "Lee, Ann     X   "},
      {"~{~001~002}", {" ", "Ann", "Lee"}, false, "AnnLee     "},
      {"^004|", {" ", "", "", "", "   0.00"}, false, "        "},
      {"^004", {" ", "", "", "", "  12.50"}, false, "   12.50"},
      {"^004  ^001", {" ", "7", "", "", "  12.50"}, false, "     12.        7"},  // cut to fit before the next marker,
      {"^001^002^003", {" ", "1", "2", "3"}, false, "       1          2          3"},  // each moves the rest right,
      {"~000 ~~", {"*"}, false, "*        "},
      {"~009", {" ", "one"}, false, "one "},       // beyond fieldCount: the last field
      {"~-01", {"*", "one"}, false, "*   "},      // negative: field 0
      {"~{ no close ~001", {" ", "Ann"}, false, "    o close Ann "},
      {"~{ no close", {" "}, false, "    o close"},
      {"~001~002", {" ", "Ann Smith", "Lee"}, false, "Ann Lee "},  // cut two columns before the next marker,
      // A value carrying markers is shown as it is, never expanded again.
      {"~001|", {" ", "~002"}, false, "~002|"},
      {"^001|~001", {" ", "^001"}, false, "        1"},
      {"~001 ^002", {" ", "~", "^002"}, false, "~            "},
      {"~{~001}", {" ", "~{~001}"}, false, "~{~001}"},
  };
  for (auto& c : cases) {
    std::vector<std::string> values = c.values;
    EXPECT_EQ(ExpandTemplateLine(c.line, c.withColour ? colour : noColour, values), c.expected)
        << c.line;
  }
}

TEST(TemplateLine, CutValueStaysCutForLaterMarkers) {
  TemplateTokens tokens;
  std::vector<std::string> values = {" ", "ABCDEFGHIJ"};
  EXPECT_EQ(ExpandTemplateLine("~001 ~001", tokens, values), "ABCD ABCD");
  EXPECT_EQ(values[1], "ABCD");
  EXPECT_EQ(ExpandTemplateLine("~001", tokens, values), "ABCD");
}

// A long line expands in one pass: every marker of every stage, 50,000
// times over, comes out as the short line does.
TEST(TemplateLine, LongLineExpandsEveryMarker) {
  TemplateTokens tokens;
  tokens.record = 42;
  std::vector<std::string> values = {" ", "Ann", "Lee       ", "  12.50"};
  const std::string piece = "[RECORD]~{~002}~001 ^003    ";
  const std::string shown = "00000042Lee    Ann     12.50";
  std::string line, expected;
  for (int i = 0; i < 50000; ++i) {
    line += piece;
    expected += shown;
  }
  EXPECT_EQ(ExpandTemplateLine(piece, tokens, values), shown);
  EXPECT_EQ(ExpandTemplateLine(line, tokens, values), expected);
}

TEST(TemplateLine, LineTokenIsCp437Rule) {
  TemplateTokens tokens;
  std::vector<std::string> values = {" "};
  EXPECT_EQ(ExpandTemplateLine("[line]", tokens, values), std::string(78, '\xc4'));
}

}  // namespace

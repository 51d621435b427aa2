/*
 * Tests KeyDecoder by feeding it byte strings and checking the keys Next returns. The cases cover
 * terminal sequences that become PC scan-code keys, waiting on partial sequences and UTF-8
 * characters, dropping unknown or broken sequences, and caller-line bytes that pass unchanged.
 * Most cases drain the decoder through Keys, while the caller-line cases use their own guarded
 * loop.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Character 0 followed by the scan code is the form Next returns for every extended key.
std::string Pc(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// All the keys the bytes make, taking a lone ESC at the end as the Esc key.
std::vector<std::string> Keys(const std::string& bytes) {
  KeyDecoder d;
  d.Feed(bytes);
  std::vector<std::string> keys;
  for (;;) {
    std::string k = d.Next(false);
    // The timeout is given only when nothing came and the held bytes could still grow. So a
    // trailing "\x1b" first gives empty with Incomplete true, and Next(true) then returns the Esc
    // key 27.
    if (k.empty() && d.Incomplete()) k = d.Next(true);
    if (k.empty()) break;
    keys.push_back(k);
  }
  return keys;
}

TEST(KeyDecoder, TurnsTerminalSequencesIntoPcKeys) {
  struct Case {
    std::string bytes;
    std::string key;
  };
  const Case cases[] = {
      {"\x1bOP", Pc(59)},    {"\x1bOQ", Pc(60)},    {"\x1bOR", Pc(61)},    {"\x1bOS", Pc(62)},
      {"\x1b[11~", Pc(59)},  {"\x1b[12~", Pc(60)},  {"\x1b[15~", Pc(63)},  {"\x1b[17~", Pc(64)},
      {"\x1b[18~", Pc(65)},  {"\x1b[19~", Pc(66)},  {"\x1b[20~", Pc(67)},  {"\x1b[21~", Pc(68)},
      {"\x1b[[A", Pc(59)},   {"\x1b[[B", Pc(60)},   {"\x1b[A", Pc(72)},    {"\x1b[B", Pc(80)},
      {"\x1b[C", Pc(77)},    {"\x1b[D", Pc(75)},    {"\x1bOC", Pc(77)},    {"\x1bOD", Pc(75)},
      {"\x1b[1;5C", Pc(77)}, {"\x7f", "\b"},        {"\b", "\b"},          {"\r", "\r"},
      {"a", "a"},            {"\x03", "\x03"},      {"\x1b", "\x1b"},
  };
  for (const Case& c : cases) {
    // substr(1) leaves out the first byte, the ESC in most cases, so the failure message stays
    // readable.
    EXPECT_EQ(Keys(c.bytes), std::vector<std::string>{c.key}) << "bytes: " << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  KeyDecoder d;
  // "\x1b[2" has no final byte yet, so Next(false) holds it. Once "0~x" arrives, TildeKey(20)
  // gives scan 67 and "x" follows as its own key.
  d.Feed("\x1b[2");
  EXPECT_EQ(d.Next(false), "");
  EXPECT_TRUE(d.Incomplete());
  d.Feed("0~x");
  EXPECT_EQ(d.Next(false), Pc(67));
  EXPECT_EQ(d.Next(false), "x");
  EXPECT_TRUE(d.Empty());
}

TEST(KeyDecoder, EscapeFollowedByAKeyStandsAlone) {
  EXPECT_EQ(Keys("\x1bq"), (std::vector<std::string>{"\x1b", "q"}));
  EXPECT_EQ(Keys("ab\x1b"), (std::vector<std::string>{"a", "b", "\x1b"}));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  // TildeKey(99) gives 0, so the whole sequence is consumed and Next goes on to return "z".
  EXPECT_EQ(Keys("\x1b[99~z"), std::vector<std::string>{"z"});
  EXPECT_EQ(Keys("\x1b[Zq"), std::vector<std::string>{"q"});
  // A sequence cut off for good gives the Esc key, never its bytes as text.
  EXPECT_EQ(Keys("\x1b[12"), std::vector<std::string>{"\x1b"});
}

TEST(KeyDecoder, Utf8LettersBecomeTheirCp437Characters) {
  struct Case {
    std::string bytes;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"\xc3\xa9", {"\x82"}},                  // é
      {"Z\xc3\xbcrich", {"Z", "\x81", "r", "i", "c", "h"}},
      {"\xc2\xa3" "5", {"\x9c", "5"}},          // £
      {"\xe2\x96\x93", {"\xb2"}},              // ▓, three bytes
      {"\xe2\x82\xac" "x", {"x"}},              // € is not in CP437: dropped
      {"\xf0\x9f\x98\x80" "y", {"y"}},          // nor an emoji
      {"\xc3" "a", {"a"}},                       // a broken character is dropped
      {"\xc3", {}},                              // cut off for good
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Keys(c.bytes), c.keys) << "bytes: " << c.bytes;
  }
}

TEST(KeyDecoder, CallerLineBytesPassAndItsSequencesAreKeys) {
  struct Case {
    std::string bytes;
    std::vector<std::string> keys;
  };
  // Twenty parameter bytes pass the limit of 16, so ESC, "[" and sixteen ones are dropped. The
  // last four ones, "~" and "x" then come as text.
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {Pc(72), Pc(80), Pc(77), Pc(75)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {Pc(72), Pc(80), Pc(77), Pc(75)}},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~", {Pc(71), Pc(79), Pc(71), Pc(79), Pc(83)}},
      {"\x1bOP\x1b[11~\x1b[21~", {Pc(59), Pc(59), Pc(68)}},
      {"\x82\xc3\xa9\x7f", {"\x82", "\xc3", "\xa9", "\x7f"}},  // code page 437 as it is
      {"\x1b[99~a\x1b[?1;2cb", {"a", "b"}},                        // unknown: dropped whole
      {"\x1b[1\r", {"\r"}},                                         // broken by Enter
      {"\x1b[" + std::string(20, '1') + "~x", {"1", "1", "1", "1", "~", "x"}},   // too long to be a key
      {"\x1bx", {"\x1b", "x"}},
  };
  for (const Case& c : cases) {
    KeyDecoder d(KeyDecoder::Source::kCallerLine);
    d.Feed(c.bytes);
    std::vector<std::string> keys;
    // The guard bounds the loop in case Next keeps returning empty while bytes remain.
    for (int guard = 0; guard < 100; ++guard) {
      std::string k = d.Next(false);
      if (k.empty() && d.Incomplete()) k = d.Next(true);
      // Unlike Keys, this loop stops only once no bytes remain, since a dropped sequence can
      // return empty with bytes still held.
      if (k.empty() && d.Empty()) break;
      if (!k.empty()) keys.push_back(k);
    }
    EXPECT_EQ(keys, c.keys) << "bytes: " << c.bytes.substr(1);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfAUtf8Character) {
  KeyDecoder d;
  d.Feed("\xe2\x96");
  // Two of the three bytes that lead byte 0xE2 calls for are held, so the decoder waits instead of
  // dropping them.
  EXPECT_TRUE(d.Incomplete());
  EXPECT_EQ(d.Next(false), "");
  d.Feed("\x93");
  EXPECT_FALSE(d.Incomplete());
  EXPECT_EQ(d.Next(false), "\xb2");
}

}  // namespace

/*
 * Converts field text between a table's declared code page and CP437, the program's inner
 * character set. The page is chosen from a ".CPG" file's text or the header's driver byte. On the
 * way in, TableTextToCp437 turns each byte, or each UTF-8 sequence, into a Unicode code point and
 * finds the CP437 byte whose glyph matches it. On the way out, Cp437ToTableText takes each CP437
 * byte's glyph back to a code point and writes it as UTF-8 or as one byte of the single-byte page,
 * padded to the field's width.
 */
#include "base/code_page.h"

#include <array>

#include "base/cp437.h"
#include "base/text_utils.h"

namespace {

// Windows-1252 0x80..0x9F as Unicode (0 where the page has no character).
constexpr std::array<uint16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One to four bytes by range; for example U+00FC gives 0xC0|(0xFC>>6) = 0xC3, then
// 0x80|(0xFC&0x3F) = 0xBC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The next UTF-8 character of `text` from `at`, which moves past it; a
// byte that starts no valid sequence is taken alone as U+FFFD.
uint32_t NextUtf8(std::string_view text, size_t& at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    ++at;
    return c;
  }
  // The lead byte fixes the continuation count: F0..F4 three, E0..EF two, C2..DF one; any other
  // byte at or above 0x80 starts nothing and counts as one bad byte.
  const size_t more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
  // A sequence that would run past the end of the text is also one bad byte.
  if (more == 0 || at + more >= text.size()) {
    ++at;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits: five for a two-byte form, four for three bytes, three for
  // four.
  uint32_t cp = c & (0x3F >> more);
  for (size_t i = 1; i <= more; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Only the lead byte is used up, so the next call starts again at the byte that broke the
    // sequence.
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += more + 1;
  return cp;
}

// The CP437 byte for a Unicode character; "?" when CP437 has none.
char ToCp437(uint32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  std::string utf8;
  AppendUtf8(utf8, cp);
  // Cp437FromUtf8 gives 0 when no character 128..255 has this glyph.
  const unsigned char c = Cp437FromUtf8(utf8);
  return c != 0 ? static_cast<char>(c) : '?';
}

uint32_t FromCp437(unsigned char c) {
  if (c < 0x80) return c;
  // Here c is 128 or more, so the glyph is one entry of the upper table and decodes to exactly one
  // code point.
  std::string_view glyph = Cp437Glyph(c);
  size_t at = 0;
  return NextUtf8(glyph, at);
}

// The character as one byte of `page`; "?" when the page has none.
char ToSingleByte(uint32_t cp, CodePage page) {
  if (cp < 0x80) return static_cast<char>(cp);
  // Latin-1's upper half is the code points 0xA0..0xFF themselves, and Windows-1252 shares that
  // half, so both pages store these bytes directly.
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<char>(cp);
  // Only Windows-1252 fills 0x80..0x9F; it is found by a linear scan of the 32 entries.
  if (page == CodePage::kWindows1252)
    for (size_t i = 0; i < kWindows1252High.size(); ++i)
      if (kWindows1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::optional<CodePage> CodePageFromCpgText(std::string_view text) {
  // Only the first line counts. It is trimmed, upper-cased and stripped of '-', '_' and blanks, so
  // "windows-1252\n" becomes "WINDOWS1252" and "ANSI 1252" becomes "ANSI1252".
  std::string name = UpperCase(Trim(text.substr(0, text.find_first_of("\r\n"))));
  std::erase(name, '-');
  std::erase(name, '_');
  std::erase(name, ' ');
  if (name == "UTF8" || name == "65001") return CodePage::kUtf8;
  if (name == "1252" || name == "CP1252" || name == "WINDOWS1252" || name == "ANSI1252" || name == "ANSI")
    return CodePage::kWindows1252;
  if (name == "88591" || name == "ISO88591" || name == "LATIN1" || name == "28591")
    return CodePage::kLatin1;
  if (name == "437" || name == "CP437" || name == "OEM" || name == "IBM437") return CodePage::kCp437;
  return std::nullopt;
}

std::optional<CodePage> CodePageFromDriverByte(uint8_t id) {
  switch (id) {
    case 0x01: return CodePage::kCp437;  // US MS-DOS
    case 0x03:                           // Windows ANSI
    case 0x57:                           // ANSI (as GDAL and ESRI write it)
    case 0x58:                           // Western European ANSI
    case 0x59: return CodePage::kWindows1252;  // Spanish ANSI
    default: return std::nullopt;
  }
}

std::string TableTextToCp437(std::string_view bytes, CodePage page) {
  if (page == CodePage::kCp437) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  if (page == CodePage::kUtf8) {
    // Each UTF-8 sequence yields one CP437 byte, so the result can come out shorter than the bytes
    // read.
    for (size_t at = 0; at < bytes.size();) out += ToCp437(NextUtf8(bytes, at));
    // Padding restores the stored width: the two bytes C3 BC become 0x81 followed by one blank.
    out.resize(bytes.size(), ' ');
    return out;
  }
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    uint32_t cp = c;
    // In Latin-1 these bytes stay C1 control code points.
    if (page == CodePage::kWindows1252 && c >= 0x80 && c < 0xA0) cp = kWindows1252High[c - 0x80];
    // ASCII, controls included, passes as it is. Windows-1252's empty slots (0) and Latin-1's C1
    // controls become '?', and everything else is looked up among the CP437 glyphs.
    out += c < 0x80 ? ch : cp == 0 || (cp >= 0x80 && cp < 0xA0) ? '?' : ToCp437(cp);
  }
  return out;
}

std::string Cp437ToTableText(std::string_view text, CodePage page, size_t width) {
  std::string out;
  if (page == CodePage::kCp437) {
    out = std::string(text.substr(0, width));
  } else {
    for (char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (page == CodePage::kUtf8) {
        std::string one;
        AppendUtf8(one, FromCp437(c));
        // A letter that would not fit whole ends the text. For "a\x81\x81" at width 4: 'a' takes 1
        // byte and ü takes 2, a second ü would make 5, so the result is "a\xc3\xbc" plus one
        // blank.
        if (out.size() + one.size() > width) break;
        out += one;
      } else {
        if (out.size() >= width) break;
        // Single-byte pages use one byte per letter, so the width counts letters.
        out += ToSingleByte(FromCp437(c), page);
      }
    }
  }
  // Text shorter than the field is filled with blanks; text already at the width is left as it is.
  out.resize(width, ' ');
  return out;
}

// The character sets tables declare: a ".CPG" file beside the table (as
// GDAL, QGIS and ArcGIS write it) or the language-driver byte of the
// header. The program works in code page 437 inside; text of a table in
// another code page is converted on its way in and out, letter for letter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class CodePage {
  kCp437,        // the PC's own: no conversion
  kUtf8,
  kWindows1252,
  kLatin1,       // ISO-8859-1
};

// The code page a ".CPG" file names ("UTF-8", "1252", "ISO-8859-1", "437"
// and their usual spellings); nothing for a name this program does not
// know.
std::optional<CodePage> CodePageFromCpgText(std::string_view text);

// The code page a dBASE language-driver byte (header offset 29) stands
// for; nothing for 0 (none declared) and for the drivers not known here.
std::optional<CodePage> CodePageFromDriverByte(uint8_t id);

// Table text in `page` as CP437, for showing and editing. A character CP437
// lacks becomes "?"; a UTF-8 text is padded with blanks to the number of
// bytes it came from, so a field's value keeps its width.
std::string TableTextToCp437(std::string_view bytes, CodePage page);

// CP437 text as table text in `page`, at most `width` bytes (never a
// character cut in half) padded with blanks to `width`. A letter the page
// lacks becomes "?".
std::string Cp437ToTableText(std::string_view text, CodePage page, size_t width);

/*
 * Maps CP437 bytes to the UTF-8 glyphs the PC screen shows, using one table for 0..31 and one for
 * 128..255, with 127 handled apart. The reverse lookup scans only the upper table.
 */
#include "base/cp437.h"

namespace {

// Glyphs of characters 0..31, then 127, then 128..255.
constexpr std::string_view kLow[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

// Indexed by the byte minus 128.
constexpr std::string_view kHigh[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0"};

}  // namespace

std::string_view Cp437Glyph(unsigned char c) {
  if (c < 32) return kLow[c];
  // 127 lies in neither table, so its glyph is given here.
  if (c == 127) return "⌂";
  if (c >= 128) return kHigh[c - 128];
  return {};  // printable ASCII stands for itself
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Unlike Cp437Glyph, control bytes below 32 and 127 pass through unchanged, so only the upper
    // half becomes glyphs.
    if (c >= 128)
      out += kHigh[c - 128];
    else
      out += ch;
  }
  return out;
}

unsigned char Cp437FromUtf8(std::string_view utf8) {
  // A linear scan of 128 glyphs; the lower glyphs are never searched, so a control character's
  // glyph gives 0.
  for (int c = 128; c < 256; ++c) {
    if (kHigh[c - 128] == utf8) return static_cast<unsigned char>(c);
  }
  return 0;
}

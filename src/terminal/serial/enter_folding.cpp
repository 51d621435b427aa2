/*
 * Drops the LF or NUL right after a CR, and turns DEL into backspace.
 */
#include "terminal/serial/enter_folding.h"

void EnterFolding::Feed(char byte, std::string& out) {
  const bool tail = afterCr_ && (byte == '\n' || byte == '\0');
  afterCr_ = byte == '\r';
  if (tail) return;
  out += byte == '\x7f' ? '\b' : byte;
}

#include "terminal/line_editor.h"

#include "terminal/output.h"
#include "base/text_utils.h"

const char* const kEraseSequence = "\x1d \x1d";

namespace {

constexpr int kWaitMs = 500;  // time checks at least twice a second

constexpr char kCtrlB = 2, kCtrlD = 4, kCtrlF = 6, kCtrlN = 14, kCtrlS = 19, kCtrlY = 25;
constexpr int kScanF1 = 59, kScanF2 = 60, kScanF6 = 64, kScanF9 = 67, kScanF10 = 68;
constexpr int kScanRight = 77, kScanLeft = 75;

void Erase(Terminal& term, size_t times) {
  for (size_t i = 0; i < times; ++i) PrintText(term, kEraseSequence);
}

// Word wrap of a full chat line: the last word moves to the next line.
void WrapChat(Terminal& term, std::string& buffer, const std::string& key) {
  if (key == " ") return;
  size_t blank = buffer.rfind(' ');
  if (blank == std::string::npos || blank + 1 == buffer.size()) {
    term.editor.chatCarry = key;
    return;
  }
  std::string moved = buffer.substr(blank + 1);
  Erase(term, moved.size());
  buffer.resize(blank + 1);
  term.editor.chatCarry = moved + key;
}

std::string EndLine(Terminal& term, std::string buffer, int mode, size_t maxLength,
                    size_t eraseCount) {
  if (mode == kModePage || mode == kModePassword || mode == kModeUpper) buffer = UpperCase(buffer);
  if (mode >= kModeField) buffer = PadOrCut(buffer, maxLength);
  if (mode == kModePage)
    Erase(term, buffer.size() + eraseCount);
  else
    PrintLine(term, " ");
  return buffer;
}

}  // namespace

std::string InputLine(Terminal& term, int maxLengthArg, int mode) {
  size_t maxLength = maxLengthArg > 0 ? static_cast<size_t>(maxLengthArg) : 0;
  size_t eraseCount = 0;
  if (mode == kModePage) {
    eraseCount = maxLength;
    maxLength = 10;
  }
  std::string buffer;
  if (mode == kModeChat) {
    buffer = term.editor.chatCarry;
    PrintText(term, buffer);
  }
  term.editor.chatCarry.clear();
  term.console.ShowCursor();

  for (;;) {
    // A hang-up or termination signal: no further key is taken, not even
    // a SysOp key; the answer is empty, as on a lost carrier.
    if (term.hooks && term.hooks->EndSignalled()) return {};
    std::string key = term.console.ReadKey();

    // SysOp keys, on the local keyboard only.
    if (key.size() == 2 && key[0] == '\0') {
      int scan = static_cast<unsigned char>(key[1]);
      if (scan == kScanF1 && term.editor.inChat) return EndLine(term, "EXIT", mode, maxLength, eraseCount);
      if (scan == kScanF1 || scan == kScanF2 || scan == kScanF6 || scan == kScanF9 || scan == kScanF10) {
        if (term.hooks) term.hooks->SysOpKey(scan);
        continue;
      }
    } else if (key == "\x1b" && term.editor.inChat) {
      return EndLine(term, "EXIT", mode, maxLength, eraseCount);
    }

    // A key from the local keyboard is taken first; the caller's key waits
    // on the line for the next turn, so neither side's key is ever dropped.
    // The caller's arrows, Home, End, Delete and F-keys come as the same PC
    // keys as the SysOp's, but only the SysOp's keys above work the
    // SysOp's functions.
    if (key.empty() && !term.Local()) key = term.callerKeys.Next(*term.line);

    if (key.size() == 2 && key[0] == '\0') {
      if (static_cast<unsigned char>(key[1]) == kScanRight) key = std::string(1, kCtrlD);
      else if (static_cast<unsigned char>(key[1]) == kScanLeft) key = std::string(1, kCtrlS);
    }

    if (CallerGone(term)) return {};

    if (key.empty()) {
      WaitForInput(term, kWaitMs);
      continue;
    }

    if (mode == kModeKey) {
      if (key.size() == 1) return UpperCase(key);
      continue;
    }

    if (mode == kModeField && key.size() == 1) {
      switch (key[0]) {
        case kCtrlD: {
          size_t pos = buffer.size();
          key = pos < term.editor.fieldTemplate.size() ? term.editor.fieldTemplate.substr(pos, 1) : "";
          break;
        }
        case kCtrlF: {
          Erase(term, buffer.size());
          std::string copy = term.editor.fieldTemplate;
          PrintLine(term, copy);
          return EndLine(term, term.editor.fieldTemplate, mode, maxLength, eraseCount);
        }
        case kCtrlN:
          return EndLine(term, term.caller.firstName + term.caller.lastName, mode, maxLength, eraseCount);
        case kCtrlB:
          return EndLine(term, term.texts.dateStamp, mode, maxLength, eraseCount);
        case kCtrlY:
          return EndLine(term, std::string(maxLength, '\0'), mode, maxLength, eraseCount);
        default:
          break;
      }
    }

    if (key == "\"") key = "'";

    if (key == "\b") {
      if (!buffer.empty()) {
        PrintText(term, kEraseSequence);
        buffer.pop_back();
      }
      continue;
    }

    bool full = buffer.size() >= maxLength;
    bool printable = key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
    if (full && mode == kModeChat && printable) {
      WrapChat(term, buffer, key);
      return EndLine(term, buffer, mode, maxLength, eraseCount);
    }
    if (key == "\r" || key == "\x1b") return EndLine(term, buffer, mode, maxLength, eraseCount);
    if (full) continue;
    if (!printable) continue;
    if (mode == kModePassword)
      PrintText(term, "\xb2");
    else
      PrintTextValue(term, key);
    buffer += key;
  }
}

// The opening screen of every call: the SysOp's ZEVODEZ.SCR or the built-in
// logo, a wait for ENTER, the INFO screen and the greeting.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "commands/info.h"
#include "startup/banners.h"
#include "startup/startup.h"
#include "base/file_utils.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"

namespace {

const char* const kSplashFile = "ZEVODEZ.SCR";
// The most of ZEVODEZ.SCR that is read: 256 KB, far more than screens of
// ANSI art take; the rest of a longer file is not shown.
constexpr size_t kSplashLimit = 256 * 1024;

// VOQ in block letters, one text per row of the three letters.
const char* const kLogo[] = {
    "::::        ::::      ::::::::::         ::::::::::",
    "::::        ::::    ::::::::::::::     ::::::::::::::",
    " ::::      ::::    ::::        ::::   ::::        ::::",
    " ::::      ::::    ::::        ::::   ::::        ::::",
    "  ::::    ::::     ::::        ::::   ::::        ::::",
    "  ::::    ::::     ::::        ::::   ::::        ::::",
    "   ::::  ::::      ::::        ::::   ::::   :::  ::::",
    "   ::::  ::::      ::::        ::::   ::::    ::: ::::",
    "    ::::::::        ::::::::::::::     ::::::::::::::",
    "     ::::::           ::::::::::         ::::::::  ::::",
};

// The file's lines as a DOS text reader gives them: CR LF (or LF) ends a
// line, a Ctrl-Z ends the file.
std::vector<std::string> ReadTextLines(const std::string& name) {
  int fd = open(ResolveName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowOsError();
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
      if (text.size() >= kSplashLimit) {  // a screen file never needs more
        text.resize(kSplashLimit);
        break;
      }
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int err = errno;
      close(fd);
      throw RunTimeError{ErrorNumberFromErrno(err)};
    }
  }
  close(fd);
  if (size_t end = text.find('\x1a'); end != std::string::npos) text.resize(end);

  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void ShowLogo(Program& p) {
  PrintLine(p.term, " ");
  for (size_t row = 0; row < std::size(kLogo); ++row) {
    std::string line = std::string(10, ' ') + kLogo[row];
    if (row + 1 == std::size(kLogo)) line += "   Dava";
    PrintLine(p.term, line);
  }
  p.out.textColour = 7;
  PrintLine(p.term, " ");
  PrintLine(p.term, " ");
  ShowBanner(p);
}

}  // namespace

void ShowSplash(Program& p) {
  ClearScreen(p.term);
  SetColours(p.term, 4, 0);
  if (FileExists(kSplashFile)) {
    for (std::string& line : ReadTextLines(kSplashFile)) PrintLine(p.term, line);
  } else {
    ShowLogo(p);
  }
  PrintText(p.term, "                                 Press ENTER...");
  p.console.ShowCursor();
  InputLine(p.term, 1, kModeUpper);
  ShowInfo(p);
  p.out.textColour = p.out.defaultColour;
  PrintLine(p.term, " ");
  PrintLineValue(p.term, "Hello " + ScreenSafe(p.caller.firstName) + "...");
  PrintLine(p.term, " ");
}

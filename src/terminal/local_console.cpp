/*
 * Drives the local terminal as a PC text screen and reads its keyboard as PC keys. Open puts the
 * input into raw mode and the output into non-blocking mode, and saves both so that Restore and
 * Suspend can put them back. Resume retakes the same descriptors. Every screen call ends in Send,
 * which gives up on a terminal that takes nothing and then drops output until it takes output
 * again. Write tracks the cursor column to copy the 80-column wrap, and keys pass through the
 * decoder into ahead_, which ReadKey empties first.
 */
#include "terminal/local_console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/clock.h"

#include "base/cp437.h"

namespace {

// PC colour number (0..7) to the ANSI colour number.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// These are the PC screen size: SetScrollRegion accepts only bottoms 1..24, and Write wraps once
// column_ reaches 80.
constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// This is how long ReadKey waits for the rest of an incomplete key before forcing the decoder to
// give what it holds.
constexpr int kEscapeWaitMs = 40;
// How long output may wait for a terminal that takes nothing (about 5
// seconds of timer ticks, the caller's line's send time-out).
constexpr long kStallTicks = 90;
// Each wait for room is this short, so the give-up callback and the stall limit are checked
// between waits.
constexpr int kStallPollMs = 50;
// Keys held for KeyAhead; the rest wait in the terminal.
constexpr size_t kKeysAhead = 64;

// Rows and columns are 1-based here, so CursorTo(1, 1) is the top left corner.
std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

void LocalConsole::Open(int inFd, int outFd) {
  // Without two terminals present_ stays false, and every output and key method returns at once.
  if (!isatty(inFd) || !isatty(outFd)) return;
  if (tcgetattr(inFd, &saved_) != 0) return;
  termios raw = saved_;
  // Input translation and flow control are off, so every key byte, Ctrl-S and Ctrl-Q included,
  // reaches the decoder unchanged.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With VMIN and VTIME both 0, read returns at once with 0 when nothing is typed, which is what
  // ends the read loops.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(inFd, TCSANOW, &raw) != 0) return;
  inFd_ = inFd;
  outFd_ = outFd;
  present_ = true;
  raw_ = true;
  stalled_ = false;
  // Output never blocks: a terminal that stops reading is waited for with
  // the time checks, never in the kernel.
  outFlags_ = fcntl(outFd, F_GETFL);
  // When F_GETFL fails, outFlags_ stays negative and the output is left blocking, and nothing is
  // restored later.
  if (outFlags_ >= 0) fcntl(outFd, F_SETFL, outFlags_ | O_NONBLOCK);
}

void LocalConsole::Restore() {
  if (!present_) return;
  if (raw_) {
    // This resets the scroll region and attributes and shows the cursor before leaving raw mode.
    Send("\x1b[r\x1b[0m\x1b[?25h");
    tcsetattr(inFd_, TCSANOW, &saved_);
    if (outFlags_ >= 0) fcntl(outFd_, F_SETFL, outFlags_);
    raw_ = false;
  }
  present_ = false;
}

void LocalConsole::Suspend() {
  if (!present_ || !raw_) return;
  Send("\x1b[r\x1b[0m\x1b[?25h");
  tcsetattr(inFd_, TCSANOW, &saved_);
  if (outFlags_ >= 0) fcntl(outFd_, F_SETFL, outFlags_);
  raw_ = false;
}

void LocalConsole::Resume() {
  if (!present_ || raw_) return;
  int in = inFd_, out = outFd_;
  // This is cleared first so that a failed Open leaves the console absent rather than present but
  // not raw.
  present_ = false;
  Open(in, out);
  // The shell may have changed colours and the cursor, so the caches are forgotten and the next
  // SetColour always sends.
  foreground_ = background_ = -1;
  column_ = 0;
}

void LocalConsole::Send(std::string_view bytes) {
  if (!present_ || bytes.empty()) return;
  // After a stall, one zero-timeout poll decides; if there is still no room, these bytes are
  // dropped without waiting.
  if (stalled_) {
    pollfd p{outFd_, POLLOUT, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLOUT)) return;  // still stalled: dropped
    stalled_ = false;
  }
  long start = TimerTicks();
  while (present_ && !bytes.empty()) {
    ssize_t n = write(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      // The stall clock restarts after each partial write, so only kStallTicks without any
      // progress counts as a stall.
      start = TimerTicks();
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      if ((giveUp_ && giveUp_()) || std::labs(TimerTicks() - start) >= kStallTicks) {
        stalled_ = true;
        return;
      }
      // EINTR retries at once, while EAGAIN waits up to kStallPollMs for room.
      if (errno != EINTR) {
        pollfd p{outFd_, POLLOUT, 0};
        poll(&p, 1, kStallPollMs);
      }
    } else {
      // A write of 0 bytes or any other error ends the console for every later call.
      present_ = false;  // the terminal is gone
      return;
    }
  }
}

void LocalConsole::SetColour(int foreground, int background) {
  if (!present_) return;
  // Bright foregrounds are 8..15, and out-of-range numbers wrap instead of indexing past
  // kAnsiColour.
  foreground &= 15;
  background &= 7;
  if (foreground == foreground_ && background == background_) return;
  foreground_ = foreground;
  background_ = background;
  // Foreground 14 on background 1 sends ESC[0;1;33;44m: 14 is bright, 14&7 is 6, which maps to 3,
  // and 1 maps to 4.
  std::string sgr = "\x1b[0;";
  if (foreground >= 8) sgr += "1;";
  sgr += std::to_string(30 + kAnsiColour[foreground & 7]) + ";" +
         std::to_string(40 + kAnsiColour[background]) + "m";
  Send(sgr);
}

void LocalConsole::ClearArea() {
  // With a region set, only rows 1..scrollBottom_ are erased, leaving the rows below it untouched.
  if (scrollBottom_ == 0) {
    Send("\x1b[2J\x1b[H");
  } else {
    std::string out;
    for (int row = 1; row <= scrollBottom_; ++row) out += CursorTo(row, 1) + "\x1b[2K";
    out += CursorTo(1, 1);
    Send(out);
  }
  column_ = 0;
}

void LocalConsole::Write(std::string_view text) {
  if (!present_) return;
  std::string out;
  out.reserve(text.size() + 8);
  // Pending text goes out before a clear so that the order on screen is kept.
  auto flush = [&] {
    Send(out);
    out.clear();
  };
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case 13:
        out += '\r';
        column_ = 0;
        continue;
      case 10:
        out += '\n';
        continue;
      case 12:
        flush();
        ClearArea();
        continue;
      // These move one column left without erasing.
      case 29:
      case 8:
        out += "\x1b[D";
        if (column_ > 0) --column_;
        continue;
      case 7:
        continue;
      default:
        break;
    }
    // The break is sent only when an 81st character follows the 80th, not straight after the 80th.
    if (column_ >= kScreenColumns) {  // the PC wraps at column 80
      out += "\r\n";
      column_ = 0;
    }
    if (c == 0) {
      out += ' ';
    } else if (c < 32 || c >= 127) {
      out += Cp437Glyph(c);
    } else {
      out += ch;
    }
    // While column_ is -1 (after device output) wrapping is off, until a carriage return, a clear
    // or a cursor move sets it again.
    if (column_ >= 0) ++column_;
  }
  flush();
}

void LocalConsole::WriteDevice(std::string_view text) {
  if (!present_) return;
  Send(Cp437ToUtf8(text));
  column_ = -1;
  foreground_ = background_ = -1;  // the text may have changed them
}

void LocalConsole::SetScrollRegion(int bottom) {
  if (!present_) return;
  scrollBottom_ = bottom > 0 && bottom < kScreenRows ? bottom : 0;
  if (scrollBottom_ == 0)
    Send("\x1b[r");
  else
    Send("\x1b[1;" + std::to_string(scrollBottom_) + "r");
  column_ = 0;  // DECSTBM homes the cursor
}

void LocalConsole::MoveCursor(int row, int column) {
  if (!present_) return;
  Send(CursorTo(row, column));
  // column_ is 0-based while the terminal's column is 1-based.
  column_ = column - 1;
}

void LocalConsole::ShowCursor() { Send("\x1b[?25h"); }

void LocalConsole::ClearWhole() {
  if (!present_) return;
  Send("\x1b[2J\x1b[H");
  column_ = 0;
}

void LocalConsole::ReadAhead() {
  if (!present_) return;
  char buf[64];
  // Reading stops at kKeysAhead keys, and the rest stay unread in the terminal.
  while (ahead_.size() < kKeysAhead) {
    ssize_t n = read(inFd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO) {
      present_ = false;  // the terminal is gone
      return;
    }
    if (n > 0) decoder_.Feed(std::string(buf, static_cast<size_t>(n)));
    bool any = false;
    // Next(false) gives complete keys only, so a partial sequence waits in the decoder.
    for (std::string key = decoder_.Next(false); !key.empty(); key = decoder_.Next(false)) {
      ahead_.push_back(std::move(key));
      any = true;
    }
    if (n <= 0 && !any) break;
  }
}

bool LocalConsole::KeyAhead(std::string_view key) {
  ReadAhead();
  for (const std::string& k : ahead_)
    if (k == key) return true;
  return false;
}

std::string LocalConsole::ReadKey() {
  if (!present_) return {};
  // Keys already queued by KeyAhead come first, in the order typed.
  if (!ahead_.empty()) {
    std::string key = std::move(ahead_.front());
    ahead_.pop_front();
    return key;
  }
  char buf[64];
  for (;;) {
    ssize_t n = read(inFd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EIO) {
      present_ = false;  // the terminal is gone: no more keys, nothing to poll
      break;
    }
    if (n == 0 || (errno != EINTR)) break;
  }
  std::string key = decoder_.Next(false);
  // If nothing completes the held bytes within kEscapeWaitMs, Next(true) takes them as a key as
  // they are.
  if (key.empty() && decoder_.Incomplete()) {
    pollfd p{inFd_, POLLIN, 0};
    if (poll(&p, 1, kEscapeWaitMs) > 0) {
      ssize_t n = read(inFd_, buf, sizeof buf);
      if (n > 0) decoder_.Feed(std::string(buf, static_cast<size_t>(n)));
      key = decoder_.Next(false);
      if (key.empty()) key = decoder_.Next(true);
    } else {
      key = decoder_.Next(true);
    }
  }
  return key;
}

/*
 * Runs the program under test on pseudo-terminals and turns what it writes into emulated screens
 * that tests can query. A Session creates a temporary working directory, can open a caller line (a
 * pty, a socket pair or a loopback listener), then forks and execs the binary through Launch. Pump
 * is where output gets read: it polls the open descriptors, appends raw bytes to the byte logs and
 * passes them to Screen::Feed, which rewrites form feeds, CP437 and ANSI.SYS save/restore before
 * libvterm sees them. Each Wait* method repeats Pump and a check until it succeeds, the program
 * ends or a deadline passes, and failures carry Describe's screen dump.
 */
#include "harness.h"

#include "dbf_builder.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <vterm.h>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Characters 128..255 of code page 437.
constexpr const char* kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

// ANSI colour index 0..7 -> PC colour number.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Picks 1 to 4 bytes by the size of the code point. For example, 0xE9 is below 0x800, so it
// becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Clamps to zero because a negative timeout handed to poll means waiting forever.
int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Both helpers read the current flags and add one bit, so the other flags stay as they are.
// Non-blocking reads let Drain stop at EAGAIN instead of hanging.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }
void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Escapes bytes for failure messages. ESC becomes \e and CR becomes \r. Other control bytes below
// 32, except newline, use caret notation: byte 3 gives "^C" (3 + 64 = 'C'). Bytes from 32 up, high
// bytes included, are copied unchanged.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == 27) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 32 && c != '\n') {
      out += "^" + std::string(1, static_cast<char>(c + 64));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// A friend of Screen, so this static libvterm callback can set the private cursorVisible_. The
// Screen arrives through the user pointer that the constructor registers.
struct ScreenCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Screen*>(user)->cursorVisible_ = value->boolean;
    return 1;
  }
};

namespace {
// Value-initialised, so every callback except settermprop stays null. All Screens share this one
// table and are told apart by the user pointer.
VTermScreenCallbacks MakeCallbacks() {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &ScreenCallbacks::SetTermProp;
  return callbacks;
}
const VTermScreenCallbacks kCallbacks = MakeCallbacks();
}  // namespace

// F1 to F4 are sent as ESC O plus a letter, and F5 to F10 as CSI number ~ (the numbers skip 16).
// Arrows are CSI A to D. A value outside the enum yields an empty string.
std::string KeyBytes(Key key) {
  switch (key) {
    case Key::kEnter: return "\r";
    case Key::kBackspace: return "\x7f";
    case Key::kEscape: return "\x1b";
    case Key::kTab: return "\t";
    case Key::kF1: return "\x1bOP";
    case Key::kF2: return "\x1bOQ";
    case Key::kF3: return "\x1bOR";
    case Key::kF4: return "\x1bOS";
    case Key::kF5: return "\x1b[15~";
    case Key::kF6: return "\x1b[17~";
    case Key::kF7: return "\x1b[18~";
    case Key::kF8: return "\x1b[19~";
    case Key::kF9: return "\x1b[20~";
    case Key::kF10: return "\x1b[21~";
    case Key::kUp: return "\x1b[A";
    case Key::kDown: return "\x1b[B";
    case Key::kRight: return "\x1b[C";
    case Key::kLeft: return "\x1b[D";
  }
  return {};
}

// Keeps only the low five bits, so 'C' (0x43) and 'c' (0x63) both give 3.
std::string Ctrl(char letter) {
  return std::string(1, static_cast<char>(letter & 0x1F));
}

// ---------------------------------------------------------------- Screen

Screen::Screen(int rows, int columns, bool utf8)
    : rows_(rows), columns_(columns), utf8_(utf8), formFeedClears_(!utf8) {
  vt_ = vterm_new(rows, columns);
  // libvterm always decodes UTF-8, even for a CP437 screen, because Feed has already turned high
  // CP437 bytes into UTF-8 glyphs.
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // A hard reset before any input puts the screen in its initial state with the callbacks already
  // attached.
  vterm_screen_reset(screen_, 1);
}

// screen_ was obtained from vt_ and belongs to it, so only vt_ is freed.
Screen::~Screen() { vterm_free(vt_); }

// Applies only to bytes fed afterwards. Anything held in pending_ is kept.
void Screen::SetKind(bool utf8, bool formFeedClears) {
  utf8_ = utf8;
  formFeedClears_ = formFeedClears;
}

// Works in two passes. The first pass translates form feeds and high bytes; the second rewrites
// save/restore sequences. pending_ was already translated in an earlier call, so it is placed in
// front of the new bytes without being translated again.
void Screen::Feed(std::string_view bytes) {
  // CP437 high characters become their glyphs (the console is UTF-8 already).
  std::string text = pending_;
  pending_.clear();
  for (unsigned char c : bytes) {
    if (formFeedClears_ && c == 12) {
      text += "\x1b[2J\x1b[H";  // BBS terminals clear on a form feed; libvterm only moves down
    } else if (!utf8_ && c >= 128) {
      // Byte 200, for example, selects entry 72 of the table.
      text += kCp437High[c - 128];
    } else {
      text += static_cast<char>(c);
    }
  }
  // ANSI.SYS save/restore cursor as the DEC sequences libvterm knows.
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != 27) {
      out += text[i++];
      continue;
    }
    std::string_view rest(text.data() + i, text.size() - i);
    // If fewer than three bytes remain and they start "\x1b[s" (a lone ESC, or ESC [), they may be
    // the start of CSI s or CSI u split across two reads. They are held in pending_, and nothing
    // after them is written until the next Feed.
    if (rest.size() < 3 && std::string_view("\x1b[s").substr(0, rest.size()) == rest) {
      pending_ = std::string(rest);  // may still become CSI s / CSI u
      break;
    }
    if (rest.substr(0, 3) == "\x1b[s") {
      // CSI s becomes DECSC (ESC 7) and CSI u becomes DECRC (ESC 8). Any other ESC is copied one
      // byte at a time, with its sequence left unchanged.
      out += "\x1b" "7";
      i += 3;
    } else if (rest.substr(0, 3) == "\x1b[u") {
      out += "\x1b" "8";
      i += 3;
    } else {
      out += text[i++];
    }
  }
  // Skipped when every byte was held back.
  if (!out.empty()) vterm_input_write(vt_, out.data(), out.size());
}

// Returns an empty string for a row outside 1..rows_. Empty cells become one space each, and each
// combining character in a cell is appended. Because the result is UTF-8, its length in bytes can
// exceed columns_.
std::string Screen::RowPadded(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
    // The right half of a double-width glyph is skipped, so that glyph takes one place in the
    // string even though it fills two cells.
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide glyph
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k) {
      AppendUtf8(out, cell.chars[k]);
    }
  }
  return out;
}

std::string Screen::Row(int row) const {
  std::string text = RowPadded(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Empty rows at the bottom still produce newlines, so the result always has rows_ lines.
std::string Screen::Text() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) out += '\n';
    out += Row(row);
  }
  return out;
}

std::string Screen::Dump() const {
  std::ostringstream out;
  for (int row = 1; row <= rows_; ++row) {
    // Right-aligns row numbers to two characters, giving " 7|" and "23|".
    out << (row < 10 ? " " : "") << row << "|" << Row(row) << "\n";
  }
  out << "cursor at row " << CursorRow() << ", column " << CursorColumn()
      << (cursorVisible_ ? "" : " (hidden)") << "\n";
  return out.str();
}

bool Screen::Contains(std::string_view text) const { return Find(text).has_value(); }

// Searches the padded row, so text with trailing spaces can match. A match never spans two rows.
std::optional<std::pair<int, int>> Screen::Find(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowPadded(row);
    size_t at = line.find(text);
    if (at == std::string::npos) continue;
    // Count columns, not bytes, up to the match.
    int column = 1;
    for (size_t k = 0; k < at; ++k) {
      // Counts every byte that is not a UTF-8 continuation byte (top bits 10). For the line "éab",
      // finding "b" at byte 3 counts the lead byte of é and the 'a', so it returns column 3.
      if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++column;
    }
    return std::make_pair(row, column);
  }
  return std::nullopt;
}

namespace {

// Default colours map to 7 (15 when bold) for foreground and 0 for background. An indexed colour
// uses its index directly. An RGB colour is matched against the 16 palette entries to recover an
// index.
int PcColour(VTerm* vt, VTermColor colour, bool foreground, bool bold) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  int index = -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    index = colour.indexed.idx;
  } else {
    VTermState* state = vterm_obtain_state(vt);
    for (int k = 0; k < 16; ++k) {
      VTermColor entry;
      vterm_state_get_palette_color(state, k, &entry);
      if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
          entry.rgb.blue == colour.rgb.blue) {
        index = k;
        break;
      }
    }
  }
  // Returns -1 for an index outside 0..15, or for an RGB value that matches no palette entry.
  if (index < 0 || index > 15) return -1;
  // Maps ANSI order to PC order. Index 1 (red) gives 4, and index 12 gives kAnsiToPc[4] + 8 = 9. A
  // bold foreground below 8 is brightened, so bold red 4 becomes 12.
  int pc = kAnsiToPc[index & 7] + (index >= 8 ? 8 : 0);
  if (foreground && bold && pc < 8) pc += 8;
  return pc;
}

}  // namespace

int Screen::Foreground(int row, int column) const {
  VTermScreenCell cell;
  // Turns the 1-based arguments into libvterm's 0-based position. The cell's bold attribute is
  // passed on, so a bold foreground reads as bright.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return PcColour(vt_, cell.fg, true, cell.attrs.bold);
}

int Screen::Background(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // Bold is never passed for a background, so it never brightens one.
  return PcColour(vt_, cell.bg, false, false);
}

bool Screen::Bold(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.bold;
}

bool Screen::Reverse(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.reverse;
}

int Screen::CursorRow() const {
  VTermPos pos;
  // libvterm's cursor position is 0-based, so 1 is added to match the rest of the interface.
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int Screen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

// ---------------------------------------------------------------- Session

Session::Session() {
  // mkdtemp replaces the XXXXXX in place inside the string's buffer. On failure it throws with
  // errno.
  std::string pattern = (std::filesystem::temp_directory_path() / "zevodez-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  dir_ = pattern;
  // The default environment entry for the child; SetEnv can replace it before Start.
  env_["TERM"] = "xterm";
  // Every run needs its configuration table; this one is local mode.
  WriteFile("REVIVA.DBF", ConfigTable({}));
}

Session::~Session() {
  // Kills and then reaps with a blocking wait, so no zombie is left behind. Afterwards each
  // descriptor still open is closed.
  if (pid_ > 0 && !exit_.finished) {
    kill(pid_, SIGKILL);
    ReapChild(true);
  }
  if (consoleFd_ >= 0) close(consoleFd_);
  if (callerSlaveFd_ >= 0) close(callerSlaveFd_);
  if (callerSocketChildFd_ >= 0) close(callerSocketChildFd_);
  if (callerFd_ >= 0) close(callerFd_);
  if (listenFd_ >= 0) close(listenFd_);
  // Any value of this variable keeps the directory. Errors while removing it are ignored through
  // the error_code.
  if (std::getenv("ZEVODEZ_E2E_KEEP") == nullptr) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

void Session::WriteFile(std::string_view name, std::string_view contents) const {
  // Names are relative to dir_, and an absolute name replaces dir_ under path's operator/. Missing
  // parent directories are created, so "sub/FILE" works.
  std::filesystem::path path = dir_ / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // Throws if any part of the write failed; an existing file is truncated first.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Session::ReadFile(std::string_view name) const {
  // A missing file yields an empty string rather than an exception.
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Session::FileExists(std::string_view name) const {
  return std::filesystem::exists(dir_ / name);
}

std::filesystem::path Session::FixturePath(std::string_view name) {
  // Built from the source directory fixed at build time, so fixtures are found wherever the tests
  // run.
  return std::filesystem::path(ZEVODEZ_SOURCE_DIR) / "tests" / "e2e" / "fixtures" / name;
}

void Session::CopyFixture(const std::filesystem::path& source, std::string_view name) const {
  std::filesystem::path from = source.is_absolute() ? source : FixturePath(source.string());
  // An empty name keeps the source's file name. An existing target is overwritten, and copy_file
  // throws if the copy fails.
  std::filesystem::path to = dir_ / (name.empty() ? from.filename() : std::filesystem::path(name));
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void Session::SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }

std::string Session::CallerPort() {
  // Calling it again returns the same path without opening another pty.
  if (callerUsed_) return callerPath_;
  winsize size{25, 80, 0, 0};
  char name[256] = {};
  if (openpty(&callerFd_, &callerSlaveFd_, name, nullptr, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty (caller)");
  }
  termios raw;
  tcgetattr(callerSlaveFd_, &raw);
  // Raw mode on the caller's line turns off echo and CR/LF translation, so bytes pass unchanged
  // both ways.
  cfmakeraw(&raw);
  tcsetattr(callerSlaveFd_, TCSANOW, &raw);
  // Both ends are marked close-on-exec so the child does not inherit them; the program opens the
  // line itself by its path. The master is non-blocking for Drain and WriteAll.
  SetCloseOnExec(callerFd_);
  SetCloseOnExec(callerSlaveFd_);
  SetNonBlocking(callerFd_);
  callerPath_ = name;
  callerUsed_ = true;
  return callerPath_;
}

// Refuses once a caller line exists. fds[1] goes to the child at kCallerSocketFd in Launch and is
// then closed in the parent. The return value is that fixed descriptor number, not a descriptor of
// this process.
int Session::CallerSocket() {
  if (callerUsed_) throw std::logic_error("the caller's line is already open");
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    throw std::system_error(errno, std::generic_category(), "socketpair (caller)");
  }
  callerFd_ = fds[0];
  callerSocketChildFd_ = fds[1];
  SetNonBlocking(callerFd_);
  callerUsed_ = true;
  // Makes Pump strip telnet commands before they reach the caller's screen.
  telnetCaller_ = true;
  return kCallerSocketFd;
}

int Session::ListenForCaller() {
  if (callerUsed_) throw std::logic_error("the caller's line is already open");
  // The listener is non-blocking, so the accept4 in Pump returns at once when nobody has
  // connected.
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) throw std::system_error(errno, std::generic_category(), "socket (listener)");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then reads it back, and it is returned
  // in host byte order.
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof address;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 1) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::system_error(errno, std::generic_category(), "listen (caller)");
  }
  // callerFd_ stays -1 until Pump accepts the first connection.
  callerUsed_ = true;
  return ntohs(address.sin_port);
}

void Session::SetCallerTerminal(CallerTerminal kind) {
  // kXterm means UTF-8 with form feeds as line feeds; kBbs means CP437 with clearing form feeds.
  // kBbs matches how caller_ is built, since its constructor sets formFeedClears_ to !utf8.
  caller_.SetKind(kind == CallerTerminal::kXterm, kind == CallerTerminal::kBbs);
}

void Session::Start(const std::vector<std::string>& args, bool sysopConsole) {
  // Refuses a second start. The slave's settings are saved before the program can change them;
  // TerminalRestored compares against them later.
  if (pid_ > 0) throw std::logic_error("Session::Start called twice");
  winsize size{25, 80, 0, 0};
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty (console)");
  }
  tcgetattr(slave, &initialTermios_);
  SetCloseOnExec(master);
  consoleFd_ = master;
  // The console master also serves as the handle for reading the program's terminal settings.
  programTtyFd_ = master;
  SetNonBlocking(consoleFd_);
  std::vector<std::string> all;
  // "--console" goes in front of the test's own arguments.
  if (sysopConsole) all.push_back("--console");
  all.insert(all.end(), args.begin(), args.end());
  Launch(all, slave);
}

void Session::StartOnCallerTerminal(const std::vector<std::string>& args) {
  // Both checks come first, so no pty is opened when the call is refused.
  if (pid_ > 0) throw std::logic_error("Session::Start called twice");
  if (callerUsed_) throw std::logic_error("the caller's line is already open");
  winsize size{25, 80, 0, 0};
  int slave = -1;
  char name[256] = {};
  // This pty is left in its default line mode, unlike CallerPort's raw one. The slave is not kept
  // in callerSlaveFd_ but handed to Launch, which closes it.
  if (openpty(&callerFd_, &slave, name, nullptr, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty (caller)");
  }
  tcgetattr(slave, &initialTermios_);
  SetCloseOnExec(callerFd_);
  SetNonBlocking(callerFd_);
  callerPath_ = name;
  callerUsed_ = true;
  programTtyFd_ = callerFd_;
  consoleEnded_ = true;  // no console to read
  Launch(args, slave);
}

// The argv pointers point into argv_text, which outlives the fork, so the child uses strings that
// are already built.
void Session::Launch(const std::vector<std::string>& args, int slave) {
  std::vector<std::string> argv_text{ZEVODEZ_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid == 0) {
    // login_tty makes the slave the child's controlling terminal and its standard input, output
    // and error. Exit code 126 marks a setup failure and 127 a failed exec, and both show in
    // Exit().code.
    if (login_tty(slave) != 0) _exit(126);
    if (callerSocketChildFd_ >= 0) {
      // The descriptor stays open across exec, as board software leaves it.
      if (callerSocketChildFd_ == kCallerSocketFd)
        fcntl(kCallerSocketFd, F_SETFD, 0);
      else if (dup2(callerSocketChildFd_, kCallerSocketFd) < 0)
        _exit(126);
    }
    if (chdir(dir_.c_str()) != 0) _exit(126);
    // Inherited LINES and COLUMNS are removed before env_ is applied, so the child has them only
    // if the test set them.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    for (const auto& [name, value] : env_) setenv(name.c_str(), value.c_str(), 1);
    // An ignored SIGPIPE would survive exec, so the default action is restored first.
    signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Once the parent drops its slave copy, the child's exit closes the last slave, and Drain then
  // sees EIO or end of file on the master.
  close(slave);
  // The parent's copy of the child's socket end is closed, so the child's close is the one that
  // ends the connection.
  if (callerSocketChildFd_ >= 0) {
    close(callerSocketChildFd_);
    callerSocketChildFd_ = -1;
  }
  pid_ = pid;
}

bool Session::ReapChild(bool block) {
  // Once the program has finished, this returns true without waiting again. code stays -1 when a
  // signal ended it.
  if (pid_ <= 0 || exit_.finished) return exit_.finished;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // A WNOHANG poll returns 0 while the child is still running, so this reports false.
  if (r != pid_) return false;
  exit_.finished = true;
  if (WIFEXITED(status)) {
    exit_.exited = true;
    exit_.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_.signal = WTERMSIG(status);
  }
  return true;
}

bool Session::Running() {
  // Pumps first, so output written just before exit still reaches the logs.
  Pump();
  return pid_ > 0 && !ReapChild(false);
}

void Session::Signal(int sig) {
  if (pid_ > 0 && !exit_.finished) kill(pid_, sig);
}

// A non-blocking write may take only part of the data, so the loop goes on until everything is
// sent.
void Session::WriteAll(int fd, std::string_view bytes) {
  if (fd < 0) throw std::logic_error("writing to a terminal that is not open");
  auto deadline = Clock::now() + kDefaultWait;
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (Clock::now() > deadline) throw std::runtime_error("the program does not read its input");
      // Reading the program's output here avoids a standstill where both sides wait on full
      // buffers. The deadline is checked only while writes are refused.
      Pump(Millis{10});  // the program may be blocked writing to us
    } else {
      throw std::system_error(errno, std::generic_category(), "write to terminal");
    }
  }
}

void Session::HoldConsoleOutput(bool hold) {
  if (consoleFd_ < 0) throw std::logic_error("no console to hold");
  // Opens the slave by name without making it the controlling tty. TCOOFF stops output on that tty
  // until TCOON, and the temporary descriptor is closed again.
  const int slave = open(ptsname(consoleFd_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::system_error(errno, std::generic_category(), "open (console)");
  tcflow(slave, hold ? TCOOFF : TCOON);
  close(slave);
}

void Session::Type(std::string_view text) { WriteAll(consoleFd_, text); }

void Session::Press(Key key) {
  WriteAll(consoleFd_, KeyBytes(key));
  // Waits until the line has been silent for 150 ms, so a following key is not read as part of an
  // escape sequence with this ESC. The wait also ends after 150 ms, and its result is not checked.
  if (key == Key::kEscape) WaitForQuiet(Millis{150}, Millis{150});
}

void Session::TypeCaller(std::string_view bytes) { WriteAll(callerFd_, bytes); }

void Session::PressCaller(Key key) {
  WriteAll(callerFd_, KeyBytes(key));
  if (key == Key::kEscape) WaitForQuiet(Millis{150}, Millis{150});
}

size_t Session::FloodCaller(std::string_view bytes, Millis duration) {
  if (callerFd_ < 0 || bytes.empty()) throw std::logic_error("flooding a line that is not open");
  // Reads nothing while it runs.
  const auto deadline = Clock::now() + duration;
  size_t sent = 0;
  size_t at = 0;
  while (Clock::now() < deadline) {
    const ssize_t n = write(callerFd_, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      // at wraps around, so the pattern repeats without a break even across partial writes. With 4
      // bytes, writing 3 moves at to 3, and writing the last one brings it back to 0. sent counts
      // every byte that went out.
      at = (at + static_cast<size_t>(n)) % bytes.size();
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{callerFd_, POLLOUT, 0};
      // Waits up to 10 ms for the line to accept data again.
      poll(&p, 1, 10);
    } else {
      break;  // the program let the line go
    }
  }
  return sent;
}

void Session::HangUpCaller() {
  // Pumps first to capture output still waiting, then closes both ends. If a listener is still
  // open, a later connection is accepted by Pump as a new caller line.
  Pump();
  if (callerSlaveFd_ >= 0) close(callerSlaveFd_);
  if (callerFd_ >= 0) close(callerFd_);
  callerSlaveFd_ = -1;
  callerFd_ = -1;
}

namespace {

// The text of telnet output: commands and negotiations taken out, a doubled
// 255 made one. `state` carries a command cut between two reads.
std::string TelnetText(std::string_view bytes, int& state) {
  // Byte 255 starts a command (IAC). IAC IAC gives one literal 255. IAC 250 opens a subnegotiation
  // that lasts until IAC 240. IAC 251 to 254 takes one option byte, and other commands are
  // dropped. For example, "A", 255, 251, 1, "B" yields "AB".
  enum { kData, kIac, kOption, kSub, kSubIac };
  std::string out;
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (state) {
      case kData:
        if (c == 255) state = kIac;
        else out += ch;
        break;
      case kIac:
        if (c == 255) { out += ch; state = kData; }
        else if (c == 250) state = kSub;
        else if (c >= 251) state = kOption;
        else state = kData;
        break;
      case kOption: state = kData; break;
      case kSub: if (c == 255) state = kSubIac; break;
      // Inside a subnegotiation, IAC followed by anything other than 240 goes back to skipping.
      case kSubIac: state = c == 240 ? kData : kSub; break;
    }
  }
  return out;
}

// Reads what is waiting on fd; false once the other side has gone. With a
// telnet state, the screen gets the text without the telnet commands.
bool Drain(int fd, std::string& log, Screen& screen, size_t& count, int* telnetState = nullptr) {
  char buf[4096];
  // Reads until EAGAIN, so one call empties everything waiting. The log keeps the raw bytes while
  // the screen gets the filtered text.
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      log.append(buf, static_cast<size_t>(n));
      std::string_view got(buf, static_cast<size_t>(n));
      if (telnetState)
        screen.Feed(TelnetText(got, *telnetState));
      else
        screen.Feed(got);
      count += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    // Pump acts on this only for the console; for the caller's line the result is ignored.
    return false;  // EIO or end of file: no slave side any more
  }
}

}  // namespace

void Session::Pump(Millis wait) {
  // Accepts at most one connection, and only while no caller line is open.
  if (listenFd_ >= 0 && callerFd_ < 0) {
    const int connected = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connected >= 0) callerFd_ = connected;
  }
  pollfd fds[3];
  int count = 0;
  int consoleIndex = -1;
  int callerIndex = -1;
  if (consoleFd_ >= 0 && !consoleEnded_) {
    consoleIndex = count;
    fds[count++] = pollfd{consoleFd_, POLLIN, 0};
  }
  if (callerFd_ >= 0) {
    callerIndex = count;
    fds[count++] = pollfd{callerFd_, POLLIN, 0};
  } else if (listenFd_ >= 0) {
    // When only the listener is ready, nothing is read in this call; the accept happens at the
    // start of the next Pump.
    fds[count++] = pollfd{listenFd_, POLLIN, 0};  // the door connecting back
  }
  if (count == 0) return;
  int ready;
  do {
    // wait limits only the one poll call; the function returns after a single round of reads.
    ready = poll(fds, static_cast<nfds_t>(count), static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  size_t bytes = 0;
  // revents also reports a hangup or error, so Drain runs and notices the end.
  if (consoleIndex >= 0 && fds[consoleIndex].revents != 0) {
    if (!Drain(consoleFd_, consoleBytes_, console_, bytes)) consoleEnded_ = true;
  }
  if (callerIndex >= 0 && fds[callerIndex].revents != 0) {
    Drain(callerFd_, callerBytes_, caller_, bytes, telnetCaller_ ? &telnetState_ : nullptr);
  }
}

::testing::AssertionResult Session::WaitUntil(const std::function<bool()>& condition,
                                              std::string_view what, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // The condition is checked before the exit check, so output that satisfies it is not lost to
    // the race with exit.
    Pump();
    if (condition()) return ::testing::AssertionSuccess();
    if (ReapChild(false)) {
      // The program has ended: read its last words, then one last look.
      for (int k = 0; k < 100 && !consoleEnded_ && consoleFd_ >= 0; ++k) Pump(Millis{10});
      Pump();
      if (condition()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure()
             << "the program ended while waiting for " << what << "\n" << Describe();
    }
    int left = MillisLeft(deadline);
    if (left == 0) {
      return ::testing::AssertionFailure()
             << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
             << Describe();
    }
    // Sleeps in steps of at most 20 ms, so the condition and the child are checked often.
    Pump(Millis{std::min(left, 20)});
  }
}

::testing::AssertionResult Session::WaitForText(std::string_view text, Millis timeout) {
  // The lambda holds text by reference, which is fine because WaitUntil returns before text goes
  // out of scope.
  return WaitUntil([&] { return console_.Contains(text); },
                   "\"" + std::string(text) + "\" on the console", timeout);
}

::testing::AssertionResult Session::WaitForNoText(std::string_view text, Millis timeout) {
  // Succeeds on the first check if the text is already gone.
  return WaitUntil([&] { return !console_.Contains(text); },
                   "\"" + std::string(text) + "\" to leave the console", timeout);
}

::testing::AssertionResult Session::WaitForRow(int row, std::string_view text, Millis timeout) {
  // Matches within the trimmed row only; text cannot span two rows.
  return WaitUntil([&] { return console_.Row(row).find(text) != std::string::npos; },
                   "\"" + std::string(text) + "\" on console row " + std::to_string(row),
                   timeout);
}

::testing::AssertionResult Session::WaitForCallerText(std::string_view text, Millis timeout) {
  return WaitUntil([&] { return caller_.Contains(text); },
                   "\"" + std::string(text) + "\" on the caller's screen", timeout);
}

::testing::AssertionResult Session::WaitForOutput(std::string_view text, size_t since,
                                                  Millis timeout) {
  return WaitUntil(
      [&] {
        // A since beyond the log keeps failing until enough bytes arrive. Escapes are stripped
        // only from the slice, so a since that falls inside a sequence leaves its tail as text.
        if (since > consoleBytes_.size()) return false;
        return StripEscapes(std::string_view(consoleBytes_).substr(since)).find(text) !=
               std::string::npos;
      },
      "\"" + Printable(text) + "\" in the console output", timeout);
}

::testing::AssertionResult Session::WaitForCallerOutput(std::string_view bytes, size_t since,
                                                        Millis timeout) {
  return WaitUntil(
      [&] {
        if (since > callerBytes_.size()) return false;
        // Compares raw bytes, with no escape stripping and no telnet filtering.
        return std::string_view(callerBytes_).substr(since).find(bytes) != std::string::npos;
      },
      "\"" + Printable(bytes) + "\" sent to the caller", timeout);
}

::testing::AssertionResult Session::WaitForQuiet(Millis quiet, Millis timeout) {
  auto deadline = Clock::now() + timeout;
  auto quietSince = Clock::now();
  // Growth in either byte log resets the quiet timer.
  size_t seen = consoleBytes_.size() + callerBytes_.size();
  for (;;) {
    auto now = Clock::now();
    // Quiet is checked before the deadline, so when both are reached at once the call succeeds.
    if (now - quietSince >= quiet) return ::testing::AssertionSuccess();
    if (now >= deadline) {
      return ::testing::AssertionFailure() << "output did not stop within " << timeout.count()
                                           << " ms\n" << Describe();
    }
    // Waits for the remaining quiet time, but never past the deadline and never less than 1 ms.
    // With quiet at 300 and 120 ms gone, Pump waits up to 180.
    auto untilQuiet = std::chrono::duration_cast<Millis>(quiet - (now - quietSince)).count();
    Pump(Millis{std::max<long>(1, std::min<long>(untilQuiet, MillisLeft(deadline)))});
    size_t total = consoleBytes_.size() + callerBytes_.size();
    if (total != seen) {
      seen = total;
      quietSince = Clock::now();
    }
    // When the console has ended and no caller line is open, nothing more can arrive.
    if (consoleEnded_ && callerFd_ < 0) return ::testing::AssertionSuccess();
  }
}

::testing::AssertionResult Session::WaitForExit(Millis timeout) {
  if (pid_ <= 0) return ::testing::AssertionFailure() << "the program was never started";
  auto result = WaitUntil([&] { return ReapChild(false); }, "the program to end", timeout);
  if (!result) return result;
  // Like WaitUntil's exit path, this drains the console for about a second so the last output
  // appears in the logs and screens.
  for (int k = 0; k < 100 && !consoleEnded_ && consoleFd_ >= 0; ++k) Pump(Millis{10});
  Pump();
  return ::testing::AssertionSuccess();
}

// CSI sequences are skipped through their final byte (0x40 to 0x7E), ESC followed by ( ) or #
// skips three bytes, and any other ESC skips two. "\x1b[1;31mHi" becomes "Hi". A trailing lone
// ESC, or an unfinished CSI, drops the rest.
std::string Session::StripEscapes(std::string_view bytes) {
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    char c = bytes[i];
    if (c != 27) {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size()) break;
    char next = bytes[i + 1];
    if (next == '[') {
      size_t k = i + 2;
      while (k < bytes.size() && !(bytes[k] >= 0x40 && bytes[k] <= 0x7E)) ++k;
      i = k + 1;
    } else if (next == '(' || next == ')' || next == '#') {
      i += 3;
    } else {
      i += 2;
    }
  }
  return out;
}

termios Session::ConsoleTermios() const {
  termios now{};
  // Returns a zeroed struct when no program terminal was opened.
  if (programTtyFd_ >= 0) tcgetattr(programTtyFd_, &now);
  return now;
}

::testing::AssertionResult Session::TerminalRestored() const {
  // Only the eight listed flags are compared, each masked. A mismatch names the current state, for
  // example " ICANON off ECHO off".
  if (programTtyFd_ < 0) return ::testing::AssertionFailure() << "the program was never started";
  termios now = ConsoleTermios();
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t mask;
  };
  const Flag flags[] = {
      {"ICANON", &termios::c_lflag, ICANON}, {"ECHO", &termios::c_lflag, ECHO},
      {"ISIG", &termios::c_lflag, ISIG},     {"IEXTEN", &termios::c_lflag, IEXTEN},
      {"IXON", &termios::c_iflag, IXON},     {"ICRNL", &termios::c_iflag, ICRNL},
      {"OPOST", &termios::c_oflag, OPOST},   {"ONLCR", &termios::c_oflag, ONLCR},
  };
  std::string wrong;
  for (const Flag& f : flags) {
    if ((now.*(f.field) & f.mask) != (initialTermios_.*(f.field) & f.mask)) {
      wrong += std::string(" ") + f.name + ((now.*(f.field) & f.mask) ? " on" : " off");
    }
  }
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal not restored:" << wrong;
}

std::string Session::Describe() const {
  std::ostringstream out;
  out << "console screen:\n" << console_.Dump();
  // The caller's screen appears only once a caller line was opened.
  if (callerUsed_) out << "caller's screen:\n" << caller_.Dump();
  if (exit_.finished) {
    out << "program ended: "
        << (exit_.exited ? "exit status " + std::to_string(exit_.code)
                         : "signal " + std::to_string(exit_.signal))
        << "\n";
    // The last 3000 bytes of stripped console output are added only after a signal or a nonzero
    // exit status.
    if (!exit_.exited || exit_.code != 0) {
      std::string tail = StripEscapes(consoleBytes_);
      if (tail.size() > 3000) tail = tail.substr(tail.size() - 3000);
      out << "last console output:\n" << tail << "\n";
    }
  }
  return out.str();
}

}  // namespace e2e

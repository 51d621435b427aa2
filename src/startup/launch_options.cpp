/*
 * Turns the argument list into a ParsedArguments in one left-to-right pass. Words starting with
 * "-" set LaunchOptions, and every other word joins the DOS-style tail. Help, version or the first
 * error ends the pass at once. An option's value comes either after "=" or as the next word, and
 * the clash between two options is checked only after the pass.
 */
#include "startup/launch_options.h"

namespace {

// True only when arg is exactly the short or the long spelling; the "=" forms are matched by the
// callers.
bool Is(const std::string& arg, const char* shortName, const char* longName) {
  return arg == shortName || arg == longName;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::string& startDirectory) {
  ParsedArguments r;
  // Marks r as a usage error with its message and returns a copy, so each check can end with
  // return fail(...).
  auto fail = [&](const std::string& error) {
    r.action = ParsedArguments::Action::kUsageError;
    r.error = error;
    return r;
  };
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--", and for empty words or words not starting with '-', the word joins the tail with
    // one blank between; so "-x" after "--" lands in the tail.
    if (optionsEnd || arg.empty() || arg[0] != '-') {
      if (!r.tail.empty()) r.tail += ' ';
      r.tail += arg;
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
    } else if (Is(arg, "-h", "--help")) {
      // Help and version return before later words are looked at, so "--version --bogus" shows the
      // version; an error in an earlier word still wins.
      r.action = ParsedArguments::Action::kHelp;
      return r;
    } else if (Is(arg, "-V", "--version")) {
      r.action = ParsedArguments::Action::kVersion;
      return r;
    } else if (Is(arg, "-s", "--stdio")) {
      r.options.standardIo = true;
    } else if (Is(arg, "-c", "--connect") || arg.starts_with("--connect=")) {
      std::string port;
      if (arg.starts_with("--connect=")) {
        // substr(10) skips the ten characters of "--connect=". A missing value leaves port empty,
        // which reads as 0 and fails the range test.
        port = arg.substr(10);
      } else if (i + 1 < args.size()) {
        port = args[++i];
      }
      const bool digits = !port.empty() && port.size() <= 5 &&
                          port.find_first_not_of("0123456789") == std::string::npos;
      const int number = digits ? std::stoi(port) : 0;
      if (number < 1 || number > 65535)
        return fail("option '" + arg + "' needs a TCP port number (1 to 65535)");
      r.options.connectPort = number;
    } else if (arg == "--console") {
      r.options.sysopConsole = true;
    } else if (arg == "--sysop-shell") {
      r.options.sysopShell = true;
    } else if (arg == "--utf8" || arg == "--utf-8") {
      // --utf8 and --cp437 overwrite each other, so the later one wins.
      r.options.utf8 = true;
    } else if (arg == "--cp437") {
      r.options.utf8 = false;
    } else if (Is(arg, "-d", "--dropfile") || arg.starts_with("--dropfile=")) {
      std::string path;
      if (arg.starts_with("--dropfile=")) {
        // 11 is the length of "--dropfile="; an empty value after it is refused below.
        path = arg.substr(11);
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it is, even one that starts with '-'.
        path = args[++i];
      }
      if (path.empty()) return fail("option '" + arg + "' needs the drop file's path");
      // A relative path is joined to the start directory with one slash, so "node1/DORINFO1.DEF"
      // under "/start" becomes "/start/node1/DORINFO1.DEF"; with no start directory it stays
      // relative.
      if (path[0] != '/' && !startDirectory.empty())
        path = startDirectory + (startDirectory.back() == '/' ? "" : "/") + path;
      r.options.dropFile = path;
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  // Checked after the loop, so the two options clash in either order.
  if (r.options.standardIo && r.options.connectPort != 0)
    return fail("options '--stdio' and '--connect' name two different lines");
  return r;
}

std::string UsageText() {
  return "Usage: zevodez [OPTION]... [/L | /Pdirectory [/NOCD]]\n"
         "A dBASE III door for bulletin-board systems: the caller and the SysOp work\n"
         "with .DBF tables through a dot prompt and a light-bar menu. It runs in the\n"
         "directory that holds REVIVA.DBF and the tables.\n"
         "\n"
         "  -d, --dropfile=FILE  read the caller from FILE rather than from the door\n"
         "                       information file named in REVIVA.DBF; DOOR32.SYS and\n"
         "                       DOOR.SYS are known by name, any other name is read\n"
         "                       as DORINFO1.DEF\n"
         "  -s, --stdio          the caller is on standard input and output\n"
         "  -c, --connect=PORT   connect to the loopback TCP port PORT and take that\n"
         "                       connection as the caller's line (raw bytes: the\n"
         "                       board keeps telnet)\n"
         "      --console        the terminal is the SysOp's console during calls too\n"
         "      --sysop-shell    the SysOp's F6 key may start a shell (off by default)\n"
         "      --utf8           send the caller UTF-8 rather than code page 437\n"
         "      --cp437          send the caller code page 437 (the default)\n"
         "  -h, --help           display this help and exit\n"
         "  -V, --version        output version information and exit\n"
         "\n"
         "  /L                   local mode: the SysOp alone at the console\n"
         "  /Pdirectory          work in this directory, changed back at the end\n"
         "  /NOCD                after /P: take the carrier as always present\n"
         "\n"
         "See zevodez(1) for adding the door to a bulletin-board system.\n";
}

std::string VersionText() { return "zevodez v2.15\n"; }

/*
 * Runs ParseArguments over a table of argument lists, with "/start" as the start directory. It
 * checks the action, and for kRun also the tail, drop-file path, standard-I/O flag, encoding
 * choice and connect port.
 */
#include "startup/launch_options.h"

#include <gtest/gtest.h>

namespace {

using Action = ParsedArguments::Action;

}  // namespace

TEST(LaunchOptions, OptionsAndTheDosTail) {
  // utf8 is nullopt when neither --utf8 nor --cp437 was given; connectPort defaults to 0, the
  // value for no --connect.
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string tail;
    std::string dropFile;
    bool standardIo;
    std::optional<bool> utf8;
    int connectPort = 0;
  } cases[] = {
      {{}, Action::kRun, "", "", false, std::nullopt},
      {{"/L"}, Action::kRun, "/L", "", false, std::nullopt},
      {{"/P/srv/voq", "/NOCD"}, Action::kRun, "/P/srv/voq /NOCD", "", false, std::nullopt},
      {{"--stdio", "--dropfile", "/bbs/node1/door32.sys"}, Action::kRun, "", "/bbs/node1/door32.sys", true, std::nullopt},
      {{"-s", "-d", "node1/DORINFO1.DEF", "/P/srv/voq"}, Action::kRun, "/P/srv/voq", "/start/node1/DORINFO1.DEF", true, std::nullopt},
      {{"--dropfile=DOOR.SYS", "--utf8"}, Action::kRun, "", "/start/DOOR.SYS", false, true},
      {{"--utf8", "--cp437"}, Action::kRun, "", "", false, false},
      {{"--", "-x"}, Action::kRun, "-x", "", false, std::nullopt},
      {{"/L", "--help"}, Action::kHelp, "", "", false, std::nullopt},
      {{"-V"}, Action::kVersion, "", "", false, std::nullopt},
      {{"--version", "--bogus"}, Action::kVersion, "", "", false, std::nullopt},
      {{"--bogus"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"-d"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--dropfile="}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect", "2001", "-d", "door32.sys"}, Action::kRun, "", "/start/door32.sys", false, std::nullopt, 2001},
      {{"--connect=65535"}, Action::kRun, "", "", false, std::nullopt, 65535},
      {{"-c", "1"}, Action::kRun, "", "", false, std::nullopt, 1},
      {{"--connect"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect=0"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect=65536"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect=127.0.0.1:2001"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect=-5"}, Action::kUsageError, "", "", false, std::nullopt},
      {{"--connect=2001", "--stdio"}, Action::kUsageError, "", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    // shown lists the arguments, so a failing expectation names its case.
    for (const std::string& a : c.args) shown += a + " ";
    ParsedArguments r = ParseArguments(c.args, "/start");
    EXPECT_EQ(r.action, c.action) << shown;
    // For a usage error only a non-empty message is required; the other fields are not compared.
    if (r.action == Action::kUsageError) {
      EXPECT_FALSE(r.error.empty()) << shown;
      continue;
    }
    // Help and version have nothing further to check.
    if (r.action != Action::kRun) continue;
    EXPECT_EQ(r.tail, c.tail) << shown;
    EXPECT_EQ(r.options.dropFile, c.dropFile) << shown;
    EXPECT_EQ(r.options.standardIo, c.standardIo) << shown;
    EXPECT_EQ(r.options.utf8, c.utf8) << shown;
    EXPECT_EQ(r.options.connectPort, c.connectPort) << shown;
  }
}

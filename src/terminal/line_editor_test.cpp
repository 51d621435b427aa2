// The line editor on a real pseudo-terminal: keys go in at the master side
// before InputLine runs, its echo comes back out there.
#include "terminal/line_editor.h"

#include <stdlib.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/serial/tty_line.h"

namespace {

// Records the SysOp keys and stops an editor that waits too long.
class TestHooks : public TerminalHooks {
 public:
  void SysOpKey(int scanCode) override { keys.push_back(scanCode); }
  bool EndSignalled() override {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("InputLine waits");
    return false;
  }
  std::vector<int> keys;
  std::chrono::steady_clock::time_point deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

class LineEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{25, 80, 0, 0};
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    console_.Open(slave_, slave_);
    ASSERT_TRUE(console_.Present());
    caller_.localMode = true;
    term_.hooks = &hooks_;
    Output();  // whatever opening the console wrote
  }
  void TearDown() override {
    if (callerSide_ >= 0) {
      term_.line = nullptr;
      callerLine_.Close();
      close(callerSide_);
    }
    console_.Restore();
    close(slave_);
    close(master_);
  }

  // A remote caller on a pseudo-terminal line: the door reads `callerLine_`,
  // the caller types and reads on `callerSide_`.
  void ConnectCaller() {
    callerSide_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(callerSide_, 0);
    ASSERT_EQ(grantpt(callerSide_), 0);
    ASSERT_EQ(unlockpt(callerSide_), 0);
    ASSERT_EQ(callerLine_.Open(std::string(ptsname(callerSide_)) + ":38400,N,8,1"), 0);
    caller_.localMode = false;
    caller_.endMinute = 100000;
    term_.line = &callerLine_;
  }

  // Types the keys, then reads one line.
  std::string Input(const std::string& keys, int maxLength, int mode) {
    if (!keys.empty()) {
      EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    return InputLine(term_, maxLength, mode);
  }

  // Everything written to the screen since the last call, cursor-visibility
  // sequences left out.
  std::string Output() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    for (size_t at; (at = out.find("\x1b[?25h")) != std::string::npos;) out.erase(at, 6);
    return out;
  }

  int master_ = -1;
  int slave_ = -1;
  int callerSide_ = -1;
  TtyLine callerLine_;
  OutputState out_;
  CallerInfo caller_;
  EditorState editor_;
  ProgramTexts texts_;
  Clock clock_;
  LocalConsole console_;
  TestHooks hooks_;
  Terminal term_{out_, caller_, editor_, texts_, clock_, console_};
};

const std::string kErase = "\x1b[D \x1b[D";  // the erase sequence as the local screen gets it

TEST_F(LineEditor, CommandModeUpperCasesAndEndsTheLine) {
  EXPECT_EQ(Input("quit\r", 75, kModeUpper), "QUIT");
  EXPECT_EQ(Output(), "quit \r\n");
  EXPECT_EQ(Input("\r", 75, kModeUpper), "");
  EXPECT_EQ(Output(), " \r\n");
  EXPECT_EQ(Input("Ab\r", 1, kModePlain), "A");  // full: further keys ignored
  EXPECT_EQ(Output(), "A \r\n");
}

TEST_F(LineEditor, EscapeEndsTheLineAndKeepsTheText) {
  EXPECT_EQ(Input("ab\x1b", 75, kModeUpper), "AB");
  EXPECT_EQ(Output(), "ab \r\n");
}

TEST_F(LineEditor, BackspaceErasesAndDoubleQuoteBecomesSingle) {
  EXPECT_EQ(Input("\x7f\bAB\x7f" "C\"x\"\r", 75, kModePlain), "AC'x'");
  EXPECT_EQ(Output(), "AB" + kErase + "C'x' \r\n");
}

TEST_F(LineEditor, ControlCharactersAndExtendedKeysAreIgnored) {
  EXPECT_EQ(Input("a\x01\x03\x1b[A\x1b[C\x1b[D\x1bOR\x7f" "b\r", 75, kModePlain), "b");
  EXPECT_EQ(Output(), "a" + kErase + "b \r\n");
}

TEST_F(LineEditor, PagePromptErasesItselfAndThePrompt) {
  EXPECT_EQ(Input("n\r", 9, kModePage), "N");
  std::string erase;
  for (int i = 0; i < 10; ++i) erase += kErase;
  EXPECT_EQ(Output(), "n" + erase);
  // At most 10 characters, whatever the length asked.
  EXPECT_EQ(Input("abcdefghijkl\r", 3, kModePage), "ABCDEFGHIJ");
}

TEST_F(LineEditor, PasswordIsEchoedAsBlocks) {
  EXPECT_EQ(Input("secret\r", 16, kModePassword), "SECRET");
  std::string out = Output();
  EXPECT_EQ(out.find("secret"), std::string::npos);
  std::string blocks;
  for (int i = 0; i < 6; ++i) blocks += "\xe2\x96\x93";  // CP437 178 in UTF-8
  EXPECT_EQ(out, blocks + " \r\n");
}

TEST_F(LineEditor, KeyModeReturnsTheFirstKeyWithoutEcho) {
  struct Case {
    std::string keys;
    std::string key;
  };
  const Case cases[] = {
      {"x", "X"},    {"\r", "\r"},   {"\x1b[C", "\x04"}, {"\x1b[D", "\x13"},
      {"\x1b[A" "q", "Q"},  // other extended keys are passed over
      {"\x1bOR" "7", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Input(c.keys, 1, kModeKey), c.key) << c.keys;
  }
  EXPECT_EQ(Output(), "");
}

TEST_F(LineEditor, FieldModeTemplateAndStampKeys) {
  editor_.fieldTemplate = "ABC";
  EXPECT_EQ(Input("\x04\x04\x04\x04\r", 5, kModeField), "ABC  ");
  EXPECT_EQ(Output(), "ABC \r\n");
  EXPECT_EQ(Input("\x1b[C" "x\r", 5, kModeField), "Ax   ");  // right arrow copies too
  Output();
  EXPECT_EQ(Input("12\r", 5, kModeField), "12   ");
  EXPECT_EQ(Input("123456\r", 5, kModeField), "12345");
  Output();

  EXPECT_EQ(Input("Q\x06", 5, kModeField), "ABC  ");
  EXPECT_EQ(Output(), "Q" + kErase + "ABC\r\n \r\n");

  EXPECT_EQ(Input("x\x19", 5, kModeField), std::string(5, '\0'));
  caller_.firstName = "John ";
  caller_.lastName = "Smithson";
  EXPECT_EQ(Input("\x0e", 10, kModeField), "John Smith");
  texts_.dateStamp = "12/05/26";
  EXPECT_EQ(Input("\x02", 10, kModeField), "12/05/26  ");
}

TEST_F(LineEditor, ChatLinesWrapTheLastWord) {
  EXPECT_EQ(Input("hello worl", 9, kModeChat), "hello ");
  EXPECT_EQ(editor_.chatCarry, "worl");
  EXPECT_EQ(Output(), "hello wor" + kErase + kErase + kErase + " \r\n");
  EXPECT_EQ(Input("d\r", 9, kModeChat), "world");
  EXPECT_EQ(Output(), "world \r\n");
  EXPECT_EQ(editor_.chatCarry, "");

  // A blank into a full line ends it, nothing carried; a line without a
  // blank carries only the new key.
  EXPECT_EQ(Input("hello wor ", 9, kModeChat), "hello wor");
  EXPECT_EQ(editor_.chatCarry, "");
  EXPECT_EQ(Input("abcdefghij", 9, kModeChat), "abcdefghi");
  EXPECT_EQ(editor_.chatCarry, "j");
}

TEST_F(LineEditor, SysOpKeysGoToTheHooksAndTheLineGoesOn) {
  EXPECT_EQ(Input("QU\x1bOP\x1bOQ\x1b[17~\x1b[20~\x1b[21~IT\r", 75, kModeUpper), "QUIT");
  EXPECT_EQ(hooks_.keys, (std::vector<int>{59, 60, 64, 67, 68}));
}

// The SysOp and the caller typing at the same moment: the SysOp's key is
// taken first and the caller's waits its turn; neither is dropped.
TEST_F(LineEditor, KeysFromBothSidesAtOnceAreAllTaken) {
  ASSERT_NO_FATAL_FAILURE(ConnectCaller());

  ASSERT_EQ(write(callerSide_, "cd\r", 3), 3);
  for (int i = 0; i < 200 && callerLine_.Waiting() < 3; ++i) usleep(5000);
  ASSERT_EQ(callerLine_.Waiting(), 3);
  EXPECT_EQ(Input("ab\r", 77, kModeChat), "ab");
  EXPECT_EQ(InputLine(term_, 77, kModeChat), "cd");
}

// The caller's terminal sends its arrows, Home, End, Delete and F-keys as
// sequences: each is one key, the same as the SysOp's, never text, and the
// caller's F-keys never work the SysOp's functions.
TEST_F(LineEditor, CallerKeySequencesAreKeysNotText) {
  ASSERT_NO_FATAL_FAILURE(ConnectCaller());
  editor_.fieldTemplate = "ABC";

  struct Case {
    std::string bytes;
    int mode;
    int maxLength;
    std::string result;
  } cases[] = {
      {"ab\x1b[Ac\x1b[B\x1bOA\x1bOB\r", kModeUpper, 75, "ABC"},
      {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[3~\x1b[2~\x1b[5~\x1b[6~x\r", kModeUpper, 75, "X"},
      {"\x1b[11~\x1bOP\x1b[15~\x1b[17~\x1b[20~\x1b[21~\x1b[24~y\r", kModeUpper, 75, "Y"},
      {"\x1b[99~\x1b[?1;2c\x1b[12;40Rz\r", kModeUpper, 75, "Z"},   // unknown: dropped whole
      {"\x1b[1;5C" "w\r", kModeUpper, 75, "W"},
      {"\x1b[C", kModeKey, 1, "\x04"},
      {"\x1bOC", kModeKey, 1, "\x04"},
      {"\x1b[D", kModeKey, 1, "\x13"},
      {"\x1bOD", kModeKey, 1, "\x13"},
      {"\x1b[A\x1b[B\x1b[21~\x1b[H" "q", kModeKey, 1, "Q"},
      {"\x1b[C\x1bOCx\r", kModeField, 5, "ABx  "},
      {"\x1b[D\x1b[3~\x1b[C\r", kModeField, 5, "A    "},
      {"\x1b[A" "n\r", kModePage, 9, "N"},
      {"ab\x1b", kModeUpper, 75, "AB"},        // a lone ESC, after the wait
      {"\x1b[\r", kModePlain, 75, ""},        // a sequence broken by Enter: Enter
      {"\x82\xb2\r", kModePlain, 75, "\x82\xb2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    ASSERT_EQ(write(callerSide_, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    hooks_.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    EXPECT_EQ(InputLine(term_, c.maxLength, c.mode), c.result);
    Output();
  }
  EXPECT_TRUE(hooks_.keys.empty());
  // Nothing of a sequence was ever echoed to the caller.
  char buf[4096];
  std::string echoed;
  fcntl(callerSide_, F_SETFL, fcntl(callerSide_, F_GETFL) | O_NONBLOCK);
  for (ssize_t n; (n = read(callerSide_, buf, sizeof buf)) > 0;) echoed.append(buf, static_cast<size_t>(n));
  for (const char* text : {"[", "~", "OA", "OC"}) EXPECT_EQ(echoed.find(text), std::string::npos) << text;
}

TEST_F(LineEditor, ChatEndsOnEscapeOrF1) {
  editor_.inChat = true;
  EXPECT_EQ(Input("hi\x1b", 77, kModeChat), "EXIT");
  EXPECT_EQ(Input("hi\x1bOP", 77, kModeChat), "EXIT");
  EXPECT_TRUE(hooks_.keys.empty());
}

}  // namespace

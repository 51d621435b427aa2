/*
 * Tests MakeLogStamp's fixed format, and Log against real files in a fresh temporary directory per
 * test. The cases are appending to an existing file, finding a file whose name differs only in
 * case, and the error an unopenable path raises.
 */
#include "startup/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_utils.h"

namespace {

TEST(MakeLogStamp, DayMonthNameTimeAndVoq) {
  EXPECT_EQ(MakeLogStamp(5, 12, 21, 7, 33), "05 Dec 21:07:33 VOQ  ");
  EXPECT_EQ(MakeLogStamp(31, 1, 0, 0, 0), "31 Jan 00:00:00 VOQ  ");
  EXPECT_EQ(MakeLogStamp(1, 6, 9, 59, 5), "01 Jun 09:59:05 VOQ  ");
  // 21 characters: the stamp ends in two blanks so the event text follows it directly.
  EXPECT_EQ(MakeLogStamp(5, 12, 21, 7, 33).size(), 21u);
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep each test's directory apart, and TearDown removes it with
    // everything in it.
    dir_ = std::filesystem::temp_directory_path() /
           ("zevodez-log-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(LogFile, AppendsLinesEndedByCrLf) {
  {
    std::ofstream old(dir_ / "VOQ.LOG", std::ios::binary);
    old << "earlier\r\n";
  }
  Log log;
  log.Open((dir_ / "VOQ.LOG").string(), "05 Dec 21:07:33 VOQ  ");
  EXPECT_TRUE(log.On());
  log.Write('+', "Begin, v2.15 (user='Local')");
  log.Write(':', "SysOp chat...");
  log.Close();
  EXPECT_FALSE(log.On());
  // After Close, Write returns at once, so this line must not reach the file.
  log.Write('+', "End, v2.15");  // closed: nothing more
  EXPECT_EQ(Read("VOQ.LOG"),
            "earlier\r\n"
            "+ 05 Dec 21:07:33 VOQ  Begin, v2.15 (user='Local')\r\n"
            ": 05 Dec 21:07:33 VOQ  SysOp chat...\r\n");
}

TEST_F(LogFile, FindsAnExistingFileWhateverTheCase) {
  { std::ofstream old(dir_ / "voq.log", std::ios::binary); }
  Log log;
  log.Open((dir_ / "VOQ.LOG").string(), "01 Jan 00:00:00 VOQ  ");
  log.Write('+', "x");
  log.Close();
  EXPECT_EQ(Read("voq.log"), "+ 01 Jan 00:00:00 VOQ  x\r\n");
  // The lines went to the existing lower-case file, and no upper-case one was made.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "VOQ.LOG"));
}

TEST_F(LogFile, AnUnopenableNameTakesTheErrorPath) {
  Log log;
  try {
    log.Open((dir_ / "NO" / "SUCH" / "VOQ.LOG").string(), "s");
    FAIL() << "opened a log in a missing directory";
  } catch (const RunTimeError& e) {
    // The missing directory makes Open throw RunTimeError with number 76 and leaves the log
    // closed.
    EXPECT_EQ(e.number, 76);
  }
  EXPECT_FALSE(log.On());
}

}  // namespace

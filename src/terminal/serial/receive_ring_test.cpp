/*
 * Exercises ReceiveRing on order, wrap-around, the minimum size, dropping when full, XON/XOFF
 * handling, and the pause and resume marks.
 */
#include "terminal/serial/receive_ring.h"

#include <gtest/gtest.h>

namespace {

void Fill(ReceiveRing& ring, int n, char c = 'a') {
  for (int i = 0; i < n; ++i) ring.Receive(static_cast<uint8_t>(c));
}

}  // namespace

TEST(ReceiveRing, ReadsWhatIsWaitingOldestFirst) {
  ReceiveRing ring(1024, FlowMode::kNone);
  for (char c : std::string("abc")) ring.Receive(static_cast<uint8_t>(c));
  bool none = true;
  EXPECT_EQ(ring.Take(5, &none), "abc");
  EXPECT_FALSE(none);
  EXPECT_EQ(ring.Take(5, &none), "");
  EXPECT_TRUE(none);
  ring.Receive('x');
  EXPECT_EQ(ring.Take(0, &none), "");
  EXPECT_EQ(ring.Take(-1, &none), "");
  EXPECT_EQ(ring.Count(), 1);
}

// After 120 are taken both indices sit at 120, so the 20 new ones wrap: 8 go at the end and 12 at
// the start.
TEST(ReceiveRing, WrapsAroundTheEnd) {
  ReceiveRing ring(128, FlowMode::kNone);
  Fill(ring, 120);
  ring.Take(120);
  for (int i = 0; i < 20; ++i) ring.Receive(static_cast<uint8_t>('A' + i));
  EXPECT_EQ(ring.Take(20), "ABCDEFGHIJKLMNOPQRST");
}

// A size of 10 is raised to 128, whose high mark is 128 minus 64.
TEST(ReceiveRing, SmallSizesBecomeTheMinimum) {
  ReceiveRing ring(10, FlowMode::kNone);
  EXPECT_EQ(ring.Size(), 128);
  EXPECT_EQ(ring.HighMark(), 64);
}

TEST(ReceiveRing, FullBufferDropsCharacters) {
  ReceiveRing ring(128, FlowMode::kNone);
  Fill(ring, 128, 'a');
  ring.Receive('z');
  EXPECT_EQ(ring.Count(), 128);
  EXPECT_EQ(ring.Take(200), std::string(128, 'a'));
}

TEST(ReceiveRing, XonXoffAreNotedNotStored) {
  ReceiveRing ring(1024, FlowMode::kXonXoff);
  ring.Receive('a');
  ring.Receive(ReceiveRing::kXoff);
  EXPECT_TRUE(ring.PeerXoff());
  ring.Receive('b');
  ring.Receive(ReceiveRing::kXon);
  EXPECT_FALSE(ring.PeerXoff());
  EXPECT_EQ(ring.Take(10), "ab");

  // Without XON/XOFF mode, byte 19 is ordinary data and is stored.
  ReceiveRing plain(1024, FlowMode::kNone);
  plain.Receive(ReceiveRing::kXoff);
  EXPECT_FALSE(plain.PeerXoff());
  EXPECT_EQ(plain.Take(10), "\x13");
}

TEST(ReceiveRing, PausesAboveHighMarkAndResumesAtLowMark) {
  for (FlowMode flow : {FlowMode::kXonXoff, FlowMode::kHardware}) {
    ReceiveRing ring(1024, flow);
    Fill(ring, 960);
    EXPECT_FALSE(ring.PeerPaused());
    EXPECT_EQ(ring.Receive('a'), FlowRequest::kPause);  // the 961st
    EXPECT_EQ(ring.Receive('a'), FlowRequest::kPause);  // and each one after it
    // From 962 stored, taking 900 leaves 62, still above the low mark of 32. Taking 30 more
    // reaches 32, which is low enough. The resume comes only once because peerPaused_ is cleared.
    ring.Take(900);
    EXPECT_EQ(ring.ResumeCheck(), FlowRequest::kNothing);  // 62 left
    ring.Take(30);
    EXPECT_EQ(ring.ResumeCheck(), FlowRequest::kResume);  // 32 left
    EXPECT_EQ(ring.ResumeCheck(), FlowRequest::kNothing);  // once
  }
  // With no flow mode, even 1000 of 1024 never marks the peer paused.
  ReceiveRing none(1024, FlowMode::kNone);
  Fill(none, 1000);
  EXPECT_FALSE(none.PeerPaused());
}

/*
 * Draws the progress bar for PACK and SORT: Start resets position_ and prints the full marker line
 * and label, and Advance appends only the columns gained since the previous call.
 */
#include "commands/progress_bar.h"

#include <string>

#include "terminal/output.h"

namespace {

constexpr int kColumns = 50;
constexpr char kLowerHalfBlock = static_cast<char>(0xDC);
constexpr char kUpperHalfBlock = static_cast<char>(0xDF);

}  // namespace

void ProgressBar::Start() {
  position_ = 0;
  term_.out.textColour = 4;
  PrintLineValue(term_, "100% MARKER :" + std::string(kColumns, kLowerHalfBlock));
  term_.out.textColour = 4;
  PrintText(term_, "% COMPLETED :");
}

void ProgressBar::Advance(int64_t done, int64_t total) {
  term_.out.textColour = 7;
  if (total <= 0) return;
  // Integer division: with 3 records the bar reaches 16, 33 and then 50 columns.
  const int target = static_cast<int>(done * kColumns / total);
  if (target <= position_) return;
  PrintTextValue(term_, std::string(static_cast<size_t>(target - position_), kUpperHalfBlock));
  position_ = target;
}

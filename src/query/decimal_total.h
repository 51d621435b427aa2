// A running total of numbers written as decimal text, kept exact: each value
// is held as a whole number of units of the finest decimal place seen so far,
// so totals of money-like fields never drift however many records they
// cover. Values with more digits than that can hold go into a double.
#pragma once

#include <string_view>

class DecimalTotal {
 public:
  // Adds the number written at the start of `text`, read as NumericValue
  // reads it (leading blanks, a sign, digits with an optional point); a
  // text that does not begin with a number adds nothing.
  void Add(std::string_view text);

  // The total as the nearest double.
  double Value() const;

 private:
  void AddToRest(double value);
  void MoveUnitsToRest();

  __int128 units_ = 0;  // the exact part, in units of 10^-scale_
  int scale_ = 0;
  double rest_ = 0;          // values too long for the exact part
  double restCarry_ = 0;     // compensation of rest_ (Neumaier)
};

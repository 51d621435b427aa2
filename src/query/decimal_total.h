// A running total of numbers written as decimal text, kept exact at any
// width: each value is held as a whole number of units of the finest
// decimal place seen so far. Totals that outgrow 128 bits, and values with
// more digits than that holds, go on in decimal digits, so no digit is ever
// lost to a binary fraction.
#pragma once

#include <string>
#include <string_view>

class DecimalTotal {
 public:
  // Adds the number written at the start of `text`, read as NumericValue
  // reads it (leading blanks, a sign, digits with an optional point); a
  // text that does not begin with a number adds nothing.
  void Add(std::string_view text);
  // The same as Add, read digit by digit into 128 bits (and decimal
  // digits beyond): Add takes this path for whatever its quick reading of
  // short values does not cover.
  void AddExact(std::string_view text);
  // Adds `magnitude` units of the place `decimals` after the point (at
  // most 36), with the sign `negative`.
  void AddUnits(bool negative, unsigned __int128 magnitude, int decimals);

  // The exact total written the program's way: a blank or "-", no zero
  // before the point below 1, no trailing zeros, no point for whole numbers.
  std::string Text() const;

  // The total as the nearest double.
  double Value() const;

 private:
  // An exact signed decimal of any length: magnitude digits (most
  // significant first, no leading zeros) scaled by 10^-scale.
  struct Wide {
    bool negative = false;
    std::string digits;
    int scale = 0;
  };
  void AddWide(bool negative, std::string digits, int scale);
  void MoveUnitsToWide();
  Wide Total() const;

  __int128 units_ = 0;  // the exact part, in units of 10^-scale_
  int scale_ = 0;
  Wide wide_;           // what outgrew the exact part
};

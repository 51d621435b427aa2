#include "startup/config_record.h"

#include "base/text_utils.h"

namespace {

int16_t ScreenLines(double value) {
  int16_t lines = RoundToInt16(value);
  // Out of range in either direction is the PC's 25 lines.
  return (lines < 25 || lines > 60) ? int16_t{25} : lines;
}

// A text that NumericValue reads a number from, rather than taking as 0.
bool HoldsNumber(const std::string& text) {
  const std::string& t = text;
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

}  // namespace

std::string ConfigFault(const std::vector<std::string>& values) {
  if (values.size() < kConfigFieldsNeeded)
    return "REVIVA.DBF has " + std::to_string(values.size()) + " fields; the levels and limits need " +
           std::to_string(kConfigFieldsNeeded);
  for (size_t level = 1; level <= 4; ++level)
    if (!HoldsNumber(values[2 + level]))
      return "REVIVA.DBF field " + std::to_string(3 + level) + " (level " + std::to_string(level) +
             " threshold) holds no number";
  return {};
}

ConfigRecord ConfigFromFields(const std::vector<std::string>& values) {
  auto at = [&](size_t position) -> std::string {
    return position <= values.size() ? values[position - 1] : std::string();
  };
  ConfigRecord r;
  SystemConfig& c = r.config;
  c.sysopName = TrimRight(at(1));
  c.systemName = TrimRight(at(2));
  c.screenLines = ScreenLines(NumericValue(at(3)));
  for (size_t i = 0; i < 4; ++i) c.levelThresholds[i] = RoundToInt32(NumericValue(at(4 + i)));
  c.logFileName = TrimRight(at(8));
  c.doorInfoPath = UpperCase(TrimRight(at(9)));
  c.minMinutes = RoundToInt16(NumericValue(at(10)));
  c.maxMinutes = RoundToInt16(NumericValue(at(11)));
  // Position 12 is not used.
  const std::string speed = at(13);
  c.speedLimit = RoundToInt32(NumericValue(speed));
  c.speedLocked = speed.find_first_of("Ll") != std::string::npos;
  // A one-letter logical reads "T"; a character field may carry blanks after it.
  r.localDisplay = TrimRight(at(14)) == "T";
  // Fields after the fourteenth are this system's own additions.
  const std::string charset = UpperCase(Trim(at(15)));
  c.utf8Caller = charset == "UTF-8" || charset == "UTF8";
  return r;
}

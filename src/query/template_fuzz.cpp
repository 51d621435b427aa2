// libFuzzer target: any bytes as a display template line and field values.
// Every line must expand in finite steps without reading outside a string.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "query/record_display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Line, then field values, separated by newlines.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nl; (nl = input.find('\n', start)) != std::string::npos; start = nl + 1)
    parts.push_back(input.substr(start, nl - start));
  parts.push_back(input.substr(start));
  TemplateTokens tokens{"\x1b[1;34m", "", "", "", "", "~{", "^", "[CLS]", "", parts[0].substr(0, 16), 42};
  std::vector<std::string> values(parts.begin() + 1, parts.end());
  if (values.empty()) values.emplace_back(" ");
  size_t longestValue = 0;
  for (const std::string& v : values) longestValue = std::max(longestValue, v.size());
  const std::string line = ExpandTemplateLine(parts[0], tokens, values);
  // Every character of the template gives at most one token's text, one
  // line or one value: a value's own "~", "^", "~{" or "}" is never read
  // as a marker, so nothing multiplies.
  if (line.size() > (parts[0].size() + 1) * (100 + longestValue)) abort();
  return 0;
}

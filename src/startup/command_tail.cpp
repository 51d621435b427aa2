/*
 * Reads the launch switches from the joined arguments: an exact /L, or a /P directory turned into
 * a Unix path.
 */
#include "startup/command_tail.h"

#include "base/text_utils.h"

CommandTailResult ParseCommandTail(const std::string& rawTail) {
  CommandTailResult r;
  size_t start = rawTail.find_first_not_of(' ');
  std::string tail = start == std::string::npos ? "" : rawTail.substr(start);
  std::string upper = UpperCase(tail);
  if (upper == "/L") {
    r.localMode = true;
    return r;
  }
  // The tail must be longer than two, so a bare "/P" sets nothing.
  if (upper.size() > 2 && upper.compare(0, 2, "/P") == 0) {
    std::string dir = tail.substr(2);
    size_t blank = dir.find(' ');
    if (blank != std::string::npos) dir.resize(blank);
    if (dir.size() >= 2 && dir[1] == ':') dir.erase(0, 2);  // a DOS drive letter
    for (char& c : dir)
      if (c == '\\') c = '/';
    // A size above 1 keeps a root "/" whole.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    r.directorySwitch = true;
    r.directory = dir;
    // Holds the whole upper-cased tail, /NOCD included.
    r.commandTail = upper;
    r.noCarrierCheck = upper.find("/NOCD") != std::string::npos;
  }
  return r;
}

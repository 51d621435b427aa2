#include "query/field_match.h"

#include <cstring>

namespace {

inline unsigned char Capital(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

// Text order of the capitals of `text` against `find`: character codes from
// the left, a beginning sorting before the longer text.
int CompareCapitals(std::string_view text, std::string_view find) {
  const size_t n = std::min(text.size(), find.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char a = Capital(text[i]), b = static_cast<unsigned char>(find[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (text.size() == find.size()) return 0;
  return text.size() < find.size() ? -1 : 1;
}

// Eight digits: a date in its stored form.
bool IsStoredDate(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllBlank(std::string_view stored) { return stored.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string DateSearchText(const std::string& findText, const CalendarDate& today) {
  std::string stored = StoredDateOf(findText, today);
  return stored.empty() ? findText : stored;
}

FieldMatcher::FieldMatcher(std::string findText, int findType, bool isDate)
    : findText_(std::move(findText)),
      finder_(findText_),
      findType_(findType < kContains || findType > kNotEqual ? kContains : findType),
      displayDate_(isDate && !IsStoredDate(findText_)) {
  if (findText_.empty()) return;
  if (displayDate_ && findType_ == kContains) PrepareDateContains();
  // Only the stored bytes compared as they are allow a search for the
  // text; a date compared in display form does not.
  required_ = !displayDate_ && (findType_ == kContains || findType_ == kEqual);
  if (findType_ == kContains) return;
  // An ordered comparison is settled by the first character where that
  // differs from the text's: the stored first byte, or a date's month.
  firstDecides_ = !displayDate_;
  firstOfDate_ = displayDate_;
  const auto want = static_cast<unsigned char>(findText_[0]);
  // A field that is not all blanks and starts with a blank is below a text
  // starting above the blank, its trailing blanks cut off or not.
  blankFirstDecides_ = firstDecides_ && want > ' ';
  for (int c = 0; c < 256; ++c) {
    const unsigned char capital = Capital(static_cast<char>(c));
    firstOrder_[c] = static_cast<signed char>(capital < want ? -1 : capital > want ? 1 : 0);
  }
}

// The display form MM/DD/YY holds stored bytes 4, 5, 6, 7, 2, 3 and two
// slashes; a place where a slash of the form meets another character of
// the text can never match.
void FieldMatcher::PrepareDateContains() {
  static constexpr int kFrom[8] = {4, 5, -1, 6, 7, -1, 2, 3};
  const size_t n = findText_.size();
  dateContains_ = true;
  for (size_t place = 0; n > 0 && place + n <= 8; ++place) {
    unsigned char select[8] = {}, fold[8] = {}, want[8] = {};
    bool possible = true;
    for (size_t j = 0; j < n; ++j) {
      const auto c = static_cast<unsigned char>(findText_[j]);
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      const auto mask = static_cast<uint8_t>(letter ? 0x20 : 0);
      const auto wanted = static_cast<uint8_t>(letter ? (c | 0x20) : c);
      const int from = kFrom[place + j];
      if (from < 0) {
        possible = possible && (('/' | mask) == wanted);
      } else {
        select[from] = 0xff;
        fold[from] = mask;
        want[from] = wanted;
      }
    }
    if (!possible) continue;
    // As bytes in memory, so a word read from the record lines up.
    DatePlace p;
    std::memcpy(&p.select, select, 8);
    std::memcpy(&p.fold, fold, 8);
    std::memcpy(&p.want, want, 8);
    datePlaces_.push_back(p);
  }
}

bool FieldMatcher::operator()(std::string_view stored) const {
  if (AllBlank(stored)) return false;
  if (displayDate_) return Matches(ConvertDate(stored, DateMode::kStoredToDisplay));
  return Matches(stored);
}

bool FieldMatcher::ScanningOn(std::string_view stored) const {
  if (displayDate_) {
    // Blanks (and "19" with blanks) are as ConvertDate has them; any
    // other date shows as MM/DD/YY, never blank.
    if (stored.size() != 8 || stored[2] == ' ') return (*this)(stored);
    if (firstOfDate_ && stored[4] != ' ') {
      const int order = firstOrder_[static_cast<unsigned char>(stored[4])];
      if (order != 0) return Holds(order);
    }
    if (dateContains_) {
      uint64_t word;
      std::memcpy(&word, stored.data(), 8);
      bool found = false;
      for (const DatePlace& p : datePlaces_) found |= ((word | p.fold) & p.select) == p.want;
      return found;
    }
    const char shown[8] = {stored[4], stored[5], '/', stored[6], stored[7], '/', stored[2], stored[3]};
    return Compared(std::string_view(shown, 8));
  }
  if (blankFirstDecides_ && !stored.empty() && stored[0] == ' ') return Holds(-1) && !AllBlank(stored);
  if (findType_ == kEqual) return EqualsStored(stored);
  return Compared(stored) && !AllBlank(stored);
}

bool FieldMatcher::HitMatches(std::string_view stored) const {
  if (findType_ == kEqual) return EqualsStored(stored);
  return !AllBlank(stored);  // CONTAINS: the text is there
}

// Matches for a text not of blanks only: where the text first differs from
// the search text, that difference is the order. Where the text has a
// blank there (which might be a trailing one, cut off before comparing),
// the order is the same when the search text's character is above the
// blank: the text is below it either way.
bool FieldMatcher::Compared(std::string_view text) const {
  if (findType_ != kContains) {
    const size_t n = std::min(text.size(), findText_.size());
    for (size_t i = 0; i < n; ++i) {
      const unsigned char a = Capital(text[i]), b = static_cast<unsigned char>(findText_[i]);
      if (a == b) continue;
      if (a != ' ' || b > ' ') return Holds(a < b ? -1 : 1);
      break;
    }
  }
  return Matches(text);
}

// = on the stored bytes: the text in capitals, then only blanks. The
// trimmed text never ends with a blank, so a search text that does equals
// nothing.
bool FieldMatcher::EqualsStored(std::string_view stored) const {
  const size_t n = findText_.size();
  if (n == 0 || n > stored.size() || findText_[n - 1] == ' ') return false;
  for (size_t i = 0; i < n; ++i)
    if (Capital(stored[i]) != static_cast<unsigned char>(findText_[i])) return false;
  for (size_t i = n; i < stored.size(); ++i)
    if (stored[i] != ' ') return false;
  return true;
}

bool FieldMatcher::Matches(std::string_view text) const {
  if (findType_ == kContains) return finder_.In(text.data(), text.size());
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return Holds(CompareCapitals(text.substr(0, end), findText_));
}

bool FieldMatcher::Holds(int order) const {
  switch (findType_) {
    case kEqual: return order == 0;
    case kLess: return order < 0;
    case kGreater: return order > 0;
    case kLessOrEqual: return order <= 0;
    case kGreaterOrEqual: return order >= 0;
    default: return order != 0;
  }
}

bool FieldMatches(std::string_view stored, bool isDate, const std::string& findText, int findType) {
  return FieldMatcher(findText, findType, isDate)(stored);
}

#include "query/record_display.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "base/file_utils.h"
#include "terminal/line_editor.h"
#include "terminal/output.h"
#include "base/text_utils.h"
#include "tables/conversions.h"

namespace {

// A line under expansion: each character remembers whether it came from
// the template itself (only those can start a marker).
struct MarkedLine {
  std::string text;
  std::string fromTemplate;  // '1' or '0' per character

  MarkedLine() = default;
  explicit MarkedLine(const std::string& line) : text(line), fromTemplate(line.size(), '1') {}

  size_t size() const { return text.size(); }
  // Appends characters [from, to) of `other` with their marks.
  void AppendFrom(const MarkedLine& other, size_t from, size_t to) {
    if (from >= to) return;
    text.append(other.text, from, to - from);
    fromTemplate.append(other.fromTemplate, from, to - from);
  }
  // Appends text that did not come from the template.
  void AppendInserted(std::string_view with) {
    text += with;
    fromTemplate.append(with.size(), '0');
  }
  // Turns `count` characters at `pos` into blanks that are no markers.
  void Blank(size_t pos, size_t count) {
    text.replace(pos, count, count, ' ');
    fromTemplate.replace(pos, count, count, '0');
  }
  // The first template character `c` at or after `from`.
  size_t FindMarker(char c, size_t from) const {
    for (size_t i = from; i < text.size(); ++i)
      if (text[i] == c && fromTemplate[i] == '1') return i;
    return std::string::npos;
  }
};

// The field named by the (up to) three characters after a marker.
size_t FieldNumber(const std::string& text, size_t marker, size_t fieldCount) {
  const std::string digits = text.substr(marker + 1, 3);
  const int32_t n = RoundToInt32(NumericValue(digits));
  if (n <= 0) return 0;
  return static_cast<size_t>(n) > fieldCount ? fieldCount : static_cast<size_t>(n);
}

std::string RecordDigits(int32_t record) {
  std::string digits = std::to_string(record < 0 ? -static_cast<int64_t>(record) : record);
  if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
  return digits.substr(digits.size() - 8);
}

// Every occurrence of `name` (compared in capitals) replaced by `with`,
// from the left; the search goes on after each replacement's text, so a
// text holding the name itself is not replaced again.
void ReplaceAll(MarkedLine& line, const std::string& name, const std::string& with) {
  const std::string upper = UpperCase(line.text);
  size_t at = upper.find(name);
  if (at == std::string::npos) return;
  MarkedLine out;
  size_t from = 0;
  for (; at != std::string::npos; at = upper.find(name, from)) {
    out.AppendFrom(line, from, at);
    out.AppendInserted(with);
    from = at + name.size();
  }
  out.AppendFrom(line, from, line.size());
  line = std::move(out);
}

void ReplaceTokens(MarkedLine& line, const TemplateTokens& t) {
  const std::pair<const char*, std::string> tokens[] = {
      {"[BLUE]", t.blue},   {"[NORM]", t.norm},       {"[YELLOW]", t.yellow},
      {"[GREEN]", t.green}, {"[RED]", t.red},         {"[CYAN]", t.cyan},
      {"[MAGENTA]", t.magenta}, {"[CLS]", t.cls},     {"[INVERSE]", t.inverse},
      {"[LINE]", std::string(78, static_cast<char>(196))},
      {"[DBFILENAME]", PadOrCut(t.fileName, 12)},
  };
  for (const auto& [token, text] : tokens) ReplaceAll(line, token, text);
  // Digits never form the token, so one pass replaces every occurrence.
  ReplaceAll(line, "[RECORD]", RecordDigits(t.record));
}

// The stages below go through the line once, from the left: `done` holds
// the finished part (no markers of the stage are left in it) and the line
// goes on with `rest` from position `k`. A marker's expansion only ever
// changes the line from the marker on, so what is done stays done.

// A group's inner text with each "~" and up to three characters after it
// replaced by the value of the field they name, without trailing blanks.
std::string ExpandGroupInner(const std::string& inner, const std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  std::string out;
  size_t at = 0;
  for (size_t tilde; (tilde = inner.find('~', at)) != std::string::npos;) {
    out.append(inner, at, tilde - at);
    out += TrimBlanksNuls(values[FieldNumber(inner, tilde, fieldCount)]);
    at = std::min(tilde + 4, inner.size());
  }
  out.append(inner, at, std::string::npos);
  return out;
}

void ExpandGroups(MarkedLine& rest, std::vector<std::string>& values) {
  MarkedLine done;
  size_t k = 0;
  for (;;) {
    size_t g = std::string::npos;
    for (size_t i = rest.FindMarker('~', k); i != std::string::npos; i = rest.FindMarker('~', i + 1)) {
      if (i + 1 < rest.size() && rest.text[i + 1] == '{' && rest.fromTemplate[i + 1] == '1') {
        g = i;
        break;
      }
    }
    if (g == std::string::npos) break;
    const size_t e = rest.FindMarker('}', g);
    if (e == std::string::npos) break;  // left as it stands; its "~" is then a field marker
    const size_t n = rest.FindMarker('~', e);

    std::string inner = ExpandGroupInner(rest.text.substr(g + 2, e - g - 2), values);
    if (n != std::string::npos && inner.size() >= n - g) inner.resize(n - g - 1);

    done.AppendFrom(rest, k, g);
    done.AppendInserted(inner);
    const size_t h = g + inner.size();  // where the expansion ends
    if (h >= rest.size()) {
      k = rest.size();
    } else if (h < e + 1) {
      done.AppendInserted(std::string(e + 1 - h, ' '));
      k = e + 1;
    } else {
      k = h;
    }
  }
  done.AppendFrom(rest, k, rest.size());
  rest = std::move(done);
}

void ExpandValues(MarkedLine& rest, std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  MarkedLine done;
  size_t k = 0;
  for (size_t p; (p = rest.FindMarker('~', k)) != std::string::npos;) {
    const size_t n = rest.FindMarker('~', p + 1);
    const size_t f = FieldNumber(rest.text, p, fieldCount);
    rest.Blank(p, std::min<size_t>(4, rest.size() - p));
    std::string& v = values[f];
    if (n != std::string::npos && v.size() >= n - p) v.resize(n - p - 1);
    if (v.empty()) v = "    ";
    done.AppendFrom(rest, k, p);
    done.AppendInserted(v);
    k = std::min(p + v.size(), rest.size());
  }
  done.AppendFrom(rest, k, rest.size());
  rest = std::move(done);
}

void ExpandNumbers(MarkedLine& rest, std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  MarkedLine done;
  size_t k = 0;
  for (size_t p; (p = rest.FindMarker('^', k)) != std::string::npos;) {
    const size_t n = rest.FindMarker('^', p + 1);
    const size_t f = FieldNumber(rest.text, p, fieldCount);
    rest.Blank(p, std::min<size_t>(4, rest.size() - p));
    std::string& v = values[f];
    size_t r = 8;
    if (n != std::string::npos && n - p <= 8) {
      if (v.size() > n - p - 1) v.resize(n - p - 1);
      r = v.size();
      if (r == 0) {
        r = 4;
        v = "    ";
      }
    }
    std::string shown(8, ' ');
    if (NumericValue(v) > 0) {
      const std::string padded = std::string(8, ' ') + v;
      shown = padded.substr(padded.size() - 8);
    }
    done.AppendFrom(rest, k, p);
    done.AppendInserted(shown);
    k = std::min(p + r, rest.size());
  }
  done.AppendFrom(rest, k, rest.size());
  rest = std::move(done);
}

void ShowStandardLayout(Program& p) {
  CurrentTable& t = p.table;
  Terminal& term = p.term;
  p.out.textColour = 2;
  PrintLineValue(term, "Record: " + NumberText(t.currentRecord) + " of" + NumberText(t.recordCount));
  if (t.fields[0].value == "*") {
    p.out.textColour = 4;
    PrintLine(term, "(Deleted)");
  } else {
    PrintLine(term, "         ");
  }
  auto& shown = p.search.lastShownValues;
  if (shown.size() < 129) shown.resize(129);
  for (int k = 1; k <= t.fieldCount; ++k) shown[k] = t.fields[k].value;

  const int page = p.config.screenLines - 5;
  const std::string& find = p.search.findText;
  for (int k = 1; k <= t.fieldCount; ++k) {
    const FieldInfo& f = t.fields[k];
    p.out.textColour = 3;
    const bool marked = !find.empty() && UpperCase(f.value).find(find) != std::string::npos;
    // Copies go to the output layer, so the buffer keeps its bytes.
    PrintTextValue(term, ScreenSafe(f.name) + (marked ? ">" : ":"));
    p.out.textColour = 7;
    PrintTextValue(term, ScreenSafe(f.value));
    p.out.textColour = 3;
    PrintLine(term, ":");
    p.out.textColour = 7;
    if (page > 0 && k % page == 0) {
      PrintText(term, "More Y/n ");
      if (InputLine(term, 9, kModePage) == "N") break;
    }
  }
}

// The template's lines; nothing when it cannot be read (no permission, an
// I/O error): the record is then shown in the standard layout.
std::optional<std::vector<std::string>> ReadTemplateLines(const std::string& name) {
  std::ifstream in(ResolveName(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) return std::nullopt;
  return lines;
}

}  // namespace

std::string ExpandTemplateLine(const std::string& text, const TemplateTokens& tokens,
                               std::vector<std::string>& values) {
  if (values.empty()) values.emplace_back(" ");
  MarkedLine line(text);
  ReplaceTokens(line, tokens);
  ExpandGroups(line, values);
  ExpandValues(line, values);
  ExpandNumbers(line, values);
  return line.text;
}

void ShowThroughTemplate(Program& p, const std::string& templateName) {
  if (!FileExists(templateName)) return;
  const std::optional<std::vector<std::string>> lines = ReadTemplateLines(templateName);
  if (!lines) {
    ShowStandardLayout(p);
    return;
  }
  const CurrentTable& t = p.table;
  std::vector<std::string> values;
  // The template's own text keeps its colour tokens and sequences; what
  // comes from the table passes the same filter as the standard layout.
  for (int k = 0; k <= t.fieldCount; ++k) values.push_back(ScreenSafe(t.fields[k].value));
  const auto& seq = p.out.colourSequences;
  TemplateTokens tokens{seq[0], seq[5], seq[6], seq[1], seq[3], seq[2], seq[4],
                        p.out.clearSequence, seq[7], ScreenSafe(t.fileName), t.currentRecord};
  const CalendarDate today = Today();
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d", today.month, today.day, today.year % 100);
  p.texts.dateStamp = stamp;
  for (const std::string& line : *lines) {
    std::string shown = ExpandTemplateLine(line, tokens, values);
    PrintLineConsole(p.term, shown);
  }
  std::string normal = seq[5];
  PrintLineConsole(p.term, normal);
}

void ShowRecord(Program& p) {
  const CurrentTable& t = p.table;
  if (!t.InUse()) return;
  const std::string templateName = t.fileName.substr(0, t.fileName.size() - 3) + "FRM";
  if (FileExists(templateName)) {
    ShowThroughTemplate(p, templateName);
    return;
  }
  ShowStandardLayout(p);
}

#include "query/record_display.h"

#include <cstdio>
#include <fstream>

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

  explicit MarkedLine(const std::string& line) : text(line), fromTemplate(line.size(), '1') {}

  // Replaces `count` characters at `pos` by `with`, marked as inserted.
  void Replace(size_t pos, size_t count, const std::string& with) {
    text.replace(pos, count, with);
    fromTemplate.replace(pos, count, std::string(with.size(), '0'));
  }
  // Keeps the first `length` characters.
  void Cut(size_t length) {
    if (length < text.size()) {
      text.resize(length);
      fromTemplate.resize(length);
    }
  }
  void Append(const MarkedLine& other, size_t from) {
    if (from >= other.text.size()) return;
    text += other.text.substr(from);
    fromTemplate += other.fromTemplate.substr(from);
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

void ReplaceTokens(MarkedLine& line, const TemplateTokens& t) {
  const std::pair<const char*, std::string> tokens[] = {
      {"[BLUE]", t.blue},   {"[NORM]", t.norm},       {"[YELLOW]", t.yellow},
      {"[GREEN]", t.green}, {"[RED]", t.red},         {"[CYAN]", t.cyan},
      {"[MAGENTA]", t.magenta}, {"[CLS]", t.cls},     {"[INVERSE]", t.inverse},
      {"[LINE]", std::string(78, static_cast<char>(196))},
      {"[DBFILENAME]", PadOrCut(t.fileName, 12)},
  };
  for (const auto& [token, text] : tokens) {
    const std::string name = token;
    size_t from = 0;
    for (;;) {
      const size_t at = UpperCase(line.text).find(name, from);
      if (at == std::string::npos) break;
      line.Replace(at, name.size(), text);
      from = at + text.size();
    }
  }
  const std::string digits = RecordDigits(t.record);
  for (size_t at; (at = UpperCase(line.text).find("[RECORD]")) != std::string::npos;)
    line.Replace(at, 8, digits);
}

void ExpandGroups(MarkedLine& line, std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  for (;;) {
    size_t g = std::string::npos;
    for (size_t i = line.FindMarker('~', 0); i != std::string::npos; i = line.FindMarker('~', i + 1)) {
      if (i + 1 < line.text.size() && line.text[i + 1] == '{' && line.fromTemplate[i + 1] == '1') {
        g = i;
        break;
      }
    }
    if (g == std::string::npos) return;
    const size_t e = line.FindMarker('}', g);
    if (e == std::string::npos) return;  // left as it stands; its "~" is then a field marker
    const size_t n = line.FindMarker('~', e);

    std::string inner = line.text.substr(g + 2, e - g - 2);
    for (size_t at = inner.find('~'); at != std::string::npos; at = inner.find('~', at)) {
      const std::string value = TrimBlanksNuls(values[FieldNumber(inner, at, fieldCount)]);
      inner.replace(at, std::min<size_t>(4, inner.size() - at), value);
      at += value.size();
    }
    if (n != std::string::npos && inner.size() >= n - g) inner.resize(n - g - 1);

    MarkedLine result = line;
    result.Cut(g);
    result.text += inner;
    result.fromTemplate += std::string(inner.size(), '0');
    const size_t h = result.text.size();
    if (h < line.text.size()) {
      if (h < e + 1) {
        result.text += std::string(e + 1 - h, ' ');
        result.fromTemplate += std::string(e + 1 - h, '0');
        result.Append(line, e + 1);
      } else {
        result.Append(line, h);
      }
    }
    line = result;
  }
}

void ExpandValues(MarkedLine& line, std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  for (size_t p; (p = line.FindMarker('~', 0)) != std::string::npos;) {
    const size_t n = line.FindMarker('~', p + 1);
    const size_t f = FieldNumber(line.text, p, fieldCount);
    const size_t span = std::min<size_t>(4, line.text.size() - p);
    line.text.replace(p, span, std::string(span, ' '));
    line.fromTemplate.replace(p, span, std::string(span, '0'));
    std::string& v = values[f];
    if (n != std::string::npos && v.size() >= n - p) v.resize(n - p - 1);
    if (v.empty()) v = "    ";
    const size_t l = v.size();
    MarkedLine result = line;
    result.Cut(p);
    result.text += v;
    result.fromTemplate += std::string(l, '0');
    result.Append(line, p + l);
    line = result;
  }
}

void ExpandNumbers(MarkedLine& line, std::vector<std::string>& values) {
  const size_t fieldCount = values.size() - 1;
  for (size_t p; (p = line.FindMarker('^', 0)) != std::string::npos;) {
    const size_t n = line.FindMarker('^', p + 1);
    const size_t f = FieldNumber(line.text, p, fieldCount);
    const size_t span = std::min<size_t>(4, line.text.size() - p);
    line.text.replace(p, span, std::string(span, ' '));
    line.fromTemplate.replace(p, span, std::string(span, '0'));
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
    MarkedLine result = line;
    result.Cut(p);
    result.text += shown;
    result.fromTemplate += std::string(8, '0');
    result.Append(line, p + r);
    line = result;
  }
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

std::vector<std::string> ReadTemplateLines(const std::string& name) {
  std::ifstream in(ResolveName(name), std::ios::binary);
  if (!in) throw RunTimeError{ErrorNumber::kFileNotFound};
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) throw RunTimeError{ErrorNumber::kDeviceIo};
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
  for (const std::string& line : ReadTemplateLines(templateName)) {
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

// The call log: one line per event, "+ " (or ": " for chat, "! " for a
// fatal save error), the run's stamp and the text, each ended by CR LF.
#pragma once

#include <string>

class Log {
 public:
  ~Log() { Close(); }
  // Opens the file for appending, made when missing. Failures take the
  // run-time error path.
  void Open(const std::string& fileName, const std::string& stamp);
  void Write(char mark, const std::string& text);
  void Close();
  bool On() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string stamp_;
};

// "05 Dec 21:07:33 VOQ  " for the given local time.
std::string MakeLogStamp(int day, int month, int hour, int minute, int second);

// CLIPrinter: the one channel through which the command line writes text
// for the user.
//
// The executor builds one printer per command around the stream of the
// command area; every object that prints keeps its own copy, and all copies
// write to the same stream. While the tool runs offline, or paging is on,
// what is printed is captured in one process-wide buffer instead, and the
// executor writes it out at the end of the command with FlushPaged.
//
// A printer is used on the executor thread only.

#ifndef QMVLK_CLI_TARGETS_CLI_PRINTER_H_
#define QMVLK_CLI_TARGETS_CLI_PRINTER_H_

#include <string>

#include "common/output_stream.h"

class CLIPrinter {
 public:
  // A null stream leaves the printer without output: it prints nothing.
  explicit CLIPrinter(Common::OutputStream* stream);
  CLIPrinter(const CLIPrinter& other) = default;
  CLIPrinter& operator=(const CLIPrinter& other) = default;
  virtual ~CLIPrinter();

  // Paging of the current command (process-wide, though set on a printer).
  void SetPaging(bool on);

  // Appends blanks to text until it is width characters long; never cuts.
  static void PadToWidth(std::string& text, int width);

  // Writes text padded to width, up to its first NUL character.
  void Print(const std::string& text, int width = 0);
  // Print of text followed by a line end.
  void PrintLine(const std::string& text);

  // Writes out and empties what was captured.
  void FlushPaged();

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  Common::OutputStream* GetStream() const { return m_stream; }

  // Paging is on for the current command.
  static bool m_doPage;
  // The capture buffer of offline and paged output.
  static Common::OutputStreamToBuffer m_pSS;

 private:
  bool m_enabled;
  Common::OutputStream* m_stream;
};

#endif  // QMVLK_CLI_TARGETS_CLI_PRINTER_H_

// CLIPrinter: the one channel through which the command line writes text
// for the user.
//
// The executor builds one printer per command around the stream of the
// command area; every object that prints keeps its own copy, and all copies
// write to the same stream. While the tool runs offline, or paging is on,
// what is printed is captured in one process-wide buffer instead, and the
// executor writes it out at the end of the command with FlushPaged, paged
// when asked.
//
// A printer is used on the executor thread only.

#ifndef QMVLK_CLI_WORDS_CLI_PRINTER_H_
#define QMVLK_CLI_WORDS_CLI_PRINTER_H_

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "common/output_stream.h"

// The default item rewrite of CLIPrinter::PrintListValue: none.
void defaultHelper(std::string& item);

class CLIPrinter {
 public:
  // A null stream leaves the printer without output: it prints nothing.
  explicit CLIPrinter(Common::OutputStream* stream);
  // A copy writes to the same stream; it never joins a batch of other.
  CLIPrinter(const CLIPrinter& other);
  CLIPrinter& operator=(const CLIPrinter& other);
  virtual ~CLIPrinter();

  // Collects what is printed through one printer object while it lives and
  // writes it out as one text at its end, so that the pieces a printer
  // builds a line or a block from reach the stream in one write; the text
  // and its order stay those of the prints, only the writes are fewer.
  // Only that object's prints are collected (copies of it write on their
  // own), so nothing may print to the stream by another way meanwhile.
  // Within a batch of the same printer a second one collects nothing of
  // its own.
  class Batch {
   public:
    explicit Batch(CLIPrinter& printer);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    CLIPrinter& m_printer;
    bool m_owner;
    std::string m_text;
  };

  // Holds back what every printer prints while it lives (process-wide), so
  // that its owner can decide afterwards whether it is said: Release
  // writes the held text out where printer's prints go; a hold that ends
  // without Release drops it. Nothing that asks for input may print while
  // a hold lives: its question would wait unseen. A second hold while one
  // lives holds nothing of its own.
  class Hold {
   public:
    explicit Hold(CLIPrinter& printer);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // The bytes held so far.
    std::size_t Size() const { return m_text.size(); }
    // Writes the held text out and ends the holding; later prints go out
    // as they come.
    void Release();

   private:
    CLIPrinter& m_printer;
    bool m_owner;
    std::string m_text;
  };

  // Paging of the current command (process-wide, though set on a printer).
  void SetPaging(bool on);

  // Appends blanks to text until it is width characters long; never cuts.
  static void PadToWidth(std::string& text, int width);

  // Writes text padded to width, up to its first NUL character.
  void Print(const std::string& text, int width = 0);
  // Print of text followed by a line end.
  void PrintLine(const std::string& text);

  // Each item of a compound value ("*-*" between items) as label, item
  // (after rewrite) and suffix, padded to width. Nothing for an empty value.
  void PrintListValue(const std::string& value, const std::string& label, const std::string& suffix, int width,
                      void (*rewrite)(std::string&) = defaultHelper);

  // Writes out and empties what was captured, one screen at a time when
  // paging applies: with "LINES" set (its number is the page height), or
  // with paging on (the terminal's row count). Each screen holds height - 1
  // lines and ends with a prompt answered on the paging input: "+" or an
  // empty line for the next page, "-" for the previous one, "q" to quit.
  void FlushPaged();

  // Where the paging prompt reads its answers (standard input unless a
  // test says otherwise); returns the one used before.
  static std::istream* SetPagingInput(std::istream* input);

  void SetEnabled(bool enabled) { m_enabled = enabled; }
  bool IsEnabled() const { return m_enabled; }
  Common::OutputStream* GetStream() const { return m_stream; }

  // Paging is on for the current command.
  static bool m_doPage;
  // The capture buffer of offline and paged output.
  static Common::OutputStreamToBuffer m_pSS;

  // The paging prompt.
  static const char kPagingPrompt[];

 private:
  // Writes length bytes of data where a print goes: the batch, the capture
  // buffer or the stream.
  void Emit(const char* data, uint32_t length);

  bool m_enabled;
  Common::OutputStream* m_stream;
  std::string* m_batch = nullptr;
  // The text of the living Hold, if any.
  static std::string* m_held;
};

#endif  // QMVLK_CLI_WORDS_CLI_PRINTER_H_

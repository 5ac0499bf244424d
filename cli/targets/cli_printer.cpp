/*
 * Pads text and sends it to the printer's own stream or, while offline or paging, to a static
 * buffer that all printers share. Captured text stays there until a FlushPaged call writes it to
 * the calling printer's stream.
 */
#include "cli/targets/cli_printer.h"

#include <cstring>

#include "cli/runner/executor_state.h"

bool CLIPrinter::m_doPage = false;
Common::OutputStreamToBuffer CLIPrinter::m_pSS;

CLIPrinter::CLIPrinter(Common::OutputStream* stream) : m_enabled(true), m_stream(stream) {}

CLIPrinter::~CLIPrinter() = default;

void CLIPrinter::SetPaging(bool on) { m_doPage = on; }

void CLIPrinter::PadToWidth(std::string& text, int width) {
  if (width > 0 && text.size() < static_cast<size_t>(width)) text.append(static_cast<size_t>(width) - text.size(), ' ');
}

void CLIPrinter::Print(const std::string& text, int width) {
  if (!m_enabled) return;
  std::string padded = text;
  PadToWidth(padded, width);
  // Measured after padding, so a NUL inside the text cuts off the added blanks too.
  const uint32_t length = static_cast<uint32_t>(std::strlen(padded.c_str()));
  if (VLKSCL_PRIVATE::_gIsOfflineCLI || m_doPage) {
    m_pSS.write(padded.data(), length);
  } else if (m_stream != nullptr) {
    m_stream->write(padded.data(), length);
  }
}

void CLIPrinter::PrintLine(const std::string& text) { Print(text + "\n", 0); }

void CLIPrinter::FlushPaged() {
  // Screen-by-screen paging belongs to the interactive shell, which this
  // tool never starts; the capture is written out in one piece.
  if (m_stream != nullptr && m_pSS.size() != 0) {
    const std::string& captured = m_pSS.getBuffer();
    m_stream->write(captured.data(), static_cast<uint32_t>(captured.size()));
  }
  // Emptied even when the stream is null; the captured text is then dropped.
  m_pSS.clear();
}

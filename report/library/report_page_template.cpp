/*
 * Streams an HTML page made of a fixed viewer frame and a body that the caller's callback writes.
 * WriteReportPage sends the frame up to the placeholder, the callback's output and the rest of the
 * frame through one SaveButtonFilter, so a single search covers frame and body alike.
 * BuildReportPage takes the same path with a memory buffer at its end. The filter holds bytes back
 * between writes, so Finish has to come last, or the end of the page stays behind in it.
 */
#include "report/library/report_page_template.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "common/output_stream.h"

namespace VLKSDL_PRIVATE {

namespace {

// Written with line feeds; ReportPageTemplate ends each line with CR LF.
constexpr char kPage[] = R"page(<html>
<head>
<title>YRN Report Viewer</title>
<style type="text/css">
body, td, th, p, div, span {
   font-family: Arial, sans-serif;
   font-size: 70%;
}
body.olderBrowser, body.olderBrowser td, body.olderBrowser th {
   font-size: 67%;
}
table td, table th {
   font-size: 100%;
}
.dataTable {
   border: 1px solid #968F89;
   border-top: none;
   width: 100%;
   border-collapse: collapse;
}
.dataTable td {
   background-color: #eeeeee;
   border-top: 1px solid #ccc;
   vertical-align: top;
   padding: 2px 5px 1px 5px;
}
.altRowColor td {
   background-color: #f5f5f5;
}
.captionRow th {
   background-color: #716B66;
   color: #ffffff;
   font-weight: bold;
   text-align: left;
   padding: 3px 5px 2px 5px;
   border-right: 1px solid #ccc;
}
.captionRow th a, .captionRow th a:visited {
   color: #ffffff;
   text-decoration: none;
}
.nestedTable {
   color: #0000cd;
}
.nestedTable td {
   background-color: #ffffff;
}
caption {
   background-color: #716B66;
   color: #ffffff;
   font-weight: bold;
   text-align: left;
   padding: 3px 5px 2px 5px;
   border-right: 1px solid #ccc;
}
</style>
<script type="text/javascript">
function onLoadHandler()
{
   onResizeHandler();
}

function onResizeHandler()
{
   var container = document.getElementById("YRN_CONTAINER_AREA");
   if (container)
   {
      container.style.height = document.body.clientHeight + "px";
      container.style.width = document.body.clientWidth + "px";
   }
}

function AsyncLoadXML(documentXMLPath, documentXSLPath, documentDOMID)
{
   var target = document.getElementById(documentDOMID);
   if (!target)
   {
      return;
   }
   var xmlDocument = new ActiveXObject("Msxml2.DOMDocument");
   var xslDocument = new ActiveXObject("Msxml2.DOMDocument");
   xmlDocument.async = true;
   xslDocument.async = true;
   xmlDocument.onreadystatechange = function()
   {
      if (xmlDocument.readyState != 4 || xslDocument.readyState != 4)
      {
         return;
      }
      var error = xmlDocument.parseError.errorCode != 0 ? xmlDocument.parseError : xslDocument.parseError;
      if (error.errorCode != 0)
      {
         target.innerHTML = "Internal XML Error<br>Code: " + error.errorCode +
                            "<br>Reason: " + error.reason +
                            "<br>Line: " + error.line +
                            "<br>File position: " + error.filepos;
         return;
      }
      target.innerHTML = xmlDocument.transformNode(xslDocument);
   };
   xslDocument.onreadystatechange = xmlDocument.onreadystatechange;
   xmlDocument.load(documentXMLPath);
   xslDocument.load(documentXSLPath);
}

function ResetYRNReportSections()
{
}

function ScrollToYRNReportTop()
{
   var container = document.getElementById("YRN_CONTAINER_AREA");
   if (container)
   {
      container.scrollTop = 0;
   }
}

function ScrollToYRNReportDevice(sID)
{
   var element = document.getElementById(sID);
   if (!element)
   {
      return;
   }
   var container = document.getElementById("YRN_CONTAINER_AREA");
   if (container)
   {
      container.scrollTop = element.offsetTop;
   }
   else
   {
      window.scrollTo(0, element.offsetTop);
   }
}

function ScrollToYRNReportDeviceSection(sID, sectionID)
{
   var element = document.getElementById(sID);
   var container = document.getElementById("YRN_CONTAINER_AREA");
   if (!element || !container)
   {
      return;
   }
   var rows = element.getElementsByTagName("tr");
   for (var i = 0; i < rows.length; i++)
   {
      if (rows[i].className == "captionRow" && rows[i].id == sectionID)
      {
         container.scrollTop = element.offsetTop + rows[i].offsetTop;
         return;
      }
   }
}

function AddFilterToIcon(parentID, iconFileName, iconHeight, iconWidth, iconClass, iconID)
{
}
</script>
</head>
<body onload="onLoadHandler();" onresize="onResizeHandler();" scroll="no">
<div id="YRN_CONTAINER_AREA" style="position: absolute; overflow: auto; background-color: #ffffff;">
   <!.DiagHtmlOutput>
</div>
</body>
</html>
)page";

// Matched byte for byte, 45 bytes with the plain double quotes; a rendering that escapes the
// quotes or breaks the line inside the phrase passes through unchanged.
constexpr char kSaveButtonText[] = "by clicking on the \"Save Report\" button below";
constexpr char kXmlMemberText[] = "in YRNReport.xml";

}  // namespace

// Must stay identical to the marker inside kPage, since WriteReportPage finds the place for the
// body by searching for this text.
const char kReportPagePlaceholder[] = "<!.DiagHtmlOutput>";

const std::string& ReportPageTemplate() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the language makes this first initialisation happen once even when threads arrive
  // together.
  static const std::string page = [] {
    std::string text;
    for (const char* p = kPage; *p != '\0'; ++p) {
      if (*p == '\n') text.push_back('\r');
      text.push_back(*p);
    }
    return text;
  }();
  return page;
}

namespace {

// Passes what is written on to out with every mention of the save button
// replaced, from left to right. The many small writes of a rendering are
// gathered and looked through a piece at a time; the bytes that may begin
// a mention wait for the next piece or Finish.
class SaveButtonFilter : public Common::OutputStream {
 public:
  static constexpr std::string::size_type kPiece = 1u << 16;

  explicit SaveButtonFilter(Common::OutputStream& out)
      : m_out(out), m_button(kSaveButtonText), m_gathered(new char[kPiece]) {
    // Room for a kept tail of up to 44 bytes, a gathered piece of up to 65535 and one more write
    // below kPiece, so that only larger writes make the string grow.
    m_pending.reserve(2 * kPiece + m_button.size());
  }

  void write(const void* data, const uint32_t& count) override {
    // Keeps m_fill below kPiece, so the subtraction cannot wrap: with 65530 bytes gathered, a
    // write of 5 is still copied, while one of 6 takes the long way.
    if (count >= kPiece - m_fill) return WriteBeyondPiece(static_cast<const char*>(data), count);
    std::memcpy(m_gathered.get() + m_fill, data, count);
    m_fill += count;
  }

  // Nothing calls this on destruction. After Replace at most 44 bytes are left, too few to hold a
  // whole mention, so they go out as they are.
  void Finish() {
    TakeGathered();
    Replace();
    Pass(m_pending.data(), m_pending.size());
    m_pending.clear();
  }

 private:
  // A write that would fill the gathered piece: what is gathered, then the
  // write, is looked through. Kept out of write, whose many small writes
  // then take the short way.
  [[gnu::noinline]] void WriteBeyondPiece(const char* bytes, uint32_t count) {
    // The gathered bytes were written earlier, so they must be appended first to keep the output
    // in order.
    TakeGathered();
    m_pending.append(bytes, count);
    Replace();
  }

  void TakeGathered() {
    m_pending.append(m_gathered.get(), m_fill);
    m_fill = 0;
  }

  // Passes on the pending bytes with their mentions replaced, all but the
  // last few that may begin a mention.
  void Replace() {
    std::string::size_type start = 0;
    // The search resumes behind each mention found, and the replacement goes straight to m_out, so
    // replaced text is never looked through again.
    for (std::string::size_type at; (at = m_pending.find(m_button, start)) != std::string::npos;
         start = at + m_button.size()) {
      Pass(m_pending.data() + start, at - start);
      Pass(kXmlMemberText, sizeof kXmlMemberText - 1);
    }
    // One byte less than a mention: a longer tail would be needless, and a shorter one could let
    // the front of a split mention out before its end arrives.
    const std::string::size_type keep = m_button.size() - 1;
    // Never falls before start, or end - start would wrap and replaced bytes would come back. With
    // 100 bytes pending and no mention, 56 go out and 44 wait; with a mention at 10 and 90 bytes
    // pending, start is 55, nothing more goes out and 35 wait.
    const std::string::size_type end = m_pending.size() > start + keep ? m_pending.size() - keep : start;
    Pass(m_pending.data() + start, end - start);
    m_pending.erase(0, end);
  }

  void Pass(const char* bytes, std::string::size_type size) {
    if (size == 0) return;
    const uint32_t count = static_cast<uint32_t>(size);
    m_out.write(bytes, count);
  }

  // Held by reference, so the stream must outlive the filter.
  Common::OutputStream& m_out;
  const std::string m_button;
  // The small writes since the last look, their first m_fill bytes.
  std::unique_ptr<char[]> m_gathered;
  std::size_t m_fill = 0;
  // Bytes to look through, the last few of an earlier look in front.
  std::string m_pending;
};

}  // namespace

void WriteReportPage(Common::OutputStream& out, const std::function<void(Common::OutputStream&)>& writeBody) {
  const std::string& page = ReportPageTemplate();
  SaveButtonFilter filtered(out);
  const std::string::size_type at = page.find(kReportPagePlaceholder);
  // Without a placeholder the frame goes out alone and writeBody is never called.
  if (at == std::string::npos) {
    filtered.write(page.data(), static_cast<uint32_t>(page.size()));
  } else {
    filtered.write(page.data(), static_cast<uint32_t>(at));
    writeBody(filtered);
    // The sizeof counts the terminating zero, hence the minus one: the 18 bytes of the marker are
    // skipped. Only the frame was searched, so a marker inside the body is left as it stands.
    const std::string::size_type rest = at + sizeof kReportPagePlaceholder - 1;
    filtered.write(page.data() + rest, static_cast<uint32_t>(page.size() - rest));
  }
  filtered.Finish();
}

std::string BuildReportPage(const std::string& body) {
  Common::OutputStreamToBuffer out;
  // Capturing body by reference is enough, because the callback runs before WriteReportPage
  // returns.
  WriteReportPage(out, [&body](Common::OutputStream& to) { to.write(body.data(), static_cast<uint32_t>(body.size())); });
  return out.getBuffer();
}

}  // namespace VLKSDL_PRIVATE

/*
 * Turns the text of the last report into a short digest and writes it as plain text or JSON.
 * WriteRISDataText and WriteRISDataJSON both go through CollectLastReport, which has the report
 * text generated, puts a scanner over it and lets a RISDataCollector read it. Reading runs
 * strictly forward: header pairs first, then each controller with its areas, filling the maps and
 * lists that the two writers walk afterwards. The controller list keeps the report order, while
 * the areas are looked up by controller name. If the header does not read, nothing is written.
 */
#include "report/library/ris_data_report.h"

#include <cstdio>
#include <cstring>

#include "report/console/event_strings.h"
#include "report/library/report_generator.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/writers/json_report_writer.h"

namespace VLKSDL_PRIVATE {

// These are keys into the property maps, not the labels of the output; the writers spell their
// labels separately. The header's extern declarations give these const pointers external linkage,
// so it must stay included above them.
const char* const APPLICATION_NAME = "APPLICATION_NAME";
const char* const APPLICATION_VERSION = "APPLICATION_VERSION";
const char* const NIMBAPI_VERSION = "NIMBAPI_VERSION";
const char* const RAVLIX_VERSION = "RAVLIX_VERSION";
const char* const TIMESTAMP = "TIMESTAMP";
const char* const DEVICE_NAMES = "DEVICE_NAMES";
const char* const CTRL_SERIAL_NUMBER = "CTRL_SERIAL_NUMBER";

namespace {

// A value as the digest writes it: up to its first NUL.
std::string UpToNul(const std::string& text) { return std::string(text.c_str()); }

void Put(Common::OutputStream& out, const std::string& text) {
  out.write(text.data(), static_cast<uint32_t>(text.size()));
}

// Escaped: a quote or backslash in a device name or event text would
// otherwise leave a document that no JSON reader takes.
std::string Json(const std::string& text) { return EscapeJsonString(UpToNul(text)); }

}  // namespace

// InitEventStrings runs here so that it has been called before ReadRISArea can hand a dump to
// DecodeRISEventLog.
RISDataCollector::RISDataCollector(const Common::shared_ptr<ReportScanner>& scanner) : m_scanner(scanner) {
  InitEventStrings();
}

bool RISDataCollector::Collect() {
  if (!ReadHeader()) return false;
  // The result is not passed on: when the scan fails partway, the controllers read up to then
  // still make a digest.
  ReadControllers();
  return true;
}

bool RISDataCollector::ReadHeader() {
  // This is the null check for the scanner. ReadControllers and ReadRISArea use it unchecked, so
  // they may run only after this method has succeeded.
  if (!m_scanner || m_scanner->Failed()) return false;
  for (;;) {
    std::string name, value;
    if (!m_scanner->ReadPair(name, value)) return false;
    // The two exact names must be tested before the general " Version" case below, which would
    // match them too and store them as the application's name and version.
    if (name == "RAVLIX Version") {
      m_header[RAVLIX_VERSION] = value;
    } else if (name == "Diagnostic Module Version") {
      m_header[NIMBAPI_VERSION] = value;
    } else if (name == "Time Generated") {
      // The only successful way out of the loop, so this pair has to close the header. A failed
      // read returns false and leaves m_error as it was; only an unknown name sets it.
      m_header[TIMESTAMP] = value;
      return true;
    } else if (name.find(" Version") != std::string::npos) {
      // The name is cut at the last " Version": "Disk Tool Version" gives the application name
      // "Disk Tool".
      m_header[APPLICATION_NAME] = name.substr(0, name.rfind(" Version"));
      m_header[APPLICATION_VERSION] = value;
    } else {
      m_error = "Invalid pair name received from scanner: " + name;
      return false;
    }
  }
}

bool RISDataCollector::ReadControllers() {
  for (;;) {
    std::string name;
    // Finding no further controller is the normal end and gives true, unless the scanner reports a
    // failure.
    if (!m_scanner->FindNextController(name)) return !m_scanner->Failed();
    m_controllers.push_back(name);
    // The empty list gives a controller without any area its entry as well, so the writers still
    // list it by name.
    m_areas[name] = Common::list<RISArea>();
    while (m_scanner->FindNextRISSection()) {
      RISArea area;
      ReadRISArea(area);
      m_areas[name].push_back(area);
    }
  }
}

bool RISDataCollector::ReadRISArea(RISArea& area) {
  bool devices = false, dump = false;
  // The two pairs may come in either order, and pairs with other names are passed over. Reading
  // stops at the second of the two, leaving what follows for the next FindNextRISSection.
  while (!(devices && dump)) {
    std::string name, value;
    if (!m_scanner->ReadPair(name, value)) return false;
    if (name == "Device Number") {
      area.m_properties[DEVICE_NAMES] = value;
      devices = true;
    } else if (name == "RIS Hex Dump") {
      std::string serial;
      // The dump goes in with its full length, because it is binary and may contain zero bytes.
      // Cutting it at the first NUL, as the writers do with their values, would lose the rest of
      // the log.
      DecodeRISEventLog(reinterpret_cast<const std::uint8_t*>(value.data()), value.size(), area.m_events, serial);
      area.m_properties[CTRL_SERIAL_NUMBER] = serial;
      dump = true;
    }
  }
  return true;
}

// The text form is the shorter one: it leaves out the RAVLIX version and the decoded events, which
// only WriteJSON puts out.
void RISDataCollector::WriteText(Common::OutputStream& out) {
  Put(out, "Application Name : " + UpToNul(m_header[APPLICATION_NAME]) + "\n");
  Put(out, "Version : " + UpToNul(m_header[APPLICATION_VERSION]) + "\n");
  Put(out, "Diagnostic Module Version : " + UpToNul(m_header[NIMBAPI_VERSION]) + "\n");
  Put(out, "Time Generated : " + UpToNul(m_header[TIMESTAMP]) + "\n");
  Put(out, "\nController List:\n\n");
  for (const std::string& name : m_controllers) {
    Put(out, UpToNul(name) + "\n");
    for (RISArea& area : m_areas[name]) {
      Put(out, "Device(s)               : " + UpToNul(area.m_properties[DEVICE_NAMES]) + "\n");
      Put(out, "Controller Serial Number: " + UpToNul(area.m_properties[CTRL_SERIAL_NUMBER]) + "\n");
    }
    Put(out, "\n");
  }
  Put(out, "\n");
}

void RISDataCollector::WriteJSON(Common::OutputStream& out) {
  Put(out, "{\n  \"RISData\":\n  {\n    \"MetaPropertyList\":\n    [\n");
  const char* const ids[] = {"Application Name", "Version", "Diagnostic Module Version", "RAVLIX Version",
                             "Time Generated"};
  // Runs parallel to ids: entry i here supplies the value for label i there, so "Version" takes
  // APPLICATION_VERSION. A new pair needs an entry in both arrays, and both the loop bound 5 and
  // the comma test i < 4 must grow with it.
  const char* const keys[] = {APPLICATION_NAME, APPLICATION_VERSION, NIMBAPI_VERSION, RAVLIX_VERSION, TIMESTAMP};
  for (int i = 0; i < 5; ++i) {
    Put(out, std::string("      { \"ID\" : \"") + ids[i] + "\" , \"Value\" : \"" + Json(m_header[keys[i]]) +
                 (i < 4 ? "\" },\n" : "\" }\n"));
  }
  Put(out, "    ],\n    \"ControllerList\":\n    [\n");
  std::size_t controllerIndex = 0;
  const std::size_t controllerCount = m_controllers.size();
  for (const std::string& name : m_controllers) {
    Common::list<RISArea>& areas = m_areas[name];
    Put(out, "      {\n        \"Name\" : \"" + Json(name) + "\"");
    // The comma after "Name" is written only when "EventLogs" follows. A controller without areas
    // gets no "EventLogs" member, and a comma there would make the JSON invalid.
    if (areas.size() == 0) {
      Put(out, "\n");
    } else {
      Put(out, ",\n        \"EventLogs\" :\n           [\n");
      std::size_t areaIndex = 0;
      const std::size_t areaCount = areas.size();
      for (RISArea& area : areas) {
        char count[16];
        std::snprintf(count, sizeof count, "%u", static_cast<unsigned>(area.m_events.size()));
        Put(out, "             {\n               \"NumEvents\" : \"" + std::string(count) + "\",\n");
        Put(out, "               \"Devices\" : \"" + Json(area.m_properties[DEVICE_NAMES]) + "\",\n");
        Put(out, "               \"Events\" : \n                 [\n");
        std::size_t eventIndex = 0;
        const std::size_t eventCount = area.m_events.size();
        for (const RISEvent& event : area.m_events) {
          char id[24];
          // Event numbers are written one above the stored index, so index 0 becomes "Event 1".
          // The buffer holds any 32-bit int, which needs at most 11 characters and the NUL.
          std::snprintf(id, sizeof id, "%d", static_cast<int>(event.m_index + 1));
          Put(out, "                   {\n");
          Put(out, "                     \"ID\" : \"Event " + std::string(id) + "\",\n");
          Put(out, "                     \"Timestamp\" : \"" + Json(event.m_timestamp) + "\",\n");
          Put(out, "                     \"Class\" : \"" + Json(event.m_class) + "\",\n");
          Put(out, "                     \"Subclass\" : \"" + Json(event.m_subclass) + "\",\n");
          Put(out, "                     \"Summary\" : \"" + Json(event.m_summary) + "\",\n");
          Put(out, "                     \"Detail\" : \"" + Json(event.m_detail) + "\"\n");
          Put(out, "                   }");
          // Counts the event just written and adds a comma only if another follows: with three
          // events, after the first and second but not the third. Areas and controllers are
          // separated the same way.
          if (++eventIndex < eventCount) Put(out, ",");
          Put(out, "\n");
        }
        Put(out, "                 ]\n             }");
        if (++areaIndex < areaCount) Put(out, ",");
        Put(out, "\n");
      }
      Put(out, "           ]\n");
    }
    Put(out, "      }");
    if (++controllerIndex < controllerCount) Put(out, ",");
    Put(out, "\n");
  }
  Put(out, "    ]\n  }\n}\n");
}

namespace {

// The collector over the last run's report text; false when there is
// none or its header does not read.
bool CollectLastReport(Common::shared_ptr<RISDataCollector>& collector) {
  const std::string text = WriteReportText(SDLGlobals.m_reportHelper.Generator(), 3);
  if (text.empty()) return false;
  // The scanner receives its text through a shared pointer, so it does not depend on the local
  // string, which ends with this function while the collector goes on to its caller.
  Common::shared_ptr<std::string> copy(new std::string(text));
  Common::shared_ptr<ReportScanner> scanner(
      new TextReportScanner(copy, static_cast<std::uint32_t>(copy->size())));
  collector = Common::shared_ptr<RISDataCollector>(new RISDataCollector(scanner));
  // The collector is set even when this gives false, so callers have to go by the result and not
  // by the pointer.
  return collector->Collect();
}

}  // namespace

}  // namespace VLKSDL_PRIVATE

namespace VLKSDL {

void WriteRISDataText(Common::OutputStream& out) {
  Common::shared_ptr<VLKSDL_PRIVATE::RISDataCollector> collector;
  if (VLKSDL_PRIVATE::CollectLastReport(collector)) collector->WriteText(out);
}

void WriteRISDataJSON(Common::OutputStream& out) {
  Common::shared_ptr<VLKSDL_PRIVATE::RISDataCollector> collector;
  if (VLKSDL_PRIVATE::CollectLastReport(collector)) collector->WriteJSON(out);
}

}  // namespace VLKSDL

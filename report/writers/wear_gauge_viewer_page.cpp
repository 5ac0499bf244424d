/*
 * Builds the HTML page that shows the SSD wear report in a browser. Three constants hold the page,
 * and WearGaugeViewerPage joins them on its first call and hands out the same text afterwards. In
 * the browser the data script loads first; then HandleOnLoad has FindSsds walk the device tree
 * into gSsds, giving every SSD its figures and status. Grouping, sorting, filtering and selection
 * are further globals, from which DrawTree works out the tree anew at each redraw. DrawFrame has
 * to run before Layout, ShowSummary and DrawTree, since it creates the elements they fill or
 * place.
 */
#include "report/writers/wear_gauge_viewer_page.h"

namespace VLKSDL_PRIVATE {

namespace {

// Written with line feeds; WearGaugeViewerPage ends each line with CR LF.
// The script defines functions only; the body's load handler draws the
// page, so the derivations can be run without a browser as well.
constexpr char kPageHead[] = R"page(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>TelvarSSD Wear Gauge Report</title>
<style type="text/css">
html, body { margin: 0; padding: 0; overflow: hidden; }
body, td, th, div, span, select, button, a {
   font-family: Arial, sans-serif;
   font-size: 12px;
}
#banner {
   position: absolute; left: 0; top: 0; height: 40px; right: 0;
   background-color: #716B66; color: #ffffff;
}
#banner .title { position: absolute; left: 10px; top: 10px; font-size: 16px; font-weight: bold; }
#banner .version { position: absolute; right: 10px; top: 14px; }
#leftPane, #rightPane { position: absolute; top: 40px; overflow: auto; background-color: #ffffff; }
#splitter { position: absolute; top: 40px; width: 6px; background-color: #ccc; cursor: col-resize; }
.panel { margin: 6px; border: 1px solid #968F89; }
.panelTitle { background-color: #716B66; color: #ffffff; font-weight: bold; padding: 3px 5px 2px 5px; }
.panelBody { padding: 4px 6px 4px 6px; }
.dataTable { border: 1px solid #968F89; border-top: none; width: 100%; border-collapse: collapse; margin-bottom: 10px; }
.dataTable caption { background-color: #716B66; color: #ffffff; font-weight: bold; text-align: left;
   padding: 3px 5px 2px 5px; }
.dataTable td { background-color: #eeeeee; border-top: 1px solid #ccc; vertical-align: top; padding: 2px 5px 1px 5px; }
.dataTable tr.altRowColor td { background-color: #f5f5f5; }
.dataTable td.label { width: 45%; }
.note { margin: 4px 0 6px 0; font-style: italic; }
.groupRow { font-weight: bold; padding: 4px 0 2px 0; }
.toggle { display: inline-block; width: 14px; cursor: pointer; }
.ssdRow { padding: 2px 0 2px 18px; cursor: pointer; white-space: nowrap; }
.ssdRow.selected { background-color: #cfe3f7; }
.bar { display: inline-block; vertical-align: middle; width: 100px; height: 16px; border: 2px solid #968F89;
   background-color: #F4F4F4; margin-right: 6px; }
.barFill { display: block; height: 16px; }
.link { color: #0000cd; cursor: pointer; text-decoration: underline; }
.heading { font-size: 14px; font-weight: bold; margin: 6px 0 8px 0; }
.controls { margin: 4px 0 6px 0; }
.controls select, .controls button { margin-right: 6px; }
</style>
<script type="text/javascript" src="TelvarSSDWearGaugeReport.js"></script>
<script type="text/javascript">
)page";

// The derivations: what the page reads from the data file and works out
// for each SSD.
constexpr char kPageModel[] = R"page(var kWearoutText = "SSD has reached the maximum rated usage limit for writes (wearout) and should be replaced immediately.";
var k56DayText = "SSD has less than an estimated 56 days before it reaches the maximum usage limit for writes (wearout) and should be replaced as soon as possible.";
function UtilizationWarningText(percent) {
   return "SSD has less than " + percent + " of usage remaining before wearout. It has less than an estimated 56 days before it reaches the maximum usage limit and should be replaced as soon as possible.";
}
var kLogFullText = "The TelvarSSD Wear Gauge log is full. Wear gauge parameters are not available.";
var kPhysicalStatusText = {
   "PREDICTIVE_FAILURE": "Predictive Failure", "QUEUED_FOR_ERASE": "Queued For Erase",
   "ERASE_IN_PROGRESS": "Erase In Progress", "ERASE_COMPLETED": "Erase Completed", "ERASE_FAILED": "Erase Failed",
   "ERASE_ABORTED": "Erase Aborted", "REBUILDING": "Rebuilding", "FAILED": "Failed",
   "TRANSIENT_DATA_DRIVE": "Transient Data Drive"
};
var kFixedSizes = {
   "644700": "330 MB", "636508": "330 MB", "1091000": "550 MB", "1082808": "550 MB", "2051000": "1.05 GB",
   "2042808": "1.05 GB", "4110000": "2.1 GB", "8386000": "4.3 GB", "8380080": "4.3 GB", "8377808": "4.3 GB",
   "8371888": "4.3 GB", "17765332": "9.1 GB", "17765308": "9.1 GB", "71132960": "36 GB", "117210240": "60 GB",
   "117231408": "60 GB", "143374738": "72 GB", "195371568": "100 GB", "234441648": "120 GB",
   "286749488": "146 GB", "292968750": "150 GB", "312581808": "160 GB", "390721968": "200 GB",
   "488397168": "250 GB", "585937500": "300 GB", "585929308": "300 GB", "781250000": "400 GB",
   "781422768": "400 GB", "879097968": "450 GB", "976773168": "500 GB", "1172123568": "600 GB",
   "1465149168": "750 GB", "1562824368": "800 GB", "1953525168": "1 TB", "3907029168": "2 TB"
};

// A text of the data file as page text: the markup characters and both
// quotes as character references.
function Esc(text) {
   if (text === undefined || text === null) return "";
   return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
      .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

// The "value" of the first entry of list whose "id" is id; undefined when
// the list or the entry is missing.
function Lookup(list, id) {
   if (!list || typeof list.length !== "number") return undefined;
   for (var i = 0; i < list.length; ++i) {
      if (list[i] && list[i].id === id) return list[i].value;
   }
   return undefined;
}

// The number of a text (decimal, or hexadecimal with "0x"); NaN for a
// missing or empty text. The script's own conversion reads an empty text
// as 0, which would show an empty utilization as a drive with all its
// usage left.
function ToNumber(text) {
   if (text === undefined || text === null) return NaN;
   var trimmed = String(text).replace(/^\s+|\s+$/g, "");
   if (trimmed === "") return NaN;
   return Number(trimmed);
}

// A box or bay as an integer, by the script's own number conversion: an
// empty text is 0, one that is no number shows as NaN.
function IntegerText(text) {
   return String(Math.floor(Number(text)));
}

function SizeText(blocks) {
   if (blocks === undefined || blocks === null) return "0 MB";
   // The script's own number conversion: an empty text is 0 blocks, one
   // that is no number computes as NaN.
   var count = Number(blocks);
   if (Object.prototype.hasOwnProperty.call(kFixedSizes, String(count))) return kFixedSizes[String(count)];
   var megabytes = count * 512 / 1000000;
   if (megabytes >= 1000) return (megabytes / 1000) + " GB";
   return megabytes + " MB";
}

function ShortenName(name) {
   return String(name === undefined ? "" : name).replace("Solid State SAS Drive", "SAS SSD")
      .replace("Solid State SATA Drive", "SATA SSD");
}

function IsControllerType(type) {
   return type === "ArrayController" || type === "NonCorvexController" || type === "HBA";
}

function InterfaceOf(ssd) {
   if (ssd.nonCorvex) {
      var kind = Lookup(ssd.driveList, "Interface");
      if (kind === "SAS_SSD") return ["Solid State SAS Drive", "SAS SSD"];
      if (kind === "SATA_SSD") return ["Solid State SATA Drive", "SATA SSD"];
      if (kind === "NVME") return ["Solid State NVMe Drive", "NVMe SSD"];
      return ["Solid State Drive", "SSD"];
   }
   if (Lookup(ssd.driveList, "Device Type") === "0x02") return ["Solid State SAS Drive", "SAS SSD"];
   return ["Solid State SATA Drive", "SATA SSD"];
}

function LocationOf(ssd) {
   var box = Lookup(ssd.driveList, "Physical Box");
   if (box === undefined) return undefined;
   var port = ssd.device.port;
   if (port === undefined || port === "") port = Lookup(ssd.driveList, "Physical Port");
   var bay = Lookup(ssd.driveList, "Physical Bay");
   // A port that neither the device nor its drive list names is shown
   // empty: joined as it is, the missing value would read as the port
   // "undefined" ("Port undefined : Box 1 : Bay 6").
   return { port: port, box: IntegerText(box), bay: IntegerText(bay),
            text: "Port " + (port === undefined ? "" : port) + " : Box " + IntegerText(box) + " : Bay " + IntegerText(bay) };
}

// Level 1 failed, 2 warning, 3 informational, 4 OK; counts holds the
// overall numbers of failed, warning and informational SSDs.
function ComputeStatus(ssd, counts) {
   var wear = ssd.wear;
   var status = Lookup(wear, "Status");
   var tripped = Lookup(wear, "Has Smart Trip SSD Wearout") === "TRUE";
   var level = 0, group = "", text = "";
   if (status === "FAILED") {
      level = 1; group = "Failed Status"; text = tripped ? kWearoutText : status; counts.failed++;
   } else if (tripped) {
      level = 2; group = "Warning Status"; text = kWearoutText; counts.warning++;
   } else {
      if (Lookup(wear, "Has 56 Day Warning") === "TRUE") {
         level = 3; group = "Informational Status"; text = k56DayText;
      }
      var usageWarning = Lookup(wear, "Has Utilization Warning");
      if (usageWarning !== undefined && usageWarning !== "NONE") {
         level = 3; group = "Informational Status";
         if (usageWarning === "5PERCENT") text = UtilizationWarningText("5%");
         if (usageWarning === "2PERCENT") text = UtilizationWarningText("2%");
      }
      if (level === 3) counts.informational++;
   }
   if ((status !== undefined && status !== "OK") || Lookup(wear, "Log Full") === "TRUE") {
      if (level === 0) {
         level = 2; group = "Warning Status"; counts.warning++;
      } else if (level === 3) {
         level = 2; group = "Warning Status"; counts.informational--; counts.warning++;
      }
   }
   if (level === 0) { level = 4; group = "OK Status"; text = "OK"; }
   if (text === "") text = "OK";
   ssd.level = level; ssd.group = group; ssd.statusText = text;
}

function MakeSsd(device, controller, index) {
   var ssd = { index: index, device: device, controller: controller, wear: device.TelvarSSDWearGauge };
   ssd.nonCorvex = device.deviceType === "NonCorvexPhysicalDrive";
   ssd.driveList = ssd.nonCorvex ? device.PhysicalDriveInfo : device.PhysicalDriveStatus;
   ssd.onCorvex = controller !== undefined && controller.deviceType === "ArrayController";
   ssd.daysRemaining = Lookup(ssd.wear, "Remaining Days Until Wearout");
   var utilization = ToNumber(Lookup(ssd.wear, "Utilization"));
   ssd.utilizationValid = !isNaN(utilization) && utilization >= 0 && utilization <= 100;
   ssd.usage = ssd.utilizationValid ? 100 - utilization : -1;
   ssd.utilization = utilization;
   var supported = Lookup(ssd.wear, "Supported");
   ssd.supported = !(supported === undefined || supported === "FALSE");
   ssd.logFull = Lookup(ssd.wear, "Log Full") === "TRUE";
   ssd.tripped = Lookup(ssd.wear, "Has Smart Trip SSD Wearout") === "TRUE";
   var physical = Lookup(ssd.wear, "Status");
   ssd.physicalStatus = physical === undefined ? undefined
      : (Object.prototype.hasOwnProperty.call(kPhysicalStatusText, physical) ? kPhysicalStatusText[physical] : physical);
   var pair = InterfaceOf(ssd);
   ssd.interfaceText = pair[0];
   ssd.shortInterface = pair[1];
   ssd.size = SizeText(Lookup(ssd.driveList, "Total Blocks"));
   ssd.location = LocationOf(ssd);
   return ssd;
}

// Every SSD of the report, in discovery order, with its controller and
// status; counts receives the overall numbers.
function FindSsds(report, counts) {
   var ssds = [];
   function Walk(list, controller) {
      if (!list || typeof list.length !== "number") return;
      for (var i = 0; i < list.length; ++i) {
         var device = list[i];
         if (!device) continue;
         if (device.TelvarSSDWearGauge) {
            var ssd = MakeSsd(device, controller, ssds.length);
            ComputeStatus(ssd, counts);
            ssds.push(ssd);
         } else if (device.DeviceList) {
            Walk(device.DeviceList, IsControllerType(device.deviceType) ? device : controller);
         }
      }
   }
   var top = report && report.DeviceList ? report.DeviceList : [];
   for (var i = 0; i < top.length; ++i) {
      if (top[i]) Walk(top[i].DeviceList, top[i]);
   }
   return ssds;
}

function UsageText(usage) {
   return usage >= 5 ? String(Math.floor(usage)) : usage.toFixed(2);
}

function SsdTitle(ssd, withUsage, withController) {
   var title = "";
   if (withUsage && ssd.usage >= 0) title += "(Usage Remaining: " + UsageText(ssd.usage) + "%) ";
   if (!ssd.nonCorvex) title += ssd.size;
   if (ssd.onCorvex) {
      title += " " + ssd.shortInterface;
   } else {
      title += " " + ShortenName(ssd.device.marketingName);
   }
   if (withController && ssd.controller) title += " on " + ShortenName(ssd.controller.marketingName);
   if (ssd.location) title += " at " + ssd.location.text;
   return title;
}

function BarColour(ssd) {
   if (ssd.tripped && ssd.level === 1) return "#CE0000";
   if (ssd.tripped) return "#FFD600";
   // The script's own number conversion: an empty text is 0 days.
   if (ssd.usage <= 5 || Number(ssd.daysRemaining) <= 56) return "#258DED";
   return "#40D929";
}

// The totals and lists of the summary.
function Summarise(ssds, report) {
   var summary = { wearout: [], days56: [], percent2: [], percent5: [], corvex: 0, nonCorvex: 0, sas: 0, sata: 0,
                   nvme: 0, total: ssds.length, corvexControllers: [], otherControllers: [] };
   for (var i = 0; i < ssds.length; ++i) {
      var ssd = ssds[i];
      if (ssd.tripped) summary.wearout.push(ssd);
      if (Lookup(ssd.wear, "Has 56 Day Warning") === "TRUE") summary.days56.push(ssd);
      var usageWarning = Lookup(ssd.wear, "Has Utilization Warning");
      if (usageWarning === "2PERCENT") summary.percent2.push(ssd);
      if (usageWarning === "5PERCENT") summary.percent5.push(ssd);
      if (ssd.nonCorvex) {
         summary.nonCorvex++;
         var kind = Lookup(ssd.driveList, "Interface");
         if (kind === "SAS_SSD") summary.sas++;
         if (kind === "SATA_SSD") summary.sata++;
         if (kind === "NVME") summary.nvme++;
      } else {
         summary.corvex++;
         if (Lookup(ssd.driveList, "Device Type") === "0x02") summary.sas++; else summary.sata++;
      }
   }
   var top = report && report.DeviceList ? report.DeviceList : [];
   for (var j = 0; j < top.length; ++j) {
      if (!top[j]) continue;
      if (top[j].deviceType === "ArrayController") summary.corvexControllers.push(top[j].marketingName);
      if (top[j].deviceType === "NonCorvexController") summary.otherControllers.push(top[j].marketingName);
   }
   return summary;
}

// The SSDs in tree order for the chosen sort and grouping.
function OrderSsds(ssds, sortBy, groupBy) {
   var list = ssds.slice();
   function Stable(compare) {
      var keyed = list.map(function (ssd, i) { return [ssd, i]; });
      keyed.sort(function (a, b) { return compare(a[0], b[0]) || a[1] - b[1]; });
      list = keyed.map(function (pair) { return pair[0]; });
   }
   function Ascending(a, b) { return a < b ? -1 : (a > b ? 1 : 0); }
   Stable(function (a, b) { return a.level - b.level; });
   if (sortBy === "Wear") {
      Stable(function (a, b) {
         return Ascending(a.usage < 0 ? Infinity : a.usage, b.usage < 0 ? Infinity : b.usage);
      });
   } else if (sortBy === "Days Left") {
      Stable(function (a, b) {
         var da = ToNumber(a.daysRemaining), db = ToNumber(b.daysRemaining);
         return Ascending(isNaN(da) ? Infinity : da, isNaN(db) ? Infinity : db);
      });
   } else if (sortBy === "Drive Type") {
      Stable(function (a, b) { return Ascending(a.interfaceText, b.interfaceText); });
   }
   if (groupBy === "Status") Stable(function (a, b) { return a.level - b.level; });
   return list;
}

// Groups in order of first appearance: [{key, label, ssds}].
function GroupSsds(ordered, groupBy) {
   var groups = [], byKey = {};
   for (var i = 0; i < ordered.length; ++i) {
      var ssd = ordered[i];
      var key, label;
      if (groupBy === "Status") {
         key = "status:" + ssd.group; label = ssd.group;
      } else {
         key = "controller:" + (ssd.controller ? ssd.controller.id : "");
         label = ssd.controller ? ssd.controller.marketingName : "";
      }
      if (!Object.prototype.hasOwnProperty.call(byKey, key)) {
         byKey[key] = { key: key, label: label, ssds: [] };
         groups.push(byKey[key]);
      }
      byKey[key].ssds.push(ssd);
   }
   return groups;
}

function PassesFilter(ssd, filterBy) {
   if (filterBy === "Hide OK") return ssd.level !== 4 && ssd.group !== "OK Status";
   if (filterBy === "TelvarSSD") return ssd.supported;
   return true;
}
)page";

// The drawing: banner, panels, tree, details and summary, and the layout.
constexpr char kPageView[] = R"page(
var gReport = {};
var gSsds = [];
var gCounts = { failed: 0, warning: 0, informational: 0 };
var gGroupBy = "Controller", gSortBy = "Wear", gFilterBy = "All";
var gCollapsed = {};
var gSelected = -1;
var gLeftWidth = 550;
var gDragging = false;

function Element(id) { return document.getElementById(id); }

function InformationValue(id) {
   return Lookup(gReport.MetaPropertyList, id);
}

function BarMarkup(ssd, inTree) {
   if (ssd.usage < 0) return inTree ? "<span class=\"bar\"></span>" : "";
   var width = Math.floor(ssd.usage);
   if (width < 1) width = 1;
   if (width > 100) width = 100;
   return "<span class=\"bar\"><span class=\"barFill\" style=\"width:" + width + "px;background-color:" +
      BarColour(ssd) + ";\"></span></span>";
}

// A labelled table, with its caption unless that is empty; rows are
// [label, value] with the value as markup already escaped; an empty value
// shows as a blank.
function TableMarkup(caption, rows) {
   var html = "<table class=\"dataTable\">" + (caption === "" ? "" : "<caption>" + Esc(caption) + "</caption>");
   for (var i = 0; i < rows.length; ++i) {
      var value = rows[i][1] === "" ? "&#160;" : rows[i][1];
      html += "<tr" + (i % 2 ? " class=\"altRowColor\"" : "") + "><td class=\"label\">" + Esc(rows[i][0]) +
         "</td><td>" + value + "</td></tr>";
   }
   return html + "</table>";
}

function DrawBanner() {
   var version = InformationValue("OZT Version");
   if (version === undefined) version = InformationValue("YRN Version");
   Element("banner").innerHTML = "<span class=\"title\">TelvarSSD Wear Gauge Report</span>" +
      (version === undefined ? "" : "<span class=\"version\">Version: " + Esc(version) + "</span>");
}

function Option(value, chosen) {
   return "<option value=\"" + Esc(value) + "\"" + (value === chosen ? " selected" : "") + ">" + Esc(value) + "</option>";
}

function DrawFrame() {
   var left = "<div class=\"panel\"><div class=\"panelTitle\">SSDs Overall Status</div><div class=\"panelBody\">" +
      TableMarkup("", [["Time Generated", Esc(InformationValue("Time Generated"))],
                       ["Diagnostic Module Version", Esc(InformationValue("Diagnostic Module Version"))]]) +
      "<span class=\"link\" id=\"viewSummary\" onclick=\"ShowSummary();\">View Summary</span></div></div>" +
      "<div class=\"panel\"><div class=\"panelTitle\">Solid State Drives and Devices</div><div class=\"panelBody\">" +
      "<div class=\"controls\"><button onclick=\"ExpandAll(true);\" title=\"Expand all groups\">++</button>" +
      "<button onclick=\"ExpandAll(false);\" title=\"Collapse all groups\">- -</button>" +
      "Group By <select id=\"groupBy\" onchange=\"gGroupBy=this.value;DrawTree();\">" + Option("Controller", gGroupBy) +
      Option("Status", gGroupBy) + "</select>" +
      "Sort By <select id=\"sortBy\" onchange=\"gSortBy=this.value;DrawTree();\">" + Option("Wear", gSortBy) +
      Option("Days Left", gSortBy) + Option("Drive Type", gSortBy) + "</select>" +
      "Filter By <select id=\"filterBy\" onchange=\"gFilterBy=this.value;DrawTree();\">" + Option("All", gFilterBy) +
      Option("Hide OK", gFilterBy) + Option("TelvarSSD", gFilterBy) + "</select></div>" +
      "<div id=\"ssdTree\"></div></div></div>";
   Element("TelvarSSDWearGaugeReport").innerHTML =
      "<div id=\"leftPane\">" + left + "</div><div id=\"splitter\" onmousedown=\"StartDrag(event);\"></div>" +
      "<div id=\"rightPane\"><div class=\"panel\"><div class=\"panelBody\" id=\"details\"></div></div></div>";
}

function DrawTree() {
   var ordered = OrderSsds(gSsds, gSortBy, gGroupBy);
   var groups = GroupSsds(ordered, gGroupBy);
   var html = "";
   for (var g = 0; g < groups.length; ++g) {
      var group = groups[g];
      var shown = [];
      for (var i = 0; i < group.ssds.length; ++i) {
         if (PassesFilter(group.ssds[i], gFilterBy)) shown.push(group.ssds[i]);
      }
      if (shown.length === 0) continue;
      var collapsed = gCollapsed[group.key] === true;
      html += "<div class=\"groupRow\"><span class=\"toggle\" onclick=\"ToggleGroup(" + g + ");\">" +
         (collapsed ? "+" : "-") + "</span>" + Esc(group.label) + "</div>";
      if (collapsed) continue;
      for (var j = 0; j < shown.length; ++j) {
         var ssd = shown[j];
         html += "<div class=\"ssdRow" + (ssd.index === gSelected ? " selected" : "") + "\" onclick=\"SelectSsd(" +
            ssd.index + ");\">" + BarMarkup(ssd, true) + Esc(SsdTitle(ssd, true, false)) + "</div>";
      }
   }
   Element("ssdTree").innerHTML = html;
}

function CurrentGroups() {
   return GroupSsds(OrderSsds(gSsds, gSortBy, gGroupBy), gGroupBy);
}

function ToggleGroup(index) {
   var groups = CurrentGroups();
   if (index < 0 || index >= groups.length) return;
   gCollapsed[groups[index].key] = gCollapsed[groups[index].key] !== true;
   DrawTree();
}

function ExpandAll(expand) {
   var groups = CurrentGroups();
   for (var i = 0; i < groups.length; ++i) gCollapsed[groups[i].key] = !expand;
   DrawTree();
}

function Temperature(text) {
   var n = ToNumber(text);
   if (isNaN(n) || n <= 0 || n === 0xFF) return undefined;
   return String(Math.floor(n)) + "&deg;C";
}

function AddRow(rows, label, value) {
   if (value !== undefined) rows.push([label, value]);
}

function ShowDetails(ssd) {
   var html = "<div class=\"heading\">";
   if (ssd.supported && !ssd.logFull && ssd.utilizationValid) {
      html += BarMarkup(ssd, false) + "(Usage Remaining: " + UsageText(ssd.usage) + "%) ";
   }
   html += Esc(SsdTitle(ssd, false, false)) + "</div>";

   var status = [];
   if (!ssd.supported) {
      status.push(["SSD Wear Status", "Not Supported"]);
   } else if (ssd.logFull) {
      status.push(["SSD Wear Status", Esc(kLogFullText)]);
   } else {
      status.push(["SSD Wear Status", Esc(ssd.statusText)]);
      var hours = Lookup(ssd.wear, "Power On Hours");
      AddRow(status, "Power On Hours", hours === undefined ? undefined : Esc(hours));
      if (ssd.daysRemaining !== undefined && ssd.daysRemaining !== "") {
         status.push(["Estimated Life Remaining Based On Workload To Date", Esc(ssd.daysRemaining) + " day(s)"]);
      }
      if (ssd.utilizationValid) {
         status.push(["Usage Remaining", ssd.usage.toFixed(2) + "%"]);
         status.push(["SSD Utilization", ssd.utilization.toFixed(2) + "%"]);
      }
   }
   html += TableMarkup("TelvarSSD Status", status);

   var list = ssd.driveList;
   if (ssd.device.deviceType !== undefined) {
      var drive = [];
      var Text = function (id) { var v = Lookup(list, id); return v === undefined ? undefined : Esc(v); };
      AddRow(drive, "Physical Drive Status", ssd.physicalStatus === undefined ? undefined : Esc(ssd.physicalStatus));
      AddRow(drive, "Drive Configuration Type", Text("Drive Type"));
      drive.push(["Size", Esc(ssd.size)]);
      drive.push(["Drive Type", Esc(ssd.interfaceText)]);
      AddRow(drive, "Model", Text("Drive Model"));
      AddRow(drive, "Serial Number", Text(ssd.nonCorvex ? "Serial Number" : "Drive Serial Number"));
      AddRow(drive, "Firmware Revision", Text(ssd.nonCorvex ? "Firmware Revision" : "Drive Firmware Revision"));
      AddRow(drive, "Current Temperature", Temperature(Lookup(list, "Current Temperature")));
      AddRow(drive, "Maximum Temperature", Temperature(Lookup(list, "Maximum Temperature")));
      var phys = Lookup(list, "PHY Count");
      if (phys !== undefined) {
         drive.push(["PHY Count", String(parseInt(String(phys), 16))]);
      }
      html += TableMarkup("Physical Drive", drive);
   }

   var flags = ToNumber(Lookup(ssd.controller ? ssd.controller.IdentifyController : undefined, "Even More Controller Flags"));
   if (!isNaN(flags) && (flags & 0x4000) !== 0) {
      var carrierText = Lookup(list, "Quix Carrier Authentication");
      var driveText = Lookup(list, "Drive Authentication");
      // The script's own number conversion: an empty text reads as 0.
      var carrier = Number(carrierText), auth = Number(driveText);
      var carrierState, driveState;
      if (carrierText === undefined || carrier === 0) {
         carrierState = "Not Applicable"; driveState = "Not Applicable";
      } else {
         carrierState = carrier === 1 ? "OK" : (carrier === 2 ? "Failed: Communication Error"
                                                               : "Failed: This is not an authentic QM carrier");
         if (driveText === undefined) driveState = "Not Applicable";
         else if (auth === 0) driveState = "Failed: Device failed the first authentication test";
         else if (auth === 1) driveState = "Failed: Device failed the second authentication test";
         else if (auth === 0x80) driveState = "OK";
         else driveState = "Failed: Device failed at least one authentication test";
      }
      var authentication = [];
      if (driveState !== "Not Applicable") authentication.push(["Drive Authentication Status", driveState]);
      authentication.push(["Drive Carrier Authentication Status", carrierState]);
      if (carrierState === "OK") {
         var application = Lookup(list, "Quix Carrier Application Version");
         var bootloader = Lookup(list, "Quix Carrier Bootloader Version");
         AddRow(authentication, "Quix Carrier Application Version", application === undefined ? undefined : Esc(application));
         AddRow(authentication, "Quix Carrier Bootloader Version", bootloader === undefined ? undefined : Esc(bootloader));
      }
      html += TableMarkup("Physical Drive Authentication", authentication);
   }

   if (ssd.location) {
      var place = [];
      if (ssd.location.port !== undefined && ssd.location.port !== "") place.push(["Port", Esc(ssd.location.port)]);
      place.push(["Box", ssd.location.box === "0" ? "0 (Not Applicable)" : Esc(ssd.location.box)]);
      place.push(["Bay", ssd.location.box === "0" && ssd.location.bay === "0" ? "0 (Not Applicable)"
                                                                               : Esc(ssd.location.bay)]);
      var hint = Lookup(list, "Location Hint");
      if (hint !== undefined && hint !== "None") place.push(["Location Hint", Esc(hint)]);
      html += TableMarkup("Location", place);
   }
   Element("details").innerHTML = html;
}

function SummaryListMarkup(caption, note, ssds) {
   if (ssds.length === 0) return "";
   var rows = [];
   for (var i = 0; i < ssds.length; ++i) {
      rows.push(["", "<span class=\"link\" onclick=\"SelectSsd(" + ssds[i].index + ");\">" +
                 Esc(SsdTitle(ssds[i], true, true)) + "</span>"]);
   }
   return "<div class=\"note\">" + Esc(note) + "</div>" + TableMarkup(caption, rows);
}

function NameListMarkup(caption, names) {
   if (names.length === 0) return "";
   var rows = [];
   for (var i = 0; i < names.length; ++i) rows.push(["", Esc(names[i])]);
   return TableMarkup(caption, rows);
}

function ShowSummary() {
   gSelected = -1;
   var s = Summarise(gSsds, gReport);
   var html = "<div class=\"heading\">TelvarSSD Wear Gauge Summary</div>" +
      TableMarkup("Summary", [["Total SSDs with Wearout Status", String(s.wearout.length)],
                              ["Total Corvex SSDs", String(s.corvex)], ["Total Non Corvex SSDs", String(s.nonCorvex)],
                              ["Total SAS SSDs", String(s.sas)], ["Total SATA SSDs", String(s.sata)],
                              ["Total NVMe SSDs", String(s.nvme)], ["Total SSDs", String(s.total)]]) +
      SummaryListMarkup("SSDs with Wearout Status", "Note: The following listed SSDs have reached the maximum rated usage limit for writes (wearout) and should be replaced immediately.", s.wearout) +
      SummaryListMarkup("SSDs with Less Than an Estimated 56 Days of Life Remaining", "Note: The following listed SSDs have less than an estimated 56 days of life remaining before wearout and should be replaced as soon as possible.", s.days56) +
      SummaryListMarkup("SSDs with Less Than 2% Usage Remaining", "Note: The following listed SSDs have less than 2% usage remaining before wearout.", s.percent2) +
      SummaryListMarkup("SSDs with Less Than 5% Usage Remaining", "Note: The following listed SSDs have less than 5% usage remaining before wearout.", s.percent5) +
      NameListMarkup("Corvex Controllers", s.corvexControllers) +
      NameListMarkup("Non Corvex Controllers", s.otherControllers);
   Element("details").innerHTML = html;
   DrawTree();
}

function SelectSsd(index) {
   if (index < 0 || index >= gSsds.length) { ShowSummary(); return; }
   gSelected = index;
   ShowDetails(gSsds[index]);
   DrawTree();
}

function Layout() {
   var width = Math.max(window.innerWidth || 0, 800);
   var height = Math.max(window.innerHeight || 0, 400);
   var splitter = 6;
   if (gLeftWidth > width - 300 - splitter) gLeftWidth = width - 300 - splitter;
   if (gLeftWidth < 550) gLeftWidth = 550;
   var paneHeight = (height - 40) + "px";
   var left = Element("leftPane"), bar = Element("splitter"), right = Element("rightPane");
   if (!left || !bar || !right) return;
   left.style.left = "0px"; left.style.width = gLeftWidth + "px"; left.style.height = paneHeight;
   bar.style.left = gLeftWidth + "px"; bar.style.height = paneHeight;
   right.style.left = (gLeftWidth + splitter) + "px"; right.style.width = (width - gLeftWidth - splitter) + "px";
   right.style.height = paneHeight;
}

function StartDrag(event) {
   gDragging = true;
   if (event && event.preventDefault) event.preventDefault();
}

function Drag(event) {
   if (!gDragging || !event) return;
   gLeftWidth = event.clientX;
   Layout();
}

function EndDrag() { gDragging = false; }

function CalledFromApplication() {
   try {
      return window.parent !== window && window.parent.globalCallFromApp === true;
   } catch (e) {
      return false;
   }
}

function HandleOnLoad() {
   if (CalledFromApplication()) return;
   var data = typeof TelvarSSDWearGaugeReportJSON === "undefined" ? undefined : TelvarSSDWearGaugeReportJSON;
   gReport = data && data.TelvarSSDWearGaugeReport ? data.TelvarSSDWearGaugeReport : {};
   gCounts = { failed: 0, warning: 0, informational: 0 };
   gSsds = FindSsds(gReport, gCounts);
   DrawBanner();
   DrawFrame();
   Layout();
   ShowSummary();
   window.onresize = Layout;
   document.onmousemove = Drag;
   document.onmouseup = EndDrag;
}
</script>
</head>
<body onload="HandleOnLoad();">
<div id="banner"></div>
<div id="TelvarSSDWearGaugeReport"></div>
</body>
</html>
)page";

}  // namespace

// The text is the same for every report, as no report data goes into it. The page reads its data
// through a relative script address, so TelvarSSDWearGaugeReport.js has to lie in the page's own
// directory and define the global TelvarSSDWearGaugeReportJSON with a member
// TelvarSSDWearGaugeReport. A change to one of these names here must be made in the data file too:
// without the data, HandleOnLoad goes on with an empty report and the summary shows totals of 0.
// When a parent window has globalCallFromApp set to true, HandleOnLoad draws nothing.
const std::string& WearGaugeViewerPage() {
  // A function-local static is initialised the first time control gets here, so the page costs
  // nothing until it is asked for, and later calls skip the loops. Since C++11 the language makes
  // other threads that arrive during the first call wait for it to finish, so no caller sees a
  // half-built page and no lock is needed. The lambda captures nothing: the three parts are
  // constants at namespace scope.
  static const std::string page = [] {
    // Collects the page outside the static, which takes its value only when the lambda returns. If
    // an append throws for want of memory, this string is discarded, the static stays
    // uninitialised, and the next call builds the page from the start. The final length is that of
    // the three parts plus one for each line feed in them.
    std::string text;
    // The order is fixed by the markup: kPageHead ends just after opening the script element,
    // kPageModel is script alone, and kPageView goes on in the same element, closes it and adds
    // the body. Nothing is put between the parts, so each has to end where the next may begin; the
    // blank line ahead of the drawing code is the line feed that opens kPageView. As an example of
    // how the parts share work, a utilization of 97.5 becomes a usage of 2.5 in kPageModel's
    // MakeSsd, and kPageView shows it as 2.50% with a bar 2 pixels wide.
    for (const char* part : {kPageHead, kPageModel, kPageView}) {
      // The list holds plain pointers, so the array sizes are lost and the terminating zero marks
      // the end of a part. It is not copied, which lets the next part follow directly; a zero
      // character inside a part would cut off the rest of it. Going byte by byte also suits the
      // UTF-8 the page declares, because the bytes of a multi-byte character never equal a line
      // feed or a zero.
      for (const char* p = part; *p != '\0'; ++p) {
        // The carriage return has to be added ahead of the line feed that the next statement
        // copies: "<head>" and its line feed, 7 characters, become 8. The parts must therefore
        // hold bare line feeds, since one already written as CR LF would come out as CR CR LF. For
        // the same reason the result should be written out in binary mode; a stream that expands
        // line feeds itself would double the carriage return. The script is not altered in
        // meaning, as none of its string literals runs over a line end.
        if (*p == '\n') text.push_back('\r');
        // Runs for the line feed as well as for every other character, so it must stay outside the
        // condition above. As an else branch it would drop the line feeds and leave lone carriage
        // returns. Such a return still ends a line in JavaScript, but the page would no longer
        // have the CR LF endings that its text is meant to carry.
        text.push_back(*p);
      }
    }
    // Leaves the lambda, which the parentheses after its body call on the spot, so page is
    // initialised with the finished string and not with the lambda itself. The local is returned
    // by name, so it is moved or built in place, without a second copy of the whole page.
    return text;
  }();
  // Hands out a reference to the one shared string, so callers neither own nor free it, and
  // repeated calls give the same object. It stays valid until static objects are destroyed at
  // program exit; code that runs in destructors after that must not use it. Being const, it can be
  // read from several threads at once, and a caller that wants to change the text has to take its
  // own copy.
  return page;
}

}  // namespace VLKSDL_PRIVATE

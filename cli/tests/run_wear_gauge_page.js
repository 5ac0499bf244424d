#!/usr/bin/env node
// Runs the SSD wear-gauge viewer page of an unpacked report without a
// browser: the data file and the page's own script are evaluated with a
// small stand-in for the document (elements by id holding their markup),
// the body's load handler is called, and what the page drew is printed as
// one JSON object: the banner, the tree lines, the summary rows by label,
// the overall numbers and bar colours, and the details of every SSD as the
// page shows them when it is picked.
// Usage: run_wear_gauge_page.js DIRECTORY [GROUP SORT FILTER]
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const directory = process.argv[2];
const page = fs.readFileSync(path.join(directory, "TelvarSSDWearGaugeReport.htm"), "latin1");
const data = fs.readFileSync(path.join(directory, "TelvarSSDWearGaugeReport.js"), "latin1");

// The page's inline script: the one without a src attribute.
const scripts = [...page.matchAll(/<script type="text\/javascript">([\s\S]*?)<\/script>/g)].map((m) => m[1]);
const sources = [...page.matchAll(/<script [^>]*src="([^"]*)"/g)].map((m) => m[1]);

const elements = {};
const document = {
  getElementById(id) {
    if (!elements[id]) elements[id] = { innerHTML: "", style: {} };
    return elements[id];
  },
};
const window = { innerWidth: 1200, innerHeight: 800 };
window.parent = window;
const context = vm.createContext({ window, document });
vm.runInContext(data, context);
for (const script of scripts) vm.runInContext(script, context);
vm.runInContext("HandleOnLoad();", context);

// Markup to the text a reader sees: tags dropped, references resolved.
function Text(markup) {
  return markup
    .replace(/<[^>]*>/g, "\u0001")
    .replace(/&#(\d+);/g, (m, n) => String.fromCharCode(Number(n)))
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, "<")
    .replace(/&gt;/g, ">")
    .replace(/&deg;/g, "\u00b0")
    .replace(/&amp;/g, "&");
}
// Label and value cells of every table row of markup.
function Rows(markup) {
  const rows = {};
  for (const m of markup.matchAll(/<tr[^>]*><td class="label">([\s\S]*?)<\/td><td>([\s\S]*?)<\/td><\/tr>/g))
    rows[Text(m[1]).replace(/\u0001/g, "")] = Text(m[2]).replace(/\u0001/g, "");
  return rows;
}
function TreeLines() {
  return Text(elements.ssdTree.innerHTML).split("\u0001").filter((t) => t !== "");
}

if (process.argv.length > 5) {
  vm.runInContext(
    `gGroupBy = ${JSON.stringify(process.argv[3])}; gSortBy = ${JSON.stringify(process.argv[4])};` +
      ` gFilterBy = ${JSON.stringify(process.argv[5])}; DrawTree();`,
    context);
}
const result = {
  sources,
  banner: Text(elements.banner.innerHTML).split("\u0001").filter((t) => t !== ""),
  overall: Rows(elements.TelvarSSDWearGaugeReport.innerHTML),
  summaryHeading: Text(elements.details.innerHTML).split("\u0001").filter((t) => t !== "")[0],
  summary: Rows(elements.details.innerHTML),
  summaryText: Text(elements.details.innerHTML).replace(/\u0001+/g, "|"),
  tree: TreeLines(),
  // The overall numbers the page works out, and the fill colour of each
  // SSD's usage bar, in discovery order.
  counts: vm.runInContext("gCounts", context),
  colours: vm.runInContext("gSsds.map(BarColour)", context),
  details: [],
};
const count = vm.runInContext("gSsds.length", context);
for (let i = 0; i < count; ++i) {
  vm.runInContext(`SelectSsd(${i});`, context);
  const markup = elements.details.innerHTML;
  result.details.push({
    heading: Text(markup.match(/<div class="heading">([\s\S]*?)<\/div>/)[1]).replace(/\u0001/g, ""),
    rows: Rows(markup),
    tables: [...markup.matchAll(/<caption>([\s\S]*?)<\/caption>/g)].map((m) => Text(m[1])),
    markup,
  });
}
process.stdout.write(JSON.stringify(result));

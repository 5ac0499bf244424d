// The viewer page of the SSD wear-gauge report
// (TelvarSSDWearGaugeReport.htm): a fixed page that, opened from the
// unpacked archive, loads TelvarSSDWearGaugeReport.js from its own
// directory and shows every SSD of the report with its wear state (overall
// status, a tree of SSDs that can be grouped, sorted and filtered, the
// details of the selected SSD and a summary). Every text of the data file
// reaches the page as text, never as markup.

#ifndef QMVLK_REPORT_WRITERS_WEAR_GAUGE_VIEWER_PAGE_H_
#define QMVLK_REPORT_WRITERS_WEAR_GAUGE_VIEWER_PAGE_H_

#include <string>

namespace VLKSDL_PRIVATE {

// The page, its lines ending in CR LF; the same bytes for every report.
const std::string& WearGaugeViewerPage();

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_WEAR_GAUGE_VIEWER_PAGE_H_

// A session's page written beside its CSV file (the saved session's or the run journal's): the
// gauge's texts in the window's language, and the CSV's whole-or-nothing write.
#pragma once

#include <string>
#include <vector>

#include "reports/session_page.h"
#include "win32/whole_file.h"

namespace reports {

// Writes the page of `strokes` to the folder of `csvPath` under the CSV's name with ".html"
// (or the first free "name (n).html"). `heading` gives all but the gauge's texts, which come from
// `reading` as the gauge shows them, in the heading's language and with its decimal separator.
// `page` written so beside `csvPath`.
win32::WholeFileOutcome WritePageBeside(const std::wstring& csvPath, const std::string& page);
win32::WholeFileOutcome SavePageBeside(const std::wstring& csvPath, const std::vector<click_race::StrokeRow>& strokes,
                                       const reports::CsvSummary& summary, const click_race::GaugeReading& reading,
                                       reports::PageHeading heading);

}  // namespace reports

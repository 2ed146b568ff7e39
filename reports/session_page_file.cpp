/*
 * Writes a session's HTML page into the folder that holds its CSV file. SavePageBeside takes the
 * heading, has WithVerdict fill in the gauge's texts from the reading, renders the page with
 * SessionPage, and hands it to WritePageBeside. WritePageBeside splits the CSV path at its last
 * backslash and writes under the name PageFileName gives.
 */
#include "reports/session_page_file.h"

#include <utility>

#include "reports/page_verdict.h"

namespace reports {

win32::WholeFileOutcome WritePageBeside(const std::wstring& csvPath, const std::string& page) {
  const std::size_t slash = csvPath.find_last_of(L'\\');
  // A path without a backslash has no folder part, so it fails with ERROR_BAD_PATHNAME and nothing
  // is written.
  if (slash == std::wstring::npos) return {false, {}, ERROR_BAD_PATHNAME, {}};
  return win32::WriteNewWholeFile(csvPath.substr(0, slash),
                                  reports::PageFileName(std::wstring_view(csvPath).substr(slash + 1)), page);
}

win32::WholeFileOutcome SavePageBeside(const std::wstring& csvPath, const std::vector<click_race::StrokeRow>& strokes,
                                       const reports::CsvSummary& summary, const click_race::GaugeReading& reading,
                                       reports::PageHeading heading) {
  return WritePageBeside(csvPath, reports::SessionPage(strokes, summary, WithVerdict(std::move(heading), reading)));
}

}  // namespace reports

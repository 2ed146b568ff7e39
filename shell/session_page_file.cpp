/*
 * Writes a session's HTML page next to its CSV file. The CSV path is split at its last backslash
 * into a folder and a file name, and the page's name is derived from that file name. The heading
 * gets the gauge texts in the heading's language before the page is built and written. PageDate
 * turns a SYSTEMTIME into a run start time with no milliseconds.
 */
#include "shell/session_page_file.h"

#include "shell/window_texts.h"

namespace shell {

win32::WholeFileOutcome SavePageBeside(const std::wstring& csvPath,
                                       const std::vector<click_race::CsvStrokeRow>& strokes,
                                       const click_race::CsvSummary& summary, const click_race::GaugeReading& reading,
                                       click_race::PageHeading heading, wchar_t decimalSeparator) {
  const std::size_t slash = csvPath.find_last_of(L'\\');
  // A path with no backslash has no folder to write beside, so the result is a failure with
  // ERROR_BAD_PATHNAME and nothing is written.
  if (slash == std::wstring::npos) return {false, {}, ERROR_BAD_PATHNAME, {}};
  // heading.chinese picks the language of the texts. The three strings are moved out because texts
  // is not used again.
  GaugeTexts texts = GaugeTextsFor(reading, heading.chinese, decimalSeparator);
  heading.waiting = texts.waiting;
  heading.figure = std::move(texts.figure);
  heading.interval = std::move(texts.interval);
  heading.summary = std::move(texts.summary);
  // For example, "C:\D\run.csv" gives the folder "C:\D", and PageFileName is given "run.csv".
  return win32::WriteNewWholeFile(csvPath.substr(0, slash),
                                  click_race::PageFileName(std::wstring_view(csvPath).substr(slash + 1)),
                                  click_race::SessionPage(strokes, summary, heading));
}

click_race::RunStartTime PageDate(const SYSTEMTIME& t) {
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace shell

/*
 * Fills a page heading's verdict fields from the gauge texts made for a reading, in the heading's
 * own language and decimal separator, so page and window share one wording.
 */
#include "reports/page_verdict.h"

#include <utility>

#include "texts/window_texts.h"

namespace reports {

reports::PageHeading WithVerdict(reports::PageHeading heading, const click_race::GaugeReading& reading) {
  texts::GaugeTexts texts = texts::GaugeTextsFor(reading, heading.language, heading.decimalSeparator);
  heading.waiting = texts.waiting;
  heading.figure = std::move(texts.figure);
  heading.interval = std::move(texts.interval);
  heading.summary = std::move(texts.summary);
  return heading;
}

}  // namespace reports

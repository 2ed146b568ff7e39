#include "reports/page_verdict.h"

#include <utility>

#include "texts/window_texts.h"

namespace shell {

click_race::PageHeading WithVerdict(click_race::PageHeading heading, const click_race::GaugeReading& reading) {
  GaugeTexts texts = GaugeTextsFor(reading, heading.language, heading.decimalSeparator);
  heading.waiting = texts.waiting;
  heading.figure = std::move(texts.figure);
  heading.interval = std::move(texts.interval);
  heading.summary = std::move(texts.summary);
  return heading;
}

}  // namespace shell

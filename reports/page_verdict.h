// The session page's verdict: the gauge's texts as the window shows them, so that the page and the
// window never word a verdict differently.
#pragma once

#include "click_race/session_statistics.h"
#include "reports/session_page.h"

namespace reports {

// `heading` with the gauge's texts for `reading` in its language and with its decimal separator.
reports::PageHeading WithVerdict(reports::PageHeading heading, const click_race::GaugeReading& reading);

}  // namespace reports

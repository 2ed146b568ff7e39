// Every word of a session's page in both interface languages, UTF-8, as the page writes them.
#pragma once

#include "texts/language.h"

namespace texts {

// Every word of the page in one language; `lang` is the page's language tag.
struct PageWords {
  const char* lang;
  const char* title;
  const char* mouseA;
  const char* mouseB;
  const char* unknown;
  const char* date;
  const char* frequency;
  const char* ticksPerSecond;
  const char* strokes;
  const char* valid;
  const char* failed;
  const char* flagged;
  const char* note;
  const char* axisTitle;
  const char* unswappedRow;
  const char* swappedRow;
  const char* sessionRow;
  const char* median;
  const char* interval;
  const char* orderTitle;
  const char* orderAxis;
  const char* flaggedTitle;
  const char* strokeColumn;
  const char* verdictColumn;
  const char* marginColumn;
  const char* leftDeviceColumn;
  const char* rightDeviceColumn;
  const char* reasonColumn;
  const char* noFrequency;
  const char* noValidStroke;
  const char* noFlaggedStroke;
  const char* moreFlaggedBefore;
  const char* moreFlaggedAfter;
  const char* densityBefore;
  const char* densityAfter;
  const char* listSeparator;
};

// The switches' section and the self-check's band, in each language.
struct PageSwitchWords {
  const char* title;
  const char* mouse;
  const char* presses;
  const char* medianHold;
  const char* p90Hold;
  const char* longestHold;
  const char* chatterPresses;  // then "Mouse A n, Mouse B m"
  const char* chatterRows;     // a page from a journal's rows alone: then the number of rows
  const char* lostBefore;      // then the number of events, lostAfter, the stroke's number, lostEnd
  const char* lostAfter;
  const char* lostEnd;
  const char* noHold;
  const char* floor;
  // The note under the margin axis: before and after "<floor> ±0.40 ms", while the band shows, and
  // when the floor is wider than the whole axis.
  const char* floorBandBefore;
  const char* floorBandAfter;
  const char* floorWiderBefore;
  const char* floorWiderAfter;
};
// The mice's report rates: beside their names, as histograms of their report intervals, and the
// margins polling alone would give drawn over the measured ones.
struct PageRateWords {
  const char* rateOfA;  // the fact's term, "Report rate of mouse A"
  const char* rateOfB;
  const char* measured;      // "measured", before the figure in Hz
  const char* notMeasured;   // a mouse not moved enough to be measured
  const char* title;         // of the histograms' section
  const char* intervalAxis;  // the histograms' axis
  const char* nominal;       // the nominal interval's mark, then its figure
  const char* reports;       // a bar's title: its count, then this
  // After "Mouse A": why that mouse has no histogram.
  const char* batched;
  const char* noIntervals;
  const char* unmeasured;
  const char* pollingNote;  // under the margin axis: what the outline is
};
const PageWords& PageWordsFor(Language language);
const PageRateWords& PageRateWordsFor(Language language);
const PageSwitchWords& PageSwitchWordsFor(Language language);

}  // namespace texts

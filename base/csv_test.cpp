#include "base/csv.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Each record as it is written, and read back as it was: the session file writes these, the
// journal's reader reads them.
TEST(Csv, ARecordIsReadBackAsItWasWritten) {
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    std::string text;
  };
  const Case cases[] = {
      {"plain fields", {"7", "A", "3.2 ms"}, "7,A,3.2 ms\r\n"},
      {"empty fields", {"1", "", "", ""}, "1,,,\r\n"},
      {"one empty field", {""}, "\r\n"},
      {"a decimal comma", {"B", "1,5 ms"}, "B,\"1,5 ms\"\r\n"},
      {"a quote", {"a\"b", "\""}, "\"a\"\"b\",\"\"\"\"\r\n"},
      {"a line feed", {"x\ny"}, "\"x\ny\"\r\n"},
      {"a carriage return alone", {"\r", "0"}, "\"\r\",0\r\n"},
      {"a line break", {"two\r\nlines", "x"}, "\"two\r\nlines\",x\r\n"},
      {"UTF-8 as it is", {"\xE7\xA2\xB0\xE6\x92\x9E"}, "\xE7\xA2\xB0\xE6\x92\x9E\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string written;
    AppendCsvRecord(written, c.fields);
    EXPECT_EQ(written, c.text);
    EXPECT_EQ(ReadCsvRecords(c.text), std::vector<std::vector<std::string>>{c.fields});
  }
}

// What a file cut off while it was written leaves: its complete records.
TEST(Csv, OnlyCompleteRecordsAreRead) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> records;
  };
  const Case cases[] = {
      {"no text", "", {}},
      {"two records", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"the last record without its line end", "a,b\r\nc,d", {{"a", "b"}}},
      {"the last record without its line feed", "a\r\nb\r", {{"a"}}},
      {"cut inside a quoted line break", "a\r\n\"two\r", {{"a"}}},
      {"cut inside a quoted field", "a\r\n\"x,y", {{"a"}}},
      {"a line feed alone ends no record", "a\nb\r\n", {{"a\nb"}}},
      {"a carriage return alone ends no record", "a\rb\r\n", {{"a\rb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadCsvRecords(c.text), c.records);
  }
}

}  // namespace
}  // namespace base

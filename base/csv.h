// CSV as RFC 4180 has it: fields separated by commas, records ended by CRLF, a field quoted (its
// quotes doubled) when it holds a comma, a quote or a line break. Text is UTF-8, passed through.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// One field, quoted where it needs to be.
void AppendCsvField(std::string& out, std::string_view field);

// The fields separated by commas, then CRLF.
void AppendCsvRecord(std::string& out, std::span<const std::string> fields);

// Every complete record of `text`, each ended by CRLF outside quotes: text after the last one (a
// record cut off while it was written) is left out. A quoted field may hold commas, doubled quotes
// and line breaks; a CR or LF alone ends no record.
std::vector<std::vector<std::string>> ReadCsvRecords(std::string_view text);

}  // namespace base

/*
 * Checks the plain-file rule over a table of attribute and link-count pairs, printing each case's
 * label whenever its verdict differs from the expected one.
 */
#include "device_bridge/library_file_rule.h"

#include <gtest/gtest.h>

namespace device_bridge {
namespace {

TEST(IsPlainFile, RefusesLinksJunctionsFoldersAndSecondNames) {
  // Attributes as a handle opened with FILE_FLAG_OPEN_REPARSE_POINT reports them.
  const struct {
    const char* what;
    // Bits other than 0x400 and 0x10, such as 0x23, leave a file plain; a link count of 0 fails
    // just as 2 does, since only exactly 1 passes.
    std::uint32_t attributes, links;
    bool plain;
  } cases[] = {
      {"plain file", 0x80, 1, true},                        // FILE_ATTRIBUTE_NORMAL
      {"archived, read-only, hidden file", 0x23, 1, true},  // attributes that change nothing
      {"file symbolic link", 0x400 | 0x20, 1, false},
      {"folder symbolic link", 0x400 | 0x10, 1, false},
      {"junction", 0x400 | 0x10, 1, false},
      {"other reparse point (a cloud placeholder)", 0x400 | 0x400000, 1, false},
      {"folder", 0x10, 1, false},
      {"one of two hard links", 0x20, 2, false},
      {"no link count reported", 0x20, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPlainFile(c.attributes, c.links), c.plain) << c.what;
}

}  // namespace
}  // namespace device_bridge

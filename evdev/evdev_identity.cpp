/*
 * Turns an EvdevIdentity into text in three forms and reads one of them back. The forms are a line
 * for a person, a session device name built from the ids, physical path and unique id, and a
 * key=value field list. Escaped and Unescaped are inverses for any byte string, so IdentityFields
 * output parses back into an equal identity. The parser takes fields in any order, skips unknown
 * keys, lets a repeated key overwrite the earlier value, and needs all four ids.
 */
#include "evdev/evdev_identity.h"

#include <cstdio>

#include "base/text.h"

namespace evdev {
namespace {

// Always four lowercase, zero-padded digits: 0x627 gives "0627".
std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
  return text;
}

// Each space, control byte, DEL and '%' becomes %XX with uppercase digits, so a value never splits
// a field or fakes an escape: "100% ok" gives "100%25%20ok". Bytes of 0x80 and above pass through
// unchanged.
std::string Escaped(std::string_view value) {
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f || c == '%') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// Both cases are accepted, so parsing does not rely on Escaped's uppercase.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Two characters must follow '%': for "bad%4" the '%' sits at 3 in a size of 5, and 3 + 2 >=
    // 5, so the value is refused.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "%20" gives 2 * 16 + 0 = 32, a space; skipping 2 here plus the loop's step moves past both
    // digits.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<std::uint16_t> ParseId(std::string_view text) {
  // At most four hex digits keep the value within 0xFFFF, so the cast loses nothing; shorter ids
  // such as "627" read as 0x627.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string IdentityLine(const EvdevIdentity& identity) {
  std::string line = Hex4(identity.vendor) + ":" + Hex4(identity.product) + " " +
                     (identity.name.empty() ? std::string("(no name)") : identity.name);
  if (!identity.phys.empty()) line += "  " + identity.phys;
  if (!identity.uniq.empty()) line += "  " + identity.uniq;
  return line;
}

std::wstring SessionDeviceName(const EvdevIdentity& identity) {
  // Phys and uniq go in raw, after '#', so that ports and serials keep same-model devices apart.
  return base::Utf16("evdev#VID_" + Hex4(identity.vendor) + "&PID_" + Hex4(identity.product) + "#" + identity.phys +
                     "#" + identity.uniq);
}

std::string IdentityFields(const EvdevIdentity& identity) {
  return "bus=" + Hex4(identity.bus) + " vendor=" + Hex4(identity.vendor) + " product=" + Hex4(identity.product) +
         " version=" + Hex4(identity.version) + " path=" + Escaped(identity.path) + " phys=" + Escaped(identity.phys) +
         " uniq=" + Escaped(identity.uniq) + " name=" + Escaped(identity.name);
}

std::optional<EvdevIdentity> ParseIdentityFields(std::string_view fields, std::string& error) {
  EvdevIdentity identity;
  // Bit i stands for ids[i]: bus 1, vendor 2, product 4, version 8, so all four together make 0xF.
  unsigned idsSeen = 0;  // one bit per id
  while (!fields.empty()) {
    const std::size_t space = fields.find(' ');
    const std::string_view field = fields.substr(0, space);
    // With no space left this was the last field; emptying `fields` ends the loop.
    fields = space == std::string_view::npos ? std::string_view() : fields.substr(space + 1);
    // Repeated spaces give empty fields, which are skipped.
    if (field.empty()) continue;
    const std::size_t equals = field.find('=');
    if (equals == std::string_view::npos) {
      error = "a device field without '=': " + std::string(field);
      return std::nullopt;
    }
    const std::string_view key = field.substr(0, equals), value = field.substr(equals + 1);
    std::uint16_t* const ids[] = {&identity.bus, &identity.vendor, &identity.product, &identity.version};
    const std::string_view idKeys[] = {"bus", "vendor", "product", "version"};
    bool isId = false;
    for (int i = 0; i < 4; ++i) {
      if (key != idKeys[i]) continue;
      isId = true;
      const std::optional<std::uint16_t> id = ParseId(value);
      if (!id) {
        error = "the device's " + std::string(key) + " is not 1 to 4 hex digits: " + std::string(value);
        return std::nullopt;
      }
      *ids[i] = *id;
      idsSeen |= 1u << i;
    }
    if (isId) continue;
    std::string* const texts[] = {&identity.path, &identity.phys, &identity.uniq, &identity.name};
    const std::string_view textKeys[] = {"path", "phys", "uniq", "name"};
    // A key found in neither list matches nothing and is dropped.
    for (int i = 0; i < 4; ++i) {
      if (key != textKeys[i]) continue;
      const std::optional<std::string> text = Unescaped(value);
      if (!text) {
        error = "the device's " + std::string(key) + " has a broken %XX escape: " + std::string(value);
        return std::nullopt;
      }
      *texts[i] = *text;
    }
  }
  if (idsSeen != 0xF) {
    error = "the device lacks one of bus, vendor, product, version";
    return std::nullopt;
  }
  return identity;
}

}  // namespace evdev

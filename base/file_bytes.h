// A whole file's bytes, read at once.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace base {

// Nothing when the file cannot be opened for reading.
inline std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Empty when the file cannot be read.
inline std::string FileBytes(const std::filesystem::path& path) { return ReadFileBytes(path).value_or(std::string()); }

}  // namespace base

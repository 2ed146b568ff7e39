// The built exe's version resource, read as Windows reads it (GetFileVersionInfoW, VerQueryValueW),
// against the manifest inside the same exe and the version the window shows: they must not drift
// apart. The exe's path comes in CLICK_RACE_EXE.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "texts/window_texts.h"
#include "win32/unique_handle.h"

namespace {

std::wstring ExePath() {
  wchar_t path[MAX_PATH] = L"";
  const DWORD length = GetEnvironmentVariableW(L"CLICK_RACE_EXE", path, MAX_PATH);
  return length > 0 && length < MAX_PATH ? path : L"";
}

using base::Utf8;

std::string VersionText(DWORD mostSignificant, DWORD leastSignificant) {
  return std::to_string(HIWORD(mostSignificant)) + "." + std::to_string(LOWORD(mostSignificant)) + "." +
         std::to_string(HIWORD(leastSignificant)) + "." + std::to_string(LOWORD(leastSignificant));
}

// The version resource as GetFileVersionInfoW hands it out.
class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    block_.resize(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block_.data())) block_.clear();
  }
  bool Found() const { return !block_.empty(); }
  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!Found() || !VerQueryValueW(block_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }
  // A value of the string table of the first translation the resource lists; empty when absent.
  std::string String(const wchar_t* name) const {
    struct Translation {
      WORD language;
      WORD codePage;
    };
    void* value = nullptr;
    UINT length = 0;
    if (!Found() || !VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(Translation)) {
      return {};
    }
    const auto* translation = static_cast<const Translation*>(value);
    wchar_t key[128];
    std::swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
    if (!VerQueryValueW(block_.data(), key, &value, &length) || length == 0) return {};
    std::wstring text(static_cast<const wchar_t*>(value), length);
    text.erase(std::find(text.begin(), text.end(), L'\0'), text.end());
    return Utf8(text);
  }

 private:
  std::vector<BYTE> block_;
};

// The exe's own manifest (RT_MANIFEST, id 1), as the loader reads it.
std::string ManifestOf(const std::wstring& path) {
  const win32::UniqueModule image(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!image) return {};
  const HRSRC found = FindResourceW(image.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  const HGLOBAL loaded = found ? LoadResource(image.get(), found) : nullptr;
  const void* text = loaded ? LockResource(loaded) : nullptr;
  return text ? std::string(static_cast<const char*>(text), SizeofResource(image.get(), found)) : std::string();
}

// The first element <tag ...> of the text, up to its closing bracket.
std::string FirstElement(const std::string& xml, const std::string& tag) {
  const size_t start = xml.find("<" + tag + " ");
  if (start == std::string::npos) return {};
  return xml.substr(start, xml.find('>', start) + 1 - start);
}

std::string AttributeOf(const std::string& element, const std::string& name) {
  const std::string opening = " " + name + "=\"";
  const size_t start = element.find(opening);
  if (start == std::string::npos) return {};
  const size_t valueStart = start + opening.size();
  return element.substr(valueStart, element.find('"', valueStart) - valueStart);
}

std::string TextOf(const std::string& xml, const std::string& tag) {
  const std::string opening = "<" + tag + ">";
  const size_t start = xml.find(opening);
  if (start == std::string::npos) return {};
  const size_t textStart = start + opening.size();
  return xml.substr(textStart, xml.find("</" + tag + ">", textStart) - textStart);
}

// The text of the first element <tag ...>text</tag> that carries attributes (a namespace).
std::string TextOfElementWithAttributes(const std::string& xml, const std::string& tag) {
  const std::string element = FirstElement(xml, tag);
  if (element.empty()) return {};
  const size_t textStart = xml.find(element) + element.size();
  return xml.substr(textStart, xml.find("</" + tag + ">", textStart) - textStart);
}

class ShippedExe : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(path_.empty()) << "CLICK_RACE_EXE names no exe";
    ASSERT_TRUE(version_.Found()) << "no version resource in the exe (error " << GetLastError() << ")";
    ASSERT_NE(version_.Fixed(), nullptr);
    ASSERT_FALSE(manifest_.empty()) << "no manifest in the exe";
  }
  const std::wstring path_ = ExePath();
  const VersionInfo version_{path_};
  const std::string manifest_ = ManifestOf(path_);
};

// The numbers Windows compares and the texts it shows are one version. (Which version is anchored
// by the window's label below: the build keeps it in one place, and so does this test.)
TEST_F(ShippedExe, NumericAndTextVersionsAreOne) {
  const VS_FIXEDFILEINFO& fixed = *version_.Fixed();
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
  const std::string product = VersionText(fixed.dwProductVersionMS, fixed.dwProductVersionLS);
  EXPECT_EQ(VersionText(fixed.dwFileVersionMS, fixed.dwFileVersionLS), product);
  EXPECT_EQ(version_.String(L"FileVersion"), product);
  EXPECT_EQ(version_.String(L"ProductVersion"), product);
}

TEST_F(ShippedExe, VersionResourceAgreesWithTheManifest) {
  const std::string identity = FirstElement(manifest_, "assemblyIdentity");
  EXPECT_EQ(AttributeOf(identity, "version"), version_.String(L"ProductVersion"));
  EXPECT_EQ(AttributeOf(identity, "version"), version_.String(L"FileVersion"));
  EXPECT_EQ(TextOf(manifest_, "description"), version_.String(L"FileDescription"));
  // The assembly is named after the product: the maker, a dot, the product's words run together.
  const std::string product = version_.String(L"ProductName");
  const std::string company = version_.String(L"CompanyName");
  ASSERT_FALSE(company.empty());
  ASSERT_EQ(product.rfind(company + " ", 0), 0u) << "the product name does not start with the maker's: " << product;
  std::string words = product.substr(company.size() + 1);
  words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
  EXPECT_EQ(AttributeOf(identity, "name"), company + "." + words);
}

TEST_F(ShippedExe, VersionResourceAgreesWithTheWindowsVersionLabel) {
  const VS_FIXEDFILEINFO& fixed = *version_.Fixed();
  const std::wstring label = L"V" + std::to_wstring(HIWORD(fixed.dwProductVersionMS)) + L"." +
                             std::to_wstring(LOWORD(fixed.dwProductVersionMS));
  for (const texts::Language language : {texts::Language::Chinese, texts::Language::English}) {
    const std::wstring shown = texts::TextsFor(language).Version;
    EXPECT_TRUE(shown.ends_with(label)) << Utf8(shown) << " does not end with " << Utf8(label);
  }
}

TEST_F(ShippedExe, ManifestDeclaresTheSupportedSystems) {
  // The published ids of Windows 7, 8, 8.1, and 10 and 11.
  const std::set<std::string> expected{
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
  std::set<std::string> declared;
  const std::string compatibility = TextOf(manifest_, "application");
  for (size_t at = compatibility.find("<supportedOS "); at != std::string::npos;
       at = compatibility.find("<supportedOS ", at + 1)) {
    std::string id = AttributeOf(compatibility.substr(at, compatibility.find('>', at) + 1 - at), "Id");
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    declared.insert(id);
  }
  EXPECT_EQ(declared, expected);
  EXPECT_NE(FirstElement(manifest_, "compatibility").find("urn:schemas-microsoft-com:compatibility.v1"),
            std::string::npos);
}

// Per-monitor awareness, version 2 where the system has it, with the fallbacks older systems read,
// each in the namespace that system looks for: otherwise the window is stretched as a bitmap.
TEST_F(ShippedExe, ManifestDeclaresPerMonitorAwareness) {
  const struct {
    const char* tag;
    const char* schema;
    const char* value;
  } settings[] = {
      {"dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true/pm"},
      {"dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2, PerMonitor"},
  };
  for (const auto& setting : settings) {
    EXPECT_EQ(AttributeOf(FirstElement(manifest_, setting.tag), "xmlns"), setting.schema) << setting.tag;
    EXPECT_EQ(TextOfElementWithAttributes(manifest_, setting.tag), setting.value) << setting.tag;
  }
  EXPECT_NE(manifest_.find("<windowsSettings>"), std::string::npos);
}

}  // namespace

// ThePlatform() of every fake link (native tests, benchmark, the fake-world DLL).
#include "device_library/fake/fake_world_installed.h"

#include <memory>

#include "device_library/fake/fake_world_scenarios.h"

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef DEVICE_LIBRARY_FAKE_SCENARIO
#define DEVICE_LIBRARY_FAKE_SCENARIO "bridge_mouse"
#endif

namespace device_library {

namespace fake {

namespace {

// Non-owning pointer set by tests; null means the built-in world answers.
FakeWorld* g_installed = nullptr;
// Owns the built-in world, which is built on first use or replaced by UseBuiltInScenario.
std::unique_ptr<FakeWorld> g_builtIn;

// On Windows the fake's last error is copied into the thread's real one, so code reading
// ::GetLastError sees it. Elsewhere nothing happens.
void MirrorLastError([[maybe_unused]] uint32_t error) {
#ifdef _WIN32
  ::SetLastError(error);
#endif
}

FakeWorld& BuiltIn() {
  if (!g_builtIn) {
    g_builtIn = std::make_unique<FakeWorld>();
    std::u16string name;
    // The scenario macro is a narrow string literal, widened one char at a time.
    for (const char* c = DEVICE_LIBRARY_FAKE_SCENARIO; *c; ++c) name += static_cast<char16_t>(*c);
    BuildScenario(name, *g_builtIn);
    g_builtIn->lastErrorSink = &MirrorLastError;
  }
  return *g_builtIn;
}

}  // namespace

void InstallFakeWorld(FakeWorld* world) { g_installed = world; }

FakeWorld& InstalledFakeWorld() { return g_installed ? *g_installed : BuiltIn(); }

bool UseBuiltInScenario(std::u16string_view name) {
  auto world = std::make_unique<FakeWorld>();
  if (!BuildScenario(name, *world)) return false;
  world->lastErrorSink = &MirrorLastError;
  // Replacing the pointer destroys the previous built-in world, so no reference obtained from
  // InstalledFakeWorld before this call may be used after it.
  g_builtIn = std::move(world);
  // Cleared so the new scenario answers even if a test world was installed.
  g_installed = nullptr;
  return true;
}

ScopedFakeWorld::ScopedFakeWorld(FakeWorld& world) : previous_(g_installed) { g_installed = &world; }
// Puts back whatever was installed before, so nested scopes unwind in reverse order.
ScopedFakeWorld::~ScopedFakeWorld() { g_installed = previous_; }

}  // namespace fake

Platform& ThePlatform() { return fake::InstalledFakeWorld(); }

}  // namespace device_library

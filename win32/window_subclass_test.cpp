// The one subclassing mechanism on real windows under Wine: subclasses stack, come off in either
// order, and a window destroyed first takes its subclasses with it.
#include "win32/window_subclass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace win32 {
namespace {

constexpr UINT kProbe = WM_APP + 1;

// Writes its name for every probe it sees and passes every message on. Each Kind is a kind of
// subclass of its own.
template <int Kind>
class Recorder {
 public:
  // One list shared by all recorders of a test, so the order across subclasses shows in it.
  explicit Recorder(std::vector<std::string>& seen) : seen_(seen) {}
  void Handle(Message& message) {
    if (message.Msg == kProbe) seen_.push_back("kind " + std::to_string(Kind));
    if (message.Msg == WM_NCDESTROY) sawDestruction = true;
    // Always passes the message on, so the answer is that of the subclasses beneath and finally
    // the button's own procedure.
    message.Result = subclass.CallNext(message);
  }
  bool sawDestruction = false;
  using Subclass = WindowSubclass<Recorder, &Recorder::Handle>;
  // Holds this Recorder; destroyed with it, and its destructor takes the subclass off when it is
  // still set.
  Subclass subclass{*this};

 private:
  std::vector<std::string>& seen_;
};

// A button of the system class with a three-character caption: a WM_GETTEXTLENGTH answer of 3
// shows that the button's own procedure was reached through the subclasses.
UniqueWindow MakeButton() {
  return UniqueWindow(CreateWindowExW(0, L"BUTTON", L"abc", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
}

TEST(WindowSubclass, LastSetSeesAMessageFirstAndEitherComesOffFirst) {
  // Both orders of removal are run, each on a fresh button.
  for (const bool lowerFirst : {true, false}) {
    SCOPED_TRACE(lowerFirst ? "lower one off first" : "upper one off first");
    const UniqueWindow button = MakeButton();
    ASSERT_TRUE(button);
    // Kept to check that the window procedure is the button's own again once both subclasses are
    // off.
    const LONG_PTR original = GetWindowLongPtrW(button.get(), GWLP_WNDPROC);
    std::vector<std::string> seen;
    Recorder<1> lower(seen);
    Recorder<2> upper(seen);
    ASSERT_TRUE(lower.subclass.Install(button.get()));
    ASSERT_TRUE(upper.subclass.Install(button.get()));
    SendMessageW(button.get(), kProbe, 0, 0);
    // upper was set last, so it sees the probe first and passes it on to lower.
    EXPECT_EQ(seen, (std::vector<std::string>{"kind 2", "kind 1"}));
    EXPECT_EQ(SendMessageW(button.get(), WM_GETTEXTLENGTH, 0, 0), 3) << "the button's own answer comes back";

    seen.clear();
    (lowerFirst ? lower.subclass.Remove() : upper.subclass.Remove());
    SendMessageW(button.get(), kProbe, 0, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{lowerFirst ? "kind 2" : "kind 1"}));
    EXPECT_EQ(SendMessageW(button.get(), WM_GETTEXTLENGTH, 0, 0), 3);

    (lowerFirst ? upper.subclass.Remove() : lower.subclass.Remove());
    EXPECT_EQ(GetWindowLongPtrW(button.get(), GWLP_WNDPROC), original) << "the button's own procedure is back";
    EXPECT_EQ(lower.subclass.Window(), nullptr);
    EXPECT_EQ(upper.subclass.Window(), nullptr);
  }
}

TEST(WindowSubclass, OwnerIsFoundFromTheWindowForItsKindOnly) {
  const UniqueWindow button = MakeButton(), other = MakeButton();
  std::vector<std::string> seen;
  // Both are of kind 1, so they share the kind's procedure and id.
  Recorder<1> first(seen), second(seen);
  ASSERT_TRUE(first.subclass.Install(button.get()));
  EXPECT_EQ(Recorder<1>::Subclass::OwnerOf(button.get()), &first);
  EXPECT_EQ(Recorder<2>::Subclass::OwnerOf(button.get()), nullptr) << "another kind";
  EXPECT_EQ(Recorder<1>::Subclass::OwnerOf(other.get()), nullptr) << "a window without the subclass";
  EXPECT_EQ(Recorder<1>::Subclass::OwnerOf(nullptr), nullptr);

  // OwnerOf finds first's subclass on button, so a second of the same kind is refused; first
  // already has a window, so it is refused on other.
  EXPECT_FALSE(second.subclass.Install(button.get())) << "one subclass of a kind per window";
  EXPECT_FALSE(first.subclass.Install(other.get())) << "one window per subclass";
  EXPECT_EQ(Recorder<1>::Subclass::OwnerOf(button.get()), &first);
  first.subclass.Remove();
  EXPECT_EQ(Recorder<1>::Subclass::OwnerOf(button.get()), nullptr);
}

TEST(WindowSubclass, WindowDestroyedFirstTakesItsSubclassesOff) {
  UniqueWindow button = MakeButton();
  std::vector<std::string> seen;
  Recorder<1> lower(seen);
  Recorder<2> upper(seen);
  ASSERT_TRUE(lower.subclass.Install(button.get()));
  ASSERT_TRUE(upper.subclass.Install(button.get()));
  // Destroying the button sends WM_NCDESTROY through both handlers; after each handler, Procedure
  // removes that subclass and sets its window to null.
  button.reset();
  EXPECT_TRUE(lower.sawDestruction);
  EXPECT_TRUE(upper.sawDestruction);
  EXPECT_EQ(lower.subclass.Window(), nullptr);
  EXPECT_EQ(upper.subclass.Window(), nullptr);
  // Their destructors have nothing left to take off.
}

}  // namespace
}  // namespace win32

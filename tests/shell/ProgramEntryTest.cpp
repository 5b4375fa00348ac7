// The program entry: one mode started, the foreground window brought back, the
// password change through the system library.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/Backend.h"
#include "shell/ProgramEntry.h"
#include "shell/Startup.h"

namespace {

// Checks that ProgramEntry starts the runner that fits the global mode and windows, and that
// ChangePassword loads, calls and frees the system library. ProgramEntryTest passes in runners
// that write their names to a string, while the headless system logs its calls. The password tests
// register a fake entry point that leaves its arguments in a global. The start-up globals outlive
// a test, so each test sets those it depends on.
struct EntryCase {
  TSaverMode mode;
  WindowHandle parent;
  WindowHandle foreground;
  const char* ran;  // the runner called, "" for none
  bool bringsForegroundBack;
};

class ProgramEntryTest : public testing::TestWithParam<EntryCase> {
 protected:
  headless::Backend backend;
  std::string ran;
  // The names are appended, so a second runner or a repeated one would show, as in "runrun". The
  // last member, the error reporter, is empty here. The runners hold `this` and must not outlive
  // the fixture.
  ModeRunners Runners() {
    return {[this] { ran += "run"; }, [this] { ran += "configure"; }, [this] { ran += "preview"; },
            [this] { ran += "password"; }, nullptr};
  }
};

TEST_P(ProgramEntryTest, StartsOneModeAndEndsWithZero) {
  const EntryCase& c = GetParam();
  SaverMode = c.mode;
  ParentWindow = c.parent;
  ForegroundAtStart = c.foreground;
  EXPECT_EQ(ProgramEntry(backend.Os, Runners()), 0);
  EXPECT_EQ(ran, c.ran);
  // The whole log is compared, so a foreground call in a case that expects none fails too.
  const std::vector<std::string> expected =
      c.bringsForegroundBack ? std::vector<std::string>{"SetForegroundWindow(" + std::to_string(c.foreground) + ")"}
                             : std::vector<std::string>{};
  EXPECT_EQ(backend.Os.Calls, expected);
}

// Only a run with a remembered window brings it back: configuring with 77 does not. Preview and
// password change need a parent window and start nothing when it is 0.
INSTANTIATE_TEST_SUITE_P(Modes, ProgramEntryTest,
                         testing::Values(EntryCase{smRun, 0, 0, "run", false}, EntryCase{smRun, 0, 77, "run", true},
                                         EntryCase{smConfigure, 0, 77, "configure", false},
                                         EntryCase{smPreview, 1234, 0, "preview", false},
                                         EntryCase{smPreview, 0, 0, "", false},
                                         EntryCase{smChangePassword, 1234, 0, "password", false},
                                         EntryCase{smChangePassword, 0, 0, "", false}));

TEST_F(ProgramEntryTest, AFailingModeIsReportedAndStillEndsWithZero) {
  SaverMode = smRun;
  ForegroundAtStart = 77;
  ModeRunners runners = Runners();
  runners.Run = [] { throw std::runtime_error("no display"); };
  std::string reported;
  runners.ReportError = [&](const std::exception& e) { reported = e.what(); };
  EXPECT_EQ(ProgramEntry(backend.Os, runners), 0);
  EXPECT_EQ(reported, "no display");
  // The window is brought back although the runner threw.
  EXPECT_EQ(backend.Os.Calls, std::vector<std::string>{"SetForegroundWindow(77)"});
}

// ---- The password change ----------------------------------------------------

struct PasswordCall {
  std::string provider;
  WindowHandle owner = 0;
  // They start at 1 so that the zeros checked later must have come from the call.
  uint32_t reserved1 = 1, reserved2 = 1;
  // A global record, because a plain function pointer cannot carry a captured object.
  int count = 0;
} lastPasswordCall;

// The calling convention is part of the type the caller casts to, so it has to match that of the
// real entry point.
uint32_t KORVANE_WINAPI FakePwdChangePassword(const char* provider, WindowHandle owner, uint32_t r1, uint32_t r2) {
  // The right side is built first, so the old count is read before the record is overwritten. The
  // provider's text is copied into a string and stays valid after the library is freed.
  lastPasswordCall = {provider, owner, r1, r2, lastPasswordCall.count + 1};
  return 0;
}

class ChangePasswordTest : public testing::Test {
 protected:
  void SetUp() override {
    lastPasswordCall = {};
    ParentWindow = 1234;
  }
  headless::Backend backend;
};

TEST_F(ChangePasswordTest, CallsTheSystemDialogWithItsArgumentsAndUnloads) {
  struct DirectoryCase {
    const char* directory;
    const char* library;
  };
  // A backslash is added only where the directory lacks one, and an empty directory leaves the
  // bare file name.
  for (const DirectoryCase& c :
       {DirectoryCase{"C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM\\MPR.DLL"},
        DirectoryCase{"C:\\WINDOWS\\SYSTEM\\", "C:\\WINDOWS\\SYSTEM\\MPR.DLL"}, DirectoryCase{"", "MPR.DLL"}}) {
    SCOPED_TRACE(c.directory);
    // A new system for each case starts with an empty log and just the one library.
    headless::Backend system;
    system.Os.SystemDirectory = c.directory;
    system.Os.AddLibrary(c.library, {{"PwdChangePasswordA", reinterpret_cast<void*>(&FakePwdChangePassword)}});
    lastPasswordCall = {};
    ChangePassword(system.Os);
    // The log has no entry for the call itself; the count shows that it happened once.
    EXPECT_EQ(system.Os.Calls,
              (std::vector<std::string>{"GetSystemDirectory", std::string("LoadLibrary(") + c.library + ")",
                                        "GetProcAddress(PwdChangePasswordA)", "FreeLibrary"}));
    EXPECT_EQ(lastPasswordCall.count, 1);
    EXPECT_EQ(lastPasswordCall.provider, "SCRSAVE");
    EXPECT_EQ(lastPasswordCall.owner, 1234u);
    EXPECT_EQ(lastPasswordCall.reserved1, 0u);
    EXPECT_EQ(lastPasswordCall.reserved2, 0u);
  }
}

TEST_F(ChangePasswordTest, DoesNothingWithoutTheLibraryOrItsEntryPoint) {
  // No library is registered, so the log stops at the failed load: no lookup and nothing to free.
  ChangePassword(backend.Os);
  EXPECT_EQ(backend.Os.Calls,
            (std::vector<std::string>{"GetSystemDirectory", "LoadLibrary(C:\\WINDOWS\\system32\\MPR.DLL)"}));

  headless::Backend other;
  // This library loads but lacks the entry point, so it must still be freed without any call.
  other.Os.AddLibrary("C:\\WINDOWS\\system32\\MPR.DLL", {{"WNetGetUserA", nullptr}});
  ChangePassword(other.Os);
  EXPECT_EQ(other.Os.Calls.back(), "FreeLibrary");
  EXPECT_EQ(lastPasswordCall.count, 0);
}

}  // namespace

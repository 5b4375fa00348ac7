// The configuration dialog's handlers over a recording view.
#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "platform/headless/Backend.h"
#include "platform/posix/RegistryFile.h"
#include "shell/SpeedStore.h"
#include "shell/Startup.h"
#include "shell/savConf.h"

namespace {

using posix::RegistryFile;

// A track bar from 0 to 5 designed at 4, a label, and a log of what happened.
class RecordingView : public ConfigView {
 public:
  // Only the reference is kept, so the log has to outlive the view; the fixture and the tests
  // declare the log first.
  explicit RecordingView(std::vector<std::string>& log) : log_(log) {}
  void SetSpeedBarPosition(int32_t position) override { position_ = std::clamp(position, 0, 5); }
  int32_t SpeedBarPosition() override { return position_; }
  void SetSpeedLabel(const std::string& text) override { label = text; }
  void CloseWindow() override { log_.push_back("window closed"); }
  // What the user does by mouse or keyboard: the track bar moves and says so.
  void UserMovesTo(TfrmConfig& form, int32_t position) {
    // Setting the position alone tells the form nothing. The handler takes no argument, so the bar
    // has to be at its new place before the call.
    SetSpeedBarPosition(position);
    form.SpeedBarChange();
  }
  // Matches none of the speed names, so a form that never sets the label fails the comparison.
  std::string label = "<<<>>>";

 private:
  std::vector<std::string>& log_;
  int32_t position_ = 4;
};

constexpr WindowHandle Owner = 77;

class ConfigDialogTest : public testing::Test {
 protected:
  explicit ConfigDialogTest(RegistryBackend* registry = nullptr) : backend(nullptr, registry) {
    // This global outlives a single test. Resetting it keeps an owner set by one test from
    // reaching the next.
    ForegroundAtStart = 0;
    // Errors go into the same log as the view's closing, which lets a test check the order of the
    // two.
    application.ShowError = [this](const std::string& message) { log.push_back("error: " + message); };
  }
  std::optional<RegValue> StoredSpeed() { return backend.Services.Registry.ReadValue(SpeedKey, SpeedValueName); }
  void Store(int32_t position) { StoreSpeed(backend.Services.Registry, position); }

  // Members are built in this order: the application needs the backend's services, and the view
  // needs a log to refer to.
  headless::Backend backend;
  TApplication application{backend.Services};
  std::vector<std::string> log;
  RecordingView view{log};
};

RegValue Dword(uint32_t v) { return DwordValue(v); }

TEST_F(ConfigDialogTest, OpensAtTheStoredPositionAndNamesIt) {
  struct OpenCase {
    // Empty means that not even the key exists, unlike a stored 0, which is the slowest position.
    std::optional<int32_t> stored;
    int32_t position;
    const char* label;
  };
  for (const OpenCase& c :
       {OpenCase{std::nullopt, 4, "조금 빠름"}, OpenCase{0, 0, "아주 느림"}, OpenCase{1, 1, "조금 느림"},
        OpenCase{2, 2, "느림"}, OpenCase{3, 3, "빠름"}, OpenCase{4, 4, "조금 빠름"}, OpenCase{5, 5, "아주 빠름"},
        OpenCase{-7, 0, "아주 느림"}, OpenCase{9, 5, "아주 빠름"}}) {
    SCOPED_TRACE(c.stored.value_or(-100));
    headless::MemoryRegistry registry;
    if (c.stored) {
      registry.CreateKey(SpeedKey);
      // -7 goes in as the DWORD 4294967289. The expected position 0 shows that it is taken as
      // signed again before the clamp; as an unsigned number it would end at 5.
      registry.WriteValue(SpeedKey, SpeedValueName, Dword(uint32_t(*c.stored)));
    }
    headless::Backend other(nullptr, &registry);
    TApplication app(other.Services);
    std::vector<std::string> ignored;
    RecordingView fresh(ignored);
    TfrmConfig form(app, fresh);
    EXPECT_EQ(fresh.SpeedBarPosition(), c.position);
    EXPECT_EQ(fresh.label, c.label);
  }
}

TEST_F(ConfigDialogTest, MovingTheTrackBarRenamesIt) {
  TfrmConfig form(application, view);
  for (int32_t position = 0; position <= 5; ++position) {
    view.UserMovesTo(form, position);
    EXPECT_EQ(view.label, SpeedNames[position]);
  }
  EXPECT_FALSE(StoredSpeed()) << "nothing is stored before OK";
}

TEST_F(ConfigDialogTest, OkStoresEvenAnUnchangedPositionAndCreatesTheKey) {
  TfrmConfig form(application, view);
  ASSERT_FALSE(backend.Services.Registry.KeyExists(SpeedKey));
  form.butOKClick();
  EXPECT_EQ(StoredSpeed(), Dword(4));
  EXPECT_EQ(log, std::vector<std::string>{"window closed"});

  // The second form loads 1 while it is constructed. The registry then changes to 3, and OK still
  // writes 1.
  Store(1);
  std::vector<std::string> again;
  RecordingView second(again);
  TfrmConfig reopened(application, second);
  backend.Registry.WriteValue(SpeedKey, SpeedValueName, Dword(3));  // changed behind its back
  reopened.butOKClick();
  EXPECT_EQ(StoredSpeed(), Dword(1)) << "the position is written, whatever is stored";
}

TEST_F(ConfigDialogTest, CancelAndTheCloseBoxStoreNothing) {
  Store(2);
  using Way = void (TfrmConfig::*)();
  for (Way close : {&TfrmConfig::butCancelClick, &TfrmConfig::Close}) {
    TfrmConfig form(application, view);
    // Moves away from the stored 2, so that a store by mistake would show up as 5.
    view.UserMovesTo(form, 5);
    (form.*close)();
    EXPECT_EQ(StoredSpeed(), Dword(2));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"window closed", "window closed"}));

  // The fixture's registry already has the key from Store(2), so a missing key can only be checked
  // on a fresh backend.
  headless::Backend untouched;
  TApplication app(untouched.Services);
  TfrmConfig form(app, view);
  form.butCancelClick();
  EXPECT_FALSE(untouched.Registry.KeyExists(SpeedKey)) << "Cancel never creates the key";
}

TEST_F(ConfigDialogTest, TheOwnerIsDisabledWhileOpenAndBroughtBackOnEveryWayOfClosing) {
  using Way = void (TfrmConfig::*)();
  for (Way close : {&TfrmConfig::butOKClick, &TfrmConfig::butCancelClick, &TfrmConfig::Close}) {
    // The backend is shared by the three rounds; without this the calls of the previous closing
    // would still be listed.
    backend.Os.Calls.clear();
    // A window other than the owner, so the last check of the round proves that closing changed
    // the foreground.
    backend.Os.Foreground = 5;
    ForegroundAtStart = Owner;
    TfrmConfig form(application, view);
    TCreateParams params;
    form.CreateParams(params);
    EXPECT_EQ(params.WndParent, Owner);
    EXPECT_EQ(backend.Os.Calls, std::vector<std::string>{"EnableWindow(77, FALSE)"});
    EXPECT_FALSE(backend.Os.Enabled[Owner]);
    (form.*close)();
    (form.*close)();  // a second close does nothing more
    // The owner is enabled before it is brought to the front, since a disabled window takes no
    // input.
    EXPECT_EQ(backend.Os.Calls, (std::vector<std::string>{"EnableWindow(77, FALSE)", "EnableWindow(77, TRUE)",
                                                          "SetForegroundWindow(77)"}));
    EXPECT_TRUE(backend.Os.Enabled[Owner]);
    EXPECT_EQ(backend.Os.Foreground, Owner);
  }
}

TEST_F(ConfigDialogTest, WithoutAnOwnerNothingIsDisabledOrBroughtToTheFront) {
  TfrmConfig form(application, view);
  TCreateParams params;
  form.CreateParams(params);
  EXPECT_EQ(params.WndParent, 0u);
  form.butOKClick();
  EXPECT_TRUE(backend.Os.Calls.empty());
}

class ConfigDialogOnGarbageTest : public ConfigDialogTest {
 protected:
  ConfigDialogOnGarbageTest() : ConfigDialogTest(&file) {}
  static std::string Prepared(const TempFolder& folder) {
    WriteFile(folder.Path("registry.reg"), "garbage");
    return folder.Path("registry.reg");
  }
  // Has to stay above file, whose initialiser writes the garbage into this folder before the
  // registry opens it.
  TempFolder folder;
  RegistryFile file{Prepared(folder)};
};

TEST_F(ConfigDialogOnGarbageTest, AFailedWriteIsReportedAfterTheDialogHasClosed) {
  ForegroundAtStart = Owner;
  TfrmConfig form(application, view);
  // Unreadable contents count as nothing stored: the bar stands at 4, as with an empty registry.
  EXPECT_EQ(view.SpeedBarPosition(), 4);
  // Drops whatever opening the form has recorded, leaving just the calls made by closing.
  backend.Os.Calls.clear();
  form.butOKClick();
  EXPECT_EQ(log, (std::vector<std::string>{"window closed", "error: Failed to set data for 'Speed'"}));
  // The failed write does not keep the owner disabled.
  EXPECT_EQ(backend.Os.Calls, (std::vector<std::string>{"EnableWindow(77, TRUE)", "SetForegroundWindow(77)"}));
  EXPECT_EQ(ReadFile(folder.Path("registry.reg")), "garbage");
}

}  // namespace

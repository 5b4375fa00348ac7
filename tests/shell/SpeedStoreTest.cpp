// The stored speed: one writer and three readers, each with its own default.
#include <gtest/gtest.h>

#include <climits>

#include "RegistrySample.h"
#include "TempFolder.h"
#include "platform/headless/Backend.h"
#include "platform/posix/RegistryFile.h"
#include "platform/vcl/Registry.h"
#include "shell/SpeedStore.h"

namespace {

using posix::RegistryFile;

// The cast wraps modulo 2^32, so -7 is stored as 0xfffffff9, the same bits the registry file case
// below spells out as dword:fffffff9.
RegValue Dword(int32_t v) { return DwordValue(uint32_t(v)); }

// NoValue means the key exists but holds no "Speed", so a missing key and a missing value are
// tested apart.
enum class Stored { NoKey, NoValue, Value };

// One stored state and what the three readers make of it. An empty dialogPosition means that
// reader reports nothing stored; the other two give a number even then.
struct ReaderCase {
  const char* name;
  Stored stored;
  RegValue value;
  std::optional<int32_t> dialogPosition;
  int32_t previewDelay;
  int32_t speedLevel;
};

class SpeedReadersTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(SpeedReadersTest, ClampAndMapTheStoredValue) {
  const ReaderCase& c = GetParam();
  headless::MemoryRegistry registry;
  if (c.stored != Stored::NoKey) registry.CreateKey("Software\\Velthorn");
  if (c.stored == Stored::Value) registry.WriteValue("Software\\Velthorn", "Speed", c.value);
  EXPECT_EQ(ReadDialogSpeedPosition(registry), c.dialogPosition);
  EXPECT_EQ(ReadPreviewDelay(registry), c.previewDelay);
  EXPECT_EQ(ReadStartingSpeedLevel(registry), c.speedLevel);
}

// Four bytes, as long as a real DWORD, so the length cannot give it away: the readers have to
// reject it by its type.
const RegValue StringThree{RegSz, {'3', 0, 0, 0}};

// A usable value is clamped to 0..5. The dialog takes that position, the preview maps it to 1000,
// 500, 100, 20, 5 or 0, and the level is the position plus one: 9 becomes 5, 0 and 6. An absent
// value, another type or a DWORD of one byte gives nothing, 5 and 4. These defaults belong to
// different positions (delay 5 is position 4, level 4 is position 3), so one cannot be derived
// from the other.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, SpeedReadersTest,
    testing::Values(
        ReaderCase{"NoKey", Stored::NoKey, {}, std::nullopt, 5, 4},
        ReaderCase{"NoValue", Stored::NoValue, {}, std::nullopt, 5, 4},
        ReaderCase{"StringThree", Stored::Value, StringThree, std::nullopt, 5, 4},
        ReaderCase{"ShortDword", Stored::Value, RegValue{RegDword, {3}}, std::nullopt, 5, 4},
        ReaderCase{"Binary", Stored::Value, RegValue{RegBinary, {3, 0, 0, 0}}, std::nullopt, 5, 4},
        ReaderCase{"Lowest", Stored::Value, Dword(INT32_MIN), 0, 1000, 1},
        ReaderCase{"MinusSeven", Stored::Value, Dword(-7), 0, 1000, 1},
        ReaderCase{"MinusOne", Stored::Value, Dword(-1), 0, 1000, 1},
        ReaderCase{"Zero", Stored::Value, Dword(0), 0, 1000, 1}, ReaderCase{"One", Stored::Value, Dword(1), 1, 500, 2},
        ReaderCase{"Two", Stored::Value, Dword(2), 2, 100, 3}, ReaderCase{"Three", Stored::Value, Dword(3), 3, 20, 4},
        ReaderCase{"Four", Stored::Value, Dword(4), 4, 5, 5}, ReaderCase{"Five", Stored::Value, Dword(5), 5, 0, 6},
        ReaderCase{"Six", Stored::Value, Dword(6), 5, 0, 6}, ReaderCase{"Nine", Stored::Value, Dword(9), 5, 0, 6},
        ReaderCase{"Highest", Stored::Value, Dword(INT32_MAX), 5, 0, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedStoreTest, TheWriterCreatesTheKeyAndStoresThePosition) {
  headless::MemoryRegistry registry;
  StoreSpeed(registry, 4);
  EXPECT_EQ(registry.ReadValue("Software\\Velthorn", "Speed"), Dword(4));
  // The second write replaces the 4, and position 0 reads back as level 1.
  StoreSpeed(registry, 0);
  EXPECT_EQ(ReadStartingSpeedLevel(registry), 1);
}

TEST(SpeedStoreTest, TheWriterIsSilentWhenTheKeyCannotBeOpened) {
  headless::MemoryRegistry registry;
  // Set before the first write, so the key cannot come into being; the last check confirms that
  // nothing was left behind.
  registry.FailWrites = true;
  EXPECT_NO_THROW(StoreSpeed(registry, 4));
  EXPECT_FALSE(registry.KeyExists("Software\\Velthorn"));
}

TEST(SpeedOverride, AnswersTheSpeedAndPassesTheRest) {
  headless::MemoryRegistry registry;
  registry.CreateKey("Software\\Velthorn");
  registry.WriteValue("Software\\Velthorn", "Speed", RegValue{RegDword, {1, 0, 0, 0}});
  registry.CreateKey("Control Panel\\desktop");
  registry.WriteValue("Control Panel\\desktop", "ScreenSaveUsePassword", RegValue{RegDword, {0, 0, 0, 0}});

  // The override's 5 differs from the stored 1, so each answer shows which of the two it came
  // from.
  SpeedOverride overridden(registry, 5);
  // Key and value names match without regard to case.
  EXPECT_EQ(overridden.ReadValue("software\\VELTHORN", "speed"), (RegValue{RegDword, {5, 0, 0, 0}}));
  EXPECT_EQ(overridden.ReadValue("Control Panel\\desktop", "ScreenSaveUsePassword"),
            (RegValue{RegDword, {0, 0, 0, 0}}));
  EXPECT_EQ(overridden.ReadValue("Software\\Velthorn", "Other"), std::nullopt);
  // The stored value itself is left as it was.
  EXPECT_EQ(registry.ReadValue("Software\\Velthorn", "Speed"), (RegValue{RegDword, {1, 0, 0, 0}}));
}

TEST(SpeedStoreTest, OverTheRegistryFile) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n";
  struct FileCase {
    std::string text;
    int32_t speedLevel;
  };
  // The dword fffffff9 is -7, clamped to 0 and so level 1; 9 is clamped to 5 and so level 6.
  // Reading garbage raises no error and gives the default level 4.
  for (const FileCase& c :
       {FileCase{header + "\"Speed\"=\"3\"\r\n", 4}, FileCase{header + "\"Speed\"=dword:fffffff9\r\n", 1},
        FileCase{header + "\"Speed\"=dword:00000009\r\n", 6},
        // Speed 5 exported by Wine's registry editor, and speed 2 in an 8-bit file.
        FileCase{RegistryFixture("wine-export.reg"), 6}, FileCase{RegistryFixture("regedit4.reg"), 3},
        FileCase{"garbage", 4}}) {
    SCOPED_TRACE(c.text);
    WriteFile(path, c.text);
    RegistryFile file(path);
    EXPECT_EQ(ReadStartingSpeedLevel(file), c.speedLevel);
  }
  // A file that cannot be parsed makes the write itself fail, loudly.
  RegistryFile file(path);
  // This relies on the loop's last case having left "garbage" in the file, so a new case must go
  // before that one. The try block is there to check the message as well as the type of the
  // exception.
  try {
    StoreSpeed(file, 2);
    ADD_FAILURE() << "the write should have failed";
  } catch (const ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'Speed'");
  }
  EXPECT_EQ(ReadFile(path), "garbage");
}

// The dialog's write into a file the registry editor exported keeps it the
// editor's: UTF-16 with its byte-order mark and CRLF, every other value as it was.
TEST(SpeedStoreTest, TheEditorsExportTakesTheDialogsWrite) {
  TempFolder folder;
  const std::string path = folder.Path("registry.reg");
  const std::string exported = RegistryFixture("wine-export.reg");
  // Stops here because with an empty fixture the find below would return npos and replace would
  // throw.
  ASSERT_FALSE(exported.empty()) << "fixture missing";
  WriteFile(path, exported);
  RegistryFile file(path);
  EXPECT_EQ(ReadDialogSpeedPosition(file), 5);
  StoreSpeed(file, 1);
  EXPECT_EQ(ReadDialogSpeedPosition(file), 1);
  // Widens ASCII to little-endian UTF-16 by putting a zero byte after each character. The braces
  // append both bytes, where a string literal would end at the zero.
  auto wide = [](std::string_view ascii) {
    std::string bytes;
    for (char c : ascii) bytes += {c, '\0'};
    return bytes;
  };
  std::string expected = exported;
  // Both texts have 14 characters, 28 bytes once widened, so no other byte moves. The first match
  // is the one replaced.
  expected.replace(expected.find(wide("dword:00000005")), wide("dword:00000005").size(), wide("dword:00000001"));
  EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace

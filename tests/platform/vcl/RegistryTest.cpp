// The registry object over the seam.
#include <gtest/gtest.h>

#include <string>

#include "RegistryMessage.h"
#include "RegistrySample.h"
#include "platform/headless/Backend.h"
#include "platform/vcl/Registry.h"

namespace {

// ---- TRegistry --------------------------------------------------------------

TEST(TRegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  // The store outlives the registry objects, so the second one reads back what the first wrote.
  headless::MemoryRegistry memory;
  {
    TRegistry reg(memory);
    EXPECT_FALSE(reg.OpenKey("Software\\Velthorn", false));
    EXPECT_FALSE(memory.KeyExists("Software\\Velthorn"));
    EXPECT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    reg.WriteInteger("Speed", -7);
  }
  EXPECT_TRUE(memory.KeyExists("Software\\Velthorn"));
  // The sign survives the unsigned storage: -7 is kept as 4294967289 and read back as -7.
  EXPECT_EQ(memory.ReadValue("Software\\Velthorn", "Speed"), DwordValue(uint32_t(-7)));
  TRegistry reg(memory);
  // Key and value names are found whatever their case, here without permission to create.
  EXPECT_TRUE(reg.OpenKey("software\\VELTHORN", false));
  EXPECT_EQ(reg.ReadInteger("speed"), -7);
  // A key that cannot be created is reported by the return value, not by an exception.
  memory.FailWrites = true;
  EXPECT_FALSE(reg.OpenKey("Software\\Other", true));
}

TEST(TRegistryTest, RaisesTheLibraryMessages) {
  headless::MemoryRegistry memory;
  memory.CreateKey("Software\\Velthorn");
  memory.WriteValue("Software\\Velthorn", "Text", Utf16(u"3"));
  // The type is right but there are two bytes instead of four, so the error concerns the data and
  // not the type.
  memory.WriteValue("Software\\Velthorn", "Short", RegValue{RegDword, {1, 0}});
  TRegistry reg(memory);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Speed"); }), "Failed to get data for 'Speed'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Text"); }), "Invalid data type for 'Text'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Short"); }), "Failed to get data for 'Short'");
  // Set only after the key is open, so that the write itself is what fails.
  memory.FailWrites = true;
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("Speed", 4); }), "Failed to set data for 'Speed'");
}

TEST(TRegistryTest, AClosedKeyNoLongerServesItsValues) {
  headless::MemoryRegistry memory;
  memory.CreateKey("Software\\Velthorn");
  memory.WriteValue("Software\\Velthorn", "Speed", DwordValue(2));
  TRegistry reg(memory);
  ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  EXPECT_EQ(reg.ReadInteger("Speed"), 2);
  reg.CloseKey();
  // The value is still in the store, yet the message is the same as for a missing one.
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Speed"); }), "Failed to get data for 'Speed'");
}

// Counts the operations the registry object marks on its backend.
class CountingRegistry : public headless::MemoryRegistry {
 public:
  // The balance returns to 0 when begins and ends match, while the running total only grows and so
  // reveals a reopening that leaves the balance at 1.
  void BeginOperation() override {
    ++open;
    ++begun;
  }
  void EndOperation() override { --open; }
  int open = 0;
  int begun = 0;
};

TEST(TRegistryTest, AnOpenKeyIsOneOperationUntilItIsClosed) {
  CountingRegistry memory;
  memory.CreateKey("Software\\Velthorn");
  {
    TRegistry reg(memory);
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    EXPECT_EQ(memory.open, 0) << "a key that did not open holds nothing";
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
    EXPECT_EQ(memory.open, 1);
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", true));
    EXPECT_EQ(memory.open, 1) << "opening again ends the first";
    reg.CloseKey();
    // Closing twice must not end an operation twice, or the balance would drop to -1.
    reg.CloseKey();
    EXPECT_EQ(memory.open, 0);
    ASSERT_TRUE(reg.OpenKey("Software\\Velthorn", false));
  }
  EXPECT_EQ(memory.open, 0) << "the destructor closes the key";
  // One for each OpenKey call, including the failed one, which begins an operation and ends it
  // again before returning.
  EXPECT_EQ(memory.begun, 4);
}

}  // namespace

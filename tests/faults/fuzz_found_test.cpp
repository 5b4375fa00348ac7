// Inputs the fuzzers found that broke a parser or a writer, kept as cases.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/RegistryFile.h"

namespace {

constexpr uint32_t StringType = 1;  // the registry's number for a string

// UTF-16LE with its terminating zero, as the registry stores a string.
RegValue StringValue(const std::u16string& text) {
  RegValue value{StringType, {}};
  for (char16_t unit : text + u'\0') {
    value.Data.push_back(uint8_t(unit));
    value.Data.push_back(uint8_t(unit >> 8));
  }
  return value;
}

// A line break in a quoted string ended the line, and the whole file then
// read as somebody else's: never read or written again.
TEST(FuzzFoundTest, AStringWithLineBreaksWritesAFileThatStillParses) {
  for (const std::u16string& text : {std::u16string(u"\n\u0080\u5f25"), std::u16string(u"two\r\nlines"),
                                     std::u16string(u"ends in\r")}) {
    regfile::Document document = regfile::NewDocument();
    regfile::SetValue(document, "Software\\Velthorn", "Note", StringValue(text));
    regfile::SetValue(document, "Software\\Velthorn", "Speed", RegValue{4, {2, 0, 0, 0}});
    const std::optional<regfile::Document> again = regfile::Parse(regfile::Render(document));
    ASSERT_TRUE(again) << regfile::Render(document);
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Note"), StringValue(text));
    EXPECT_EQ(regfile::FindValue(*again, "Software\\Velthorn", "Speed"), (RegValue{4, {2, 0, 0, 0}}));
  }
  // Text without a line break still goes in quotes, as the editor writes it.
  EXPECT_EQ(regfile::FormatValue("Note", StringValue(u"one line"), "\r\n"), "\"Note\"=\"one line\"");
}

}  // namespace

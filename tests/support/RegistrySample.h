// Registry samples for the tests of the registry, its file and its format: a
// file as the registry editor writes it, and values as the registry holds them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/RegistryBackend.h"

// A string value (REG_SZ) as the registry holds it: UTF-16LE with its terminator.
inline RegValue Utf16(const std::u16string& text) {
  RegValue value{RegSz, {}};
  for (char16_t c : text + u'\0') {
    value.Data.push_back(uint8_t(c));
    value.Data.push_back(uint8_t(c >> 8));
  }
  return value;
}

// The registry editor's format in this program's own encoding, UTF-8 (here
// with a BOM), with CRLF, comments and foreign keys.
inline const std::string EditorFile =
    "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; exported by hand\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Velthorn]\r\n"
    "\"Speed\"=dword:00000001\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
    "\"ScreenSaveUsePassword\"=dword:00000001\r\n"
    "\"Wallpaper\"=\"C:\\\\WINDOWS\\\\\\\"sky\\\".bmp\"\r\n"
    "@=\"default\"\r\n"
    "\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\r\n"
    "  00,25,00,00,00\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "    ff\r\n"
    "\"Names\"=hex(7):61,00,00,00,00,00\r\n"
    "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Velthorn]\r\n"
    "\"Other\"=dword:ffffffff\r\n"
    "\"Speed\"=\"3\"\r\n"
    "\"Korean\"=\"느림\"\r\n"
    "\r\n";

// A file of tests/data/registry, byte for byte: wine-export.reg as Wine's
// "regedit /E" wrote it (UTF-16LE with a BOM, CRLF), regedit4.reg an 8-bit
// REGEDIT4 file in Windows-1252.
inline std::string RegistryFixture(const std::string& name) {
  const char* data = std::getenv("KORVANE_TEST_DATA");
  std::ifstream in(std::string(data ? data : "tests/data") + "/registry/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

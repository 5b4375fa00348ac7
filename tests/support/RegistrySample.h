// A registry file as the registry editor writes it, for the tests of its format and of the file.
#pragma once

#include <string>

// What the registry editor writes, with a BOM, CRLF, comments and foreign keys.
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

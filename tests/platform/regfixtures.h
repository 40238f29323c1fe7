// Registry export files as regedit writes them, for the registry tests.
#pragma once

#include <string>

// A REGEDIT4 export: code page 1252, CR LF line ends.
inline const std::string Regedit4Export =
    "REGEDIT4\r\n"
    "\r\n"
    "; settings of the current user\r\n"
    "[HKEY_CURRENT_USER\\Software\\Zentik]\r\n"
    "\"FontSize\"=dword:0000000c\r\n"
    "\"Name\"=\"M\xFCller \\\"gro\xDF\\\" c:\\\\temp\\\\\"\r\n"
    "@=\"Standard\"\r\n"
    "\"Blob\"=hex:01,02,ff,\\\r\n"
    "  00,7f\r\n"
    "\"Path\"=hex(2):25,54,45,4d,50,25,00\r\n"
    "\"List\"=hex(7):61,00,62,63,00,00\r\n"
    "\"Nothing\"=hex(0):\r\n"
    "\"Removed\"=-\r\n"
    "\r\n"
    "[-HKEY_CURRENT_USER\\Software\\Zentik\\Gone]\r\n"
    "\"X\"=\"never\"\r\n"
    "\r\n"
    "[HKEY_CLASSES_ROOT\\.pdf]\r\n"
    "@=\"AcroExch.Document\"\r\n";

// The text of a version 5 export (as UTF-8 here); the tests store it in each encoding
// regedit may use. The hex(2) and hex(7) data are UTF-16LE, as regedit writes them.
inline const std::string Version5Text =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zentik]\r\n"
    "\"Gru\xC3\x9F\"=\"Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x82\xAC\"\r\n"
    "\"Exp\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,fc,00,ac,20,00,00,00,00\r\n"
    "\"Wide\"=\"\xE4\xB8\xAD\"\r\n"
    "\"Size\"=dword:00000010\r\n";

// The UTF-16LE bytes of UTF-8 text (characters of the basic plane only).
inline std::string utf16le(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    unsigned code = lead;
    int extra = lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra > 0) code = lead & (extra == 2 ? 0x0F : 0x1F);
    for (++i; extra > 0; --extra, ++i) code = code << 6 | (utf8[i] & 0x3F);
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
}

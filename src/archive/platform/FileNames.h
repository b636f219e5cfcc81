#pragma once

// Which names make an ordinary file directly inside a folder: the rule every
// platform keeps (IsPlainFileName), and the names Windows will not keep as
// they are. A name's bytes reach Windows
// as UTF-16, each byte as the character with the same code (Latin-1), and
// some of those names do not make an ordinary file there: "CON" or "aux.txt"
// open a device, "A." and "A " are stored as "A", "<" or "?" are refused, and
// "README.TXT" and "readme.txt" are one file in a case-insensitive folder.
//
// Nothing uses these rules on Linux, where all of these are ordinary names.
// A Windows build refuses an entry name (and each part of a directory name
// that becomes folders) that IsSafeWindowsName rejects, exactly as an unsafe
// name is refused everywhere, and reports two names of one folder with the
// same WindowsCaseKey as a collision.

#include <string>

namespace brindle {

// True when fileName names a file directly inside a folder: not empty, not
// "." or "..", and free of '\\', '/', ':' and zero bytes.
bool IsPlainFileName(const std::string& fileName);

// The names this system writes as files: IsPlainFileName, and on Windows
// also IsSafeWindowsName (no device names, no trailing dot or space, none of
// the characters Windows refuses). This and the two functions at the end
// are each system's own (posix/PathRules.cpp, windows/PathRules.cpp).
bool IsSafeFileName(const std::string& fileName);

// Which names IsSafeFileName refuses, in words for a failure's text, in
// brackets.
const char* UnsafeNameReason();

// Why IsSafeFileName refuses fileName, in words for a failure's text: not
// a plain file name; a name Windows reserves for a device (CON, "nul.txt");
// or another name Windows does not take (UnsafeNameReason).
std::string RefusedFileNameReason(const std::string& fileName);

// True when name is safe as a file or folder name on Windows: it passes
// IsSafeFileName (not empty, ".", "..", no '\\', '/', ':' or zero byte) and
// - is no reserved device name (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, COM
//   and LPT with a superscript 1, 2 or 3, CONIN$, CONOUT$) in any case, alone
//   or before an extension ("nul.tar.gz"), also with spaces before the dot;
// - does not end in a dot or a space;
// - holds none of < > " | ? * and no byte from 1 to 31.
bool IsSafeWindowsName(const std::string& name);

// The name as a case-insensitive Windows folder compares it: the name with
// A-Z and the Latin-1 capitals 0xC0-0xDE (but not 0xD7, the multiplication
// sign) mapped onto their small letters. Two names have the same key exactly
// when Windows takes them for one file.
std::string WindowsCaseKey(const std::string& name);

// True when name is one of the reserved device names (CON, PRN, AUX, NUL,
// COM and LPT with a digit, CONIN$, CONOUT$) in any case, with or without an
// extension: on Windows such a name opens the device in every folder.
bool IsReservedDeviceName(const std::string& name);

// The name under which a file that the user names as name is stored in its
// folder: on Windows without the dots and spaces at its end, which Windows
// takes off there ("NEW.DAT " is NEW.DAT); elsewhere name itself.
std::string NameAsStored(const std::string& name);

// True when name, the last part of a path the user gave, opens a device
// rather than a file: on Windows a reserved device name, also with an
// extension or a ':' after it ("NUL", "con.txt", "COM1:"); never elsewhere.
bool NamesDeviceHere(const std::string& name);

}  // namespace brindle

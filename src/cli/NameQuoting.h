#pragma once

// Names in text output.
//
// Archive names are bytes, and a few of those bytes would do harm written
// as they are: a tab or a line break splits one entry over two fields or two
// lines, and an escape byte lets a name set the terminal's title or clear
// its screen. So a name that holds any control byte (0x00 to 0x1F, 0x7F, and
// on a terminal also 0x80 to 0x9F, which are control characters when the
// bytes are read as Latin-1) is written in the ANSI-C quoting of bash and
// GNU ls: $'...', with \\ for a backslash, \' for a quote, \t, \n and \r,
// and \xHH for every other control byte. A name that begins with $' is
// quoted too, so that every quoted form is told apart from a plain name and
// the bytes can always be recovered. Every other name is written as it is.
//
// Written to a pipe or a file, the bytes of a name stay what they are. On a
// terminal, every byte is shown as the character with its code (Latin-1),
// as the windowed program shows names. A Windows console window is given
// the bytes, quoted as for a terminal, and shows them as Latin-1 itself
// (TextOutput.h).

#include <string>
#include <vector>

namespace brindle::cli {

enum class NameTarget { Bytes, Terminal, Console };

std::string QuoteName(const std::string& name, NameTarget target);

// Console when descriptor is a console window that TextOutput.h writes to
// in UTF-16, Terminal when it is another terminal, Bytes otherwise.
NameTarget NameTargetOf(int descriptor);

// The bytes of a name written by QuoteName for NameTarget::Bytes.
std::string UnquoteName(const std::string& text);

// A message that may carry what the user typed (a path, a name), as it is
// written out. On Windows the arguments come as UTF-16, and a character
// above U+00FF in one is carried as a zero byte and its two bytes
// (WideNames.h): where an argument, or a part of one between '/' or '\\',
// stands in the text, it is written with such characters in UTF-8, so that
// it reads as typed instead of ending at a zero byte. Everything else (an
// entry's name holding a zero byte too) stays as it is, as does every text
// elsewhere.
std::string WithTypedPaths(const std::string& text);
// The same for text written to target: a console window is given the
// characters as they are held, and shows each as typed.
std::string WithTypedPaths(const std::string& text, NameTarget target);

// Notes the arguments of this run for WithTypedPaths.
void NoteTypedArguments(const std::vector<std::string>& arguments);

}  // namespace brindle::cli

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
// as the windowed program shows names.

#include <string>

namespace brindle::cli {

enum class NameTarget { Bytes, Terminal };

std::string QuoteName(const std::string& name, NameTarget target);

// Terminal when descriptor is a terminal, Bytes otherwise.
NameTarget NameTargetOf(int descriptor);

// The bytes of a name written by QuoteName for NameTarget::Bytes.
std::string UnquoteName(const std::string& text);

}  // namespace brindle::cli

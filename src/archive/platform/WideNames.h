#pragma once

// Names and paths as Windows takes them: UTF-16.

#include <string>

namespace brindle {

// Names and paths reach Windows as UTF-16. Each byte becomes the character
// with the same code (Latin-1), the way the windows show names, so that two
// different names never become one and the way back gives the same bytes.
// A character above U+00FF (from a path typed by the user) comes back as a
// zero byte and its two bytes, high first: no entry name holds a zero byte,
// so such a character names no entry, while a path holding it still opens.
std::u16string WideFromBytes(const std::string& bytes);
std::string BytesFromWide(const std::u16string& wide);

// bytes as a message shows them: each character above U+00FF (a zero byte
// and its two bytes, from a path the user typed) in UTF-8, a pair of
// surrogates as the one character they make; every other byte as it is.
std::string TypedCharactersInUtf8(const std::string& bytes);

// The character above U+00FF that the zero byte at bytes[i] begins (with
// the two bytes after it), or 0 where bytes[i] begins none.
char32_t TypedCharacterAt(const std::string& bytes, std::size_t i);

}  // namespace brindle

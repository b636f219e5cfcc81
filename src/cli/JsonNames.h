#pragma once

// Names in JSON. Archive names are bytes in no particular character set,
// and JSON strings are Unicode. A name that is valid UTF-8 is written as it
// is. Any other name is written as its Latin-1 reading (each byte becomes
// the character with that code, U+0000 to U+00FF, which is how the windowed
// program shows it), and a second member, <key>_bytes, carries its bytes in
// hexadecimal. A reader who finds <key>_bytes takes the bytes from there;
// no byte is ever lost or replaced.

#include <string>

#include <nlohmann/json.hpp>

namespace brindle::cli {

using Json = nlohmann::ordered_json;

bool IsValidUtf8(const std::string& bytes);
std::string Latin1ToUtf8(const std::string& bytes);
std::string HexBytes(const std::string& bytes);  // lower-case, two digits a byte

// Sets object[key] to name, and object[key + "_bytes"] when name is not
// valid UTF-8.
void PutName(Json& object, const std::string& key, const std::string& name);

}  // namespace brindle::cli

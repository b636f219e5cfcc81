#pragma once

// What the safe output layer does the same way on every system; the system
// calls themselves live in posix/HeldFolder.cpp and windows/HeldFolder.cpp.

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/Failures.h"

namespace brindle::internal {

// A name for a temporary file that no archive entry is likely to carry and
// that a second writer in the same folder (another run, another thread)
// does not pick at the same time. processId is this process's id.
std::string TemporaryFileName(unsigned long processId);

// How many temporary names a new file tries before it gives up: each name
// that is taken already (by another writer) is passed over for the next.
inline constexpr int kTemporaryNameAttempts = 100;

// The path of name inside the folder at folder: '/' between the two unless
// folder ends with one already.
std::string ChildPath(const std::string& folder, const std::string& name);

// Offers all count bytes to write(from, length, done), where done counts the
// bytes taken so far; write returns how many it took, and fails by throwing.
// A write may take fewer bytes than offered (a medium close to full): the
// rest is offered again, and a medium that takes nothing at all is full.
template <typename WriteCall>
void WriteWhole(const std::uint8_t* bytes, std::size_t count, WriteCall write) {
  std::size_t done = 0;
  while (done < count) {
    std::size_t written = write(bytes + done, count - done, done);
    if (written == 0) throw IoFailure::DiskFull();
    done += written;
  }
}

}  // namespace brindle::internal

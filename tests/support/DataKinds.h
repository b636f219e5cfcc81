#pragma once

// The kinds of data a modder packs into an archive, each made by a generator
// of its own, so that the encoder's levels are measured and tested on all of
// them rather than on the one or two they were first tuned on. Every
// generator is deterministic for its size and seed; only machine code depends
// on the build, being the program's own code, read from its file when asked.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "support/ArchiveWriter.h"

namespace brindle::testing {

enum class DataKind {
  Prose,        // English sentences and paragraphs
  Source,       // C-like source code with comments and indentation
  Table,        // CSV rows: ids, names, dates, amounts, categories
  TileMap,      // rows of small tile numbers, regions and repeated rows
  Image,        // 8-bit palette picture: flat shapes, dithered gradients
  Sound16,      // 16-bit little-endian PCM: tones plus noise
  Sound8,       // 8-bit unsigned PCM: tones plus noise, quiet passages
  MachineCode,  // x86-64 code of this program's own file
  Records,      // short records, each a binary header and a small payload
  Random,       // uniformly random bytes
  MadeUpProse,  // ProseLike: made-up words, as the encoder was first tuned on
  GameBinary,   // BinaryLike: the other data the encoder was first tuned on
  // Added to check the levels on data they were not tuned on:
  GameTables,  // tables of fixed-size records, each table of its own shape
  DosProgram,  // a made-up 16-bit DOS program: relocations, code, data
  Packed,      // data packed by another program: high entropy, little left
  Script,      // compiled script: opcodes, dialogue lines, jump tables
  Mesh,        // 3D models: float vertices and 16-bit triangle indices
  Sprites,     // run-length coded sprites, shaded within a palette ramp
};

// Every kind: the benchmarks and the tests measure the levels on all of them.
inline constexpr DataKind kAllDataKinds[] = {
    DataKind::Prose,      DataKind::Source,     DataKind::Table,       DataKind::TileMap,
    DataKind::Image,      DataKind::Sound16,    DataKind::Sound8,      DataKind::MachineCode,
    DataKind::Records,    DataKind::Random,     DataKind::MadeUpProse, DataKind::GameBinary,
    DataKind::GameTables, DataKind::DosProgram, DataKind::Packed,      DataKind::Script,
    DataKind::Mesh,       DataKind::Sprites,
};

// The kinds held out from tuning: they check that a level keeps its promise
// on data its figures were not chosen on. A figure is never tuned on them;
// once one has been, it is no longer held out, and a new kind takes its place.
// (Fast's last figures were chosen with game tables, DOS programs, packed
// data, scripts and meshes in view; Default's and Best's were not.)
inline constexpr DataKind kHeldOutDataKinds[] = {
    DataKind::Sprites,
};

// A short name without spaces, for benchmark names, folders and test names.
std::string_view DataKindName(DataKind kind);

// size bytes of the kind.
Bytes GenerateData(DataKind kind, std::size_t size, std::uint32_t seed);

// The generators one by one.
Bytes EnglishProse(std::size_t size, std::uint32_t seed);
Bytes SourceCode(std::size_t size, std::uint32_t seed);
Bytes CsvTable(std::size_t size, std::uint32_t seed);
Bytes TileMap(std::size_t size, std::uint32_t seed);
Bytes PaletteImage(std::size_t size, std::uint32_t seed);
Bytes Pcm16Sound(std::size_t size, std::uint32_t seed);
Bytes Pcm8Sound(std::size_t size, std::uint32_t seed);
Bytes ShortRecords(std::size_t size, std::uint32_t seed);
Bytes GameTables(std::size_t size, std::uint32_t seed);
Bytes DosProgram(std::size_t size, std::uint32_t seed);
Bytes PackedData(std::size_t size, std::uint32_t seed);
Bytes ScriptFile(std::size_t size, std::uint32_t seed);
Bytes MeshData(std::size_t size, std::uint32_t seed);
Bytes SpriteFrames(std::size_t size, std::uint32_t seed);

// size bytes of the code section of the running program's own file (ELF's
// or PE's .text), from an offset the seed picks, wrapping around; the whole
// file when no code section is found, and random bytes when the file cannot
// be read.
Bytes OwnMachineCode(std::size_t size, std::uint32_t seed);

// The code section of an ELF or PE image (empty when neither is found).
std::span<const std::uint8_t> CodeSection(std::span<const std::uint8_t> image);

}  // namespace brindle::testing

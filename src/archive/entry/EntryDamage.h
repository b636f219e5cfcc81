#pragma once

// What can be wrong with an entry's data, as a value: the kind of damage and
// the bytes the data yielded up to where it ended or failed; and the one
// place where damage is put into words.

#include <cstdint>
#include <string>

namespace brindle {

enum class EntryDamage {
  None,
  OffsetOutside,    // a negative Offset: the data lies before the archive
  CutShort,         // the data, or a chunk header, runs past the end of the archive
  CorruptChunk,     // a compressed chunk decodes to more than a chunk can hold
  ShorterThanSize,  // fewer bytes than Size, with nothing cut short
  LongerThanSize,   // more bytes than Size: the chunks run on past it
};

struct EntryVerdict {
  EntryDamage damage = EntryDamage::None;
  // Bytes the entry yielded, up to the point where it ended or failed.
  std::int64_t produced = 0;
  // The entry's Offset, which OffsetOutside names.
  std::int32_t offset = 0;

  bool Sound() const { return damage == EntryDamage::None; }
};

// The verdict on an entry that yielded produced bytes for its Size, where
// endMet tells whether its data ran into the end of the archive.
EntryVerdict OutputVerdict(bool endMet, std::int64_t produced, std::int32_t size);

// Who the words are for: a check of the entry (verify, extract's warning),
// or a reader of a mounted archive, to whom a damaged entry still reads as
// its Size says, and who is told what the read shows instead.
enum class DamageWording { Check, Reading };

// A line of text for the user about an entry of the given Size.
std::string DamageText(const EntryVerdict& verdict, std::int32_t size,
                       DamageWording wording = DamageWording::Check);

}  // namespace brindle

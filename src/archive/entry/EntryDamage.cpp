/*
 * Judges how an entry's decoded output compares with its Size and puts the result into words.
 * OutputVerdict turns a byte count and the fact of having met the archive's end into an
 * EntryVerdict; DamageText takes such a verdict, from there or from the chunk index, and picks the
 * wording for a check or for a reader. Nothing is kept between calls, so the caller must pass the
 * same Size to both for the text to match the verdict.
 */
#include "archive/entry/EntryDamage.h"

namespace brindle {
namespace {

std::string CheckText(const EntryVerdict& verdict, std::int32_t size) {
  const std::string produced = std::to_string(verdict.produced);
  const std::string sized = " (Size " + std::to_string(size) + ")";
  switch (verdict.damage) {
    case EntryDamage::None:
      return "sound, " + produced + " bytes";
    case EntryDamage::OffsetOutside:
      return "its Offset lies before the start of the archive";
    case EntryDamage::CutShort:
      return "data cut short by the end of the archive after " + produced + " bytes" + sized;
    // The bytes named are those of the chunks before the corrupt one, which itself adds nothing to
    // produced.
    case EntryDamage::CorruptChunk:
      return "corrupt compressed chunk after " + produced + " bytes" + sized;
    case EntryDamage::ShorterThanSize:
      return "output of " + produced + " bytes is shorter than its Size of " + std::to_string(size);
    case EntryDamage::LongerThanSize:
      return "output of " + produced + " bytes is longer than its Size of " + std::to_string(size);
  }
  return "unknown damage";
}

// Unlike CheckText, each damage line here also says what the read shows instead: zeros for bytes
// that are missing, or a stop at Size when the chunks hold more.
std::string ReadingText(const EntryVerdict& verdict, std::int32_t size) {
  const std::string produced = std::to_string(verdict.produced);
  const std::string sized = std::to_string(size);
  switch (verdict.damage) {
    case EntryDamage::None:
      return "sound, " + produced + " bytes";
    case EntryDamage::OffsetOutside:
      return "its Offset " + std::to_string(verdict.offset) +
             " lies outside the archive; it reads as zeros";
    case EntryDamage::CutShort:
      return "its data ends after " + produced + " of its " + sized +
             " bytes (cut short by the end of the archive); the rest reads as zeros";
    case EntryDamage::CorruptChunk:
      return "a compressed chunk behind its first " + produced + " of " + sized +
             " bytes is corrupt; the rest reads as zeros";
    case EntryDamage::ShorterThanSize:
      return "its data yields " + produced + " of its " + sized + " bytes; the rest reads as zeros";
    case EntryDamage::LongerThanSize:
      return "its chunks yield " + produced + " bytes, more than its " + sized +
             "; reads stop at " + sized;
  }
  return "unknown damage";
}

// With a Size of 100, 96 bytes are too short and 130 too long; only exactly 100 is sound.
EntryDamage LengthDamage(std::int64_t produced, std::int32_t size) {
  if (produced < size) return EntryDamage::ShorterThanSize;
  if (produced > size) return EntryDamage::LongerThanSize;
  return EntryDamage::None;
}

}  // namespace

// Meeting the end outranks the length: 4096 bytes for a Size of 4000 are CutShort when endMet is
// set, LongerThanSize otherwise.
EntryVerdict OutputVerdict(bool endMet, std::int64_t produced, std::int32_t size) {
  EntryVerdict verdict;
  verdict.produced = produced;
  // A chunk cut short can still bring the output up to Size; it is damage
  // all the same, since the data the headers promise is not there.
  verdict.damage = endMet ? EntryDamage::CutShort : LengthDamage(produced, size);
  return verdict;
}

std::string DamageText(const EntryVerdict& verdict, std::int32_t size, DamageWording wording) {
  return wording == DamageWording::Check ? CheckText(verdict, size) : ReadingText(verdict, size);
}

}  // namespace brindle

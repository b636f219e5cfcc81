// The helper of run-mount-bench.sh, which times brindle-cli mount:
//
//   mount-bench make OUTPUT             writes an archive of one directory
//                                       "bench" with one entry BIG.TXT: 64 MiB
//                                       of text-like data in LZSS chunks that
//                                       each decode to 16 KiB
//   mount-bench reads FILE COUNT SEED   COUNT reads of 4 KiB at random
//                                       positions of FILE; prints reads/s
//                                       (MOUNT_BENCH_RANDOM=1: after
//                                       posix_fadvise(POSIX_FADV_RANDOM))
//   mount-bench index ARCHIVE           the time the first open of BIG.TXT
//                                       takes to build its chunk index
//   mount-bench from-start ARCHIVE COUNT SEED
//                                       the same reads done the way a reader
//                                       without a chunk index must: decoding
//                                       BIG.TXT from its start up to the end
//                                       of each read; prints reads/s
//
// The random positions depend only on SEED and the file's size, so the
// three measurements read the same places.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/entry/EntryExtraction.h"
#include "archive/entry/EntryReader.h"
#include "archive/format/ArchiveFormat.h"
#include "archive/format/ArchiveStream.h"
#include "support/ArchiveWriter.h"
#include "support/LzssEncoder.h"
#include "support/SampleData.h"

namespace {

using brindle::testing::Bytes;

constexpr std::size_t kEntryBytes = 64 * 1024 * 1024;
constexpr std::size_t kChunkDecoded = 16 * 1024;
constexpr std::size_t kReadBytes = 4096;

std::vector<std::int64_t> Positions(std::int64_t size, long count, unsigned seed) {
  std::mt19937_64 random(seed);
  std::vector<std::int64_t> positions;
  for (long i = 0; i < count; ++i) {
    positions.push_back(static_cast<std::int64_t>(random() % (size - kReadBytes + 1)));
  }
  return positions;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Make(const std::string& output) {
  Bytes text = brindle::testing::ProseLike(kEntryBytes, 64);
  brindle::testing::LzssEncodeOptions options;
  options.searchDepth = 16;
  Bytes framed;
  for (std::size_t at = 0; at < text.size(); at += kChunkDecoded) {
    Bytes piece(text.begin() + static_cast<std::ptrdiff_t>(at),
                text.begin() + static_cast<std::ptrdiff_t>(at + kChunkDecoded));
    brindle::testing::PutBytes(
        framed, brindle::testing::LzssChunk(brindle::testing::LzssEncode(piece, options)));
  }
  brindle::testing::ArchiveWriter writer;
  writer.Add({"bench",
              {brindle::testing::TestEntry::Chunked("BIG.TXT", framed,
                                                    static_cast<std::int32_t>(text.size()))}});
  brindle::testing::WriteFile(output, writer.Build());
  std::printf("%s: one entry of %zu bytes in %zu bytes of LZSS chunks\n", output.c_str(),
              text.size(), framed.size());
  return 0;
}

int Reads(const std::string& path, long count, unsigned seed) {
  int file = ::open(path.c_str(), O_RDONLY);
  if (file < 0) {
    std::perror(path.c_str());
    return 1;
  }
  std::int64_t size = ::lseek(file, 0, SEEK_END);
  const char* random = std::getenv("MOUNT_BENCH_RANDOM");
  if (random && std::strcmp(random, "1") == 0) ::posix_fadvise(file, 0, 0, POSIX_FADV_RANDOM);
  std::vector<std::int64_t> positions = Positions(size, count, seed);
  std::vector<char> buffer(kReadBytes);
  auto start = std::chrono::steady_clock::now();
  for (std::int64_t position : positions) {
    if (::pread(file, buffer.data(), kReadBytes, position) != static_cast<ssize_t>(kReadBytes)) {
      std::perror("pread");
      return 1;
    }
  }
  double seconds = Seconds(start);
  ::close(file);
  std::printf("%.0f reads/s (%ld reads of 4 KiB in %.3f s)\n", count / seconds, count, seconds);
  return 0;
}

// Takes the decoded bytes up to the end of one read, then stops the walk.
struct UpTo : brindle::ByteSink {
  std::int64_t wanted = 0;
  std::int64_t seen = 0;
  struct Enough {};
  void Write(const std::uint8_t*, std::size_t count) override {
    seen += static_cast<std::int64_t>(count);
    if (seen >= wanted) throw Enough{};
  }
};

// The one entry's record, read where make puts it.
brindle::EntryRecord BigEntry(brindle::ArchiveStream& archive) {
  archive.Seek(16 + 1 + 5);  // behind the header and the one directory name
  archive.Skip(16);          // the block's head
  return brindle::ReadEntryRecord(archive);
}

int IndexTime(const std::string& archivePath) {
  brindle::ArchiveStream archive(brindle::FileSource::Open(archivePath));
  brindle::EntryRecord record = BigEntry(archive);
  brindle::TransferBuffer scratch;
  auto start = std::chrono::steady_clock::now();
  brindle::ChunkIndex index =
      brindle::ChunkIndex::Build(archive, record.Offset, record.Size, scratch.data());
  std::printf("chunk index of %zu chunks built in %.3f s\n", index.chunks.size(), Seconds(start));
  return 0;
}

int FromStart(const std::string& archivePath, long count, unsigned seed) {
  brindle::ArchiveStream archive(brindle::FileSource::Open(archivePath));
  brindle::EntryRecord record = BigEntry(archive);
  std::vector<std::int64_t> positions = Positions(record.Size, count, seed);
  brindle::TransferBuffer buffer;
  auto start = std::chrono::steady_clock::now();
  for (std::int64_t position : positions) {
    UpTo sink;
    sink.wanted = position + static_cast<std::int64_t>(kReadBytes);
    archive.Seek(record.Offset);
    try {
      brindle::ExtractChunks(archive, sink, record.Size, buffer);
    } catch (const UpTo::Enough&) {
    }
  }
  double seconds = Seconds(start);
  std::printf("%.1f reads/s (%ld reads of 4 KiB in %.3f s)\n", count / seconds, count, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 3) return Make(argv[2]);
  if (command == "index" && argc == 3) return IndexTime(argv[2]);
  if (command == "reads" && argc == 5)
    return Reads(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
  if (command == "from-start" && argc == 5) {
    return FromStart(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
  }
  std::fprintf(stderr,
               "usage: mount-bench make OUTPUT | reads FILE COUNT SEED | "
               "from-start ARCHIVE COUNT SEED\n");
  return 2;
}

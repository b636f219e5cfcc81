#include "archive/output/DirectoryExtraction.h"

#include "archive/platform/FileNames.h"
#include "archive/platform/PathRules.h"

namespace brindle {
namespace {

// What stands under an output's name is replaced by the entry's file, unless
// it is the archive being read: the rename would put the entry in the
// archive's place. The archive is known once per batch.
class Output {
 public:
  Output(const ArchiveStream& archive, const HeldFolder& folder) : folder_(folder) {
    if (const std::optional<SourceFile> source = archive.File()) archive_ = source->identity;
  }
  const HeldFolder& Folder() const { return folder_; }

  // Puts file in place under name, or refuses when name is the archive.
  void Commit(ReplacingFile& file, const std::string& name) const {
    if (!archive_) {
      file.CommitAs(name);
    } else if (!file.CommitAsSparing(name, *archive_)) {
      throw RefusedNameFailure("Refused to write \"" + name +
                               "\": it is the archive being read, and would be replaced");
    }
  }

 private:
  const HeldFolder& folder_;
  std::optional<FileIdentity> archive_;
};

// The failure of an entry, with what became of its bytes: kept under the
// partial name, or dropped when no partial name can hold them.
Failure WithPartialKept(const Failure& failure, ReplacingFile& file, const Output& output,
                        const std::string& name) {
  const std::optional<std::string> partial = PartialName(output.Folder().Path(), name);
  if (!partial) {
    return Failure(std::string(failure.Text()) + "; the bytes received are dropped: \"" + name +
                       ".partial\" would not be a safe file name here",
                   failure.Kind());
  }
  output.Commit(file, *partial);
  return Failure(
      std::string(failure.Text()) + "; the bytes received are kept as \"" + *partial + "\"",
      failure.Kind());
}

// The batch's rule for an entry's new file: put in place under the entry's
// name unless that is the archive, and with keepPartial, a failed entry's
// bytes kept under the partial name.
class BatchFileRule : public NewFileRule {
 public:
  BatchFileRule(const Output& output, const std::string& name, bool keepPartial)
      : output_(output), name_(name), keepPartial_(keepPartial) {}
  void Whole(ReplacingFile& file) const override { output_.Commit(file, name_); }
  void Failed(ReplacingFile& file, const Failure& failure) const override {
    if (keepPartial_) throw WithPartialKept(failure, file, output_, name_);
  }

 private:
  const Output& output_;
  const std::string& name_;
  bool keepPartial_;
};

void WriteEntry(ArchiveStream& archive, const Output& output, const WalkedEntry& entry,
                const std::string& name, TransferBuffer& buffer, const BatchOptions& options) {
  const EntryRecord& record = entry.record;
  BuildOutputPath(output.Folder().Path(), name);
  if (record.Offset < 0) {
    throw Failure("The entry's data position is negative (Offset " + std::to_string(record.Offset) +
                      "): it lies before the archive's start",
                  FailureKind::Format);
  }
  if (options.report) options.report->Writing(entry);
  archive.ClearEnd();
  archive.Seek(record.Offset);
  const std::int64_t produced =
      ExtractEntry(archive, output.Folder(), name, record.Size, record.Type, buffer,
                   BatchFileRule(output, name, options.keepPartial));
  // Only the two Types with data have a length to keep; any other Type is an
  // empty file by the format's own rule.
  if (record.Type != EntryTypePlain && record.Type != EntryTypeLzss) return;
  const EntryVerdict verdict = OutputVerdict(archive.EndMet(), produced, record.Size);
  if (!verdict.Sound() && options.report) options.report->Damaged(entry, verdict);
}

}  // namespace

std::string BuildOutputPath(const std::string& folder, const std::string& fileName) {
  if (!IsSafeFileName(fileName)) {
    throw RefusedNameFailure("Refused file name \"" + fileName +
                             "\": " + RefusedFileNameReason(fileName));
  }
  // The system's own separator, so that a path in a failure's text reads as
  // the system writes it.
  std::string path = folder;
  if (path.empty() || !IsPathSeparator(path.back())) path += PathSeparator();
  path += fileName;
  if (path.size() > MaxOutputPathLength) {
    throw RefusedNameFailure("Output path too long (" + std::to_string(path.size()) +
                             " bytes, at most " + std::to_string(MaxOutputPathLength) +
                             "): " + path);
  }
  return path;
}

std::optional<std::string> PartialName(const std::string& folder, const std::string& fileName) {
  const std::string partial = fileName + ".partial";
  try {
    BuildOutputPath(folder, partial);
  } catch (const RefusedNameFailure&) {
    return std::nullopt;
  }
  return partial;
}

void RequireFreeSpace(const HeldFolder& folder, std::uint64_t declared) {
  const std::uint64_t free = folder.FreeBytes();
  if (declared > free) {
    throw IoFailure("Not enough free space: the entries declare " + std::to_string(declared) +
                    " bytes, and the output folder has " + std::to_string(free) +
                    " bytes free; nothing was written");
  }
}

void ExtractDirectoryInto(ArchiveState& state, std::int64_t directory, const HeldFolder& folder,
                          ProgressHook& progress, const OutputNamer& namer, TransferBuffer& buffer,
                          const BatchOptions& options) {
  ArchiveStream& archive = state.Archive();
  const Output output(archive, folder);
  state.ForEachEntry(directory, progress, [&](const WalkedEntry& entry) {
    const std::optional<std::string> name = namer(entry);
    if (name) WriteEntry(archive, output, entry, *name, buffer, options);
  });
}

}  // namespace brindle

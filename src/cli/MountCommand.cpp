// mount: serves the archive's tree through FUSE's low-level interface, with
// the tree's node numbers as inode numbers. Everything is read-only (the
// mount itself is "ro", so the kernel refuses writes, creation, removal and
// renaming with EROFS; an open for writing that gets here is refused the
// same way). Requests are served by several threads: the tree does not
// change once built, and the EntryReader locks what it shares.

#define FUSE_USE_VERSION 312

#include "cli/MountCommand.h"

#include <fuse_lowlevel.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <vector>

#include "archive/entry/EntryReader.h"
#include "cli/Commands.h"

namespace brindle::cli {
namespace {

// The kernel may keep names, attributes and data for as long as it likes:
// nothing changes while mounted (a changed archive fails every read).
constexpr double kCacheSeconds = 3600.0;

// One line for the user: on standard error in the foreground, to syslog once
// the mount runs as a daemon (standard error is gone by then).
class MountLog {
 public:
  explicit MountLog(std::string archive) : archive_(std::move(archive)) {}
  void BecomeDaemon() {
    daemon_ = true;
    ::openlog("brindle-cli", LOG_PID, LOG_USER);
  }
  void Line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = archive_ + ": " + text;
    if (daemon_) {
      ::syslog(LOG_WARNING, "%s", line.c_str());
    } else {
      std::cerr << "brindle-cli: " << line << std::endl;
    }
  }

 private:
  std::string archive_;
  bool daemon_ = false;
  std::mutex mutex_;
};

struct Mounted {
  const ArchiveTree& tree;
  const ArchiveFile& file;
  EntryReader& reader;
  MountLog& log;
  uid_t owner;
  gid_t group;
  std::atomic<bool> changeLogged{false};
};

Mounted& Of(fuse_req_t request) {
  return *static_cast<Mounted*>(fuse_req_userdata(request));
}

EntryPlace PlaceOf(const ArchiveTree& tree, ArchiveTree::Node node) {
  return EntryPlace{node, tree.Type(node), tree.Offset(node), tree.Size(node)};
}

struct stat Attributes(const Mounted& mounted, ArchiveTree::Node node) {
  struct stat status {};
  status.st_ino = node;
  status.st_uid = mounted.owner;
  status.st_gid = mounted.group;
  status.st_mtim.tv_sec = mounted.file.ModifiedSeconds();
  status.st_mtim.tv_nsec = mounted.file.ModifiedNanoseconds();
  status.st_atim = status.st_mtim;
  status.st_ctim = status.st_mtim;
  status.st_blksize = 65536;
  if (mounted.tree.IsFolder(node)) {
    status.st_mode = S_IFDIR | 0555;
    status.st_nlink = 2 + mounted.tree.SubfolderCount(node);
  } else {
    status.st_mode = S_IFREG | 0444;
    status.st_nlink = 1;
    status.st_size = ShownEntrySize(mounted.tree.Type(node), mounted.tree.Size(node));
    status.st_blocks = (status.st_size + 511) / 512;
  }
  return status;
}

// A failure of the archive while serving: EIO to the caller, a line in the
// log (a changed archive once, not at every read).
void ReplyFailure(fuse_req_t request, ArchiveTree::Node node, const Failure& failure) {
  Mounted& mounted = Of(request);
  bool changed = dynamic_cast<const ArchiveChangedFailure*>(&failure) != nullptr;
  if (!changed || !mounted.changeLogged.exchange(true)) {
    std::string text = failure.Text();
    if (changed) text += "; every read fails from now on, unmount and mount it again";
    mounted.log.Line(mounted.tree.PathOf(node) + ": " + text);
  }
  fuse_reply_err(request, EIO);
}

bool Known(fuse_req_t request, fuse_ino_t node) {
  if (Of(request).tree.Contains(node)) return true;
  fuse_reply_err(request, ENOENT);
  return false;
}

void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  Mounted& mounted = Of(request);
  if (!Known(request, parent)) return;
  if (!mounted.tree.IsFolder(parent)) {
    fuse_reply_err(request, ENOTDIR);
    return;
  }
  fuse_entry_param entry{};
  entry.attr_timeout = kCacheSeconds;
  entry.entry_timeout = kCacheSeconds;  // with ino 0: the name is known to be absent
  if (auto node = mounted.tree.Lookup(parent, name)) {
    entry.ino = *node;
    entry.attr = Attributes(mounted, *node);
  }
  fuse_reply_entry(request, &entry);
}

void GetAttributes(fuse_req_t request, fuse_ino_t node, fuse_file_info*) {
  if (!Known(request, node)) return;
  struct stat status = Attributes(Of(request), node);
  fuse_reply_attr(request, &status, kCacheSeconds);
}

void SetAttributes(fuse_req_t request, fuse_ino_t, struct stat*, int, fuse_file_info*) {
  fuse_reply_err(request, EROFS);
}

void OpenFolder(fuse_req_t request, fuse_ino_t node, fuse_file_info* info) {
  if (!Known(request, node)) return;
  if (!Of(request).tree.IsFolder(node)) {
    fuse_reply_err(request, ENOTDIR);
    return;
  }
  info->cache_readdir = 1;
  info->keep_cache = 1;
  fuse_reply_open(request, info);
}

void ReadFolder(fuse_req_t request, fuse_ino_t node, size_t size, off_t offset, fuse_file_info*) {
  Mounted& mounted = Of(request);
  if (!Known(request, node)) return;
  const std::vector<ArchiveTree::Node>& children = mounted.tree.Children(node);
  std::vector<char> buffer(size);
  std::size_t used = 0;
  // Positions: 0 ".", 1 "..", then the children by name.
  for (auto at = static_cast<std::size_t>(std::max<off_t>(offset, 0)); at < children.size() + 2;
       ++at) {
    ArchiveTree::Node shown = at == 0   ? node
                              : at == 1 ? mounted.tree.Parent(node)
                                        : children[at - 2];
    const char* name = at == 0 ? "." : at == 1 ? ".." : mounted.tree.Name(shown).c_str();
    struct stat status = Attributes(mounted, shown);
    std::size_t needed = fuse_add_direntry(request, buffer.data() + used, size - used, name,
                                           &status, static_cast<off_t>(at + 1));
    if (needed > size - used) break;
    used += needed;
  }
  fuse_reply_buf(request, buffer.data(), used);
}

void Open(fuse_req_t request, fuse_ino_t node, fuse_file_info* info) {
  Mounted& mounted = Of(request);
  if (!Known(request, node)) return;
  if (mounted.tree.IsFolder(node)) {
    fuse_reply_err(request, EISDIR);
    return;
  }
  if ((info->flags & O_ACCMODE) != O_RDONLY || (info->flags & O_TRUNC)) {
    fuse_reply_err(request, EROFS);
    return;
  }
  try {
    mounted.reader.Open(PlaceOf(mounted.tree, node));
  } catch (const Failure& failure) {
    ReplyFailure(request, node, failure);
    return;
  }
  info->keep_cache = 1;
  fuse_reply_open(request, info);
}

void Read(fuse_req_t request, fuse_ino_t node, size_t size, off_t offset, fuse_file_info*) {
  Mounted& mounted = Of(request);
  if (!Known(request, node)) return;
  thread_local std::vector<std::uint8_t> buffer;
  buffer.resize(size);
  std::size_t got;
  try {
    got = mounted.reader.Read(PlaceOf(mounted.tree, node), offset, buffer.data(), size);
  } catch (const Failure& failure) {
    ReplyFailure(request, node, failure);
    return;
  }
  fuse_reply_buf(request, reinterpret_cast<const char*>(buffer.data()), got);
}

fuse_lowlevel_ops Operations() {
  fuse_lowlevel_ops operations{};
  operations.lookup = Lookup;
  operations.getattr = GetAttributes;
  operations.setattr = SetAttributes;
  operations.opendir = OpenFolder;
  operations.readdir = ReadFolder;
  operations.open = Open;
  operations.read = Read;
  return operations;
}

// A value inside -o, with the option separator and the escape itself
// escaped.
std::string OptionValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == ',' || c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// The FUSE session, its mount and its signal handlers, undone in reverse.
class Session {
 public:
  Session(std::vector<std::string> arguments, const fuse_lowlevel_ops& operations, void* data)
      : arguments_(std::move(arguments)) {
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(pointers_.size()), pointers_.data());
    session_ = fuse_session_new(&args, &operations, sizeof operations, data);
    fuse_opt_free_args(&args);
    if (!session_) throw CommandFailure("cannot start a FUSE session");
  }
  ~Session() {
    if (mounted_) fuse_session_unmount(session_);
    if (handlers_) fuse_remove_signal_handlers(session_);
    fuse_session_destroy(session_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Mount(const std::string& mountPoint) {
    // FUSE mounts over a regular file too, and every access there then
    // fails: a mount point must be a folder, as a person means by one.
    std::error_code error;
    if (!std::filesystem::is_directory(mountPoint, error)) {
      throw CommandFailure("cannot mount on \"" + mountPoint +
                           "\" (is it an existing folder, and is FUSE available?)");
    }
    if (fuse_set_signal_handlers(session_) != 0) {
      throw CommandFailure("cannot set the signal handlers");
    }
    handlers_ = true;
    if (fuse_session_mount(session_, mountPoint.c_str()) != 0) {
      throw CommandFailure("cannot mount on \"" + mountPoint +
                           "\" (is it an existing folder, and is FUSE available?)");
    }
    mounted_ = true;
  }

  int Serve() {
    fuse_loop_config* config = fuse_loop_cfg_create();
    int status = fuse_session_loop_mt(session_, config);
    fuse_loop_cfg_destroy(config);
    return status;
  }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;
  fuse_session* session_ = nullptr;
  bool handlers_ = false;
  bool mounted_ = false;
};

}  // namespace

// Every failure of the tree's reading carries the place it struck, which the
// core's walk sets: the mount keeps no place of its own.
int RunMount(const MountOptions& options, Whereabouts& /*where*/) {
  std::unique_ptr<ArchiveFile> file = ArchiveFile::Open(options.archive);
  ArchiveTree tree = ReadMountTree(*file);

  MountLog log(options.archive);
  EntryReader reader(*file, [&log, &tree](std::uint64_t node, const std::string& damage) {
    log.Line(tree.PathOf(node) + ": damaged entry: " + damage);
  });
  Mounted mounted{tree, *file, reader, log, ::getuid(), ::getgid()};

  fuse_lowlevel_ops operations = Operations();
  Session session({"brindle-cli", "-o",
                   "ro,default_permissions,subtype=brindle,fsname=" + OptionValue(options.archive)},
                  operations, &mounted);
  session.Mount(options.mountPoint);
  if (!options.foreground) {
    // Leaves the parent process, which exits with 0 once this one is ready.
    if (fuse_daemonize(0) != 0) throw CommandFailure("cannot run in the background");
    log.BecomeDaemon();
  }
  // A signal (Ctrl-C, or SIGTERM) ends the loop with its number: a normal end.
  if (session.Serve() < 0) throw CommandFailure("the FUSE session ended with a failure");
  return kExitSuccess;
}

}  // namespace brindle::cli

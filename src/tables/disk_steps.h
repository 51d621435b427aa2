// The changes CREATE, PACK and SORT make on disk, one step at a time:
// create, write, sync, remove, rename. A rewrite goes through these steps
// only, in an order that keeps the table as it was complete under its own
// name or as its backup between any two of them (see safe_replace.h).
//
// Every failure of the operating system throws RunTimeError with the
// program's error number (ENOSPC becomes 61, disk full).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class DiskSteps {
 public:
  // Runs before every step that changes the disk. Empty in the program;
  // tests use it to stop a rewrite between two steps (by ending the
  // process or by throwing, as a failed write would).
  std::function<void()> beforeStep;

  // Size of the blocks in which new files are written and tables are read.
  size_t blockBytes = size_t{1} << 20;

  // Creates a new file for writing under exactly this name, exclusively
  // (O_EXCL, no link followed); whatever stood under the name before, a
  // link included, is removed first, never written through.
  int Create(const std::string& name);
  // Writes all `size` bytes at `offset`.
  void WriteAt(int fd, const void* data, size_t size, int64_t offset);
  // Puts the file's data on the disk.
  void Sync(int fd);
  // Asks the kernel to start putting these bytes on the disk now, without
  // waiting for them: the Sync that ends a long write then has only the
  // last of them left to wait for. Advice only; it changes no content.
  void StartWriteBack(int fd, int64_t offset, int64_t size);
  // Closes a file made by Create; a failed close counts as a failed write.
  void Close(int fd);
  // Deletes the file of that name, found whatever its letter case (a link
  // itself, not what it points at); silent when there is none.
  void Remove(const std::string& name);
  // Deletes the file of exactly this name.
  void RemoveExactly(const std::string& path);
  // Gives `existing` the second name `backup` (which must not exist): a
  // hard link, so the file never lacks its own name; where the file system
  // has no links, a rename.
  void KeepAsBackup(const std::string& existing, const std::string& backup);
  // Renames `from` to `to`, replacing `to` in one step.
  void Rename(const std::string& from, const std::string& to);
  // Puts the current directory's entries (new names, renames) on the disk.
  void SyncDirectory();

 private:
  void Step();
};

// Appends bytes to a new file in blocks of DiskSteps::blockBytes.
class BlockWriter {
 public:
  BlockWriter(DiskSteps& disk, int fd, int64_t startOffset);
  void Append(const void* data, size_t size);
  // Writes what is buffered.
  void Flush();
  int64_t Offset() const { return offset_ + static_cast<int64_t>(buffer_.size()); }

 private:
  DiskSteps& disk_;
  int fd_;
  int64_t offset_;
  int64_t writeBackFrom_;  // bytes before this are on their way to the disk
  std::string buffer_;
};

// Reading and writing table files at absolute offsets. Failures of the
// operating system throw RunTimeError with the program's error number.
#pragma once

#include <cstddef>
#include <cstdint>

int64_t FileSize(int fd);

// Reads up to `n` bytes at `offset`; fewer only at the end of the file.
size_t ReadAt(int fd, void* buffer, size_t n, int64_t offset);

// Reads exactly `n` bytes at `offset`; reading past the end is error 62.
void ReadExactly(int fd, void* buffer, size_t n, int64_t offset);

// Another program has changed the table underneath this one: its file no
// longer holds the records this program counted (it was shortened, packed
// or given another structure). The command level closes the table and
// says so; the caller can USE it again.
struct TableChangedElsewhere {};

// As ReadExactly, for records this program counted: a file that ends
// before them throws TableChangedElsewhere.
void ReadRecordsExactly(int fd, void* buffer, size_t n, int64_t offset);

// Writes all `n` bytes at `offset` or throws.
void WriteAt(int fd, const void* buffer, size_t n, int64_t offset);

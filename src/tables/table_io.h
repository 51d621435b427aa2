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

// Writes all `n` bytes at `offset` or throws.
void WriteAt(int fd, const void* buffer, size_t n, int64_t offset);

#pragma once
// Reading a file whole, only when it is a regular file of bounded size: a
// device (/dev/zero), a FIFO or a folder named where a file is expected is
// refused at once instead of read for ever (docs/guide.md, "Files the host
// reads").

#include <cstddef>
#include <string>

namespace engine {

// The largest file any whole-file read takes, unless its reader states a
// smaller cap of its own.
constexpr std::size_t kWholeFileMaxBytes = std::size_t{256} << 20;

// Opens path for reading: a descriptor of a regular file of at most maxBytes,
// or -1 with the reason ("no such file", "a character device, not a file",
// ...). The checks are made on the opened descriptor, so the file cannot be
// swapped for another kind between them; opening never blocks on a FIFO.
int openRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem);

// The whole content of a regular file of at most maxBytes (a file that grows
// past the cap while it is read is refused too); false with the reason.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& problem);

// For libraries that open the file by its name: whether it is a regular
// file of at most maxBytes now (false with the reason).
bool isReadableRegularFile(const std::string& path, std::size_t maxBytes, std::string& problem);

// "no such file" is what a missing file gives: callers that stay quiet about
// missing files tell it from a refusal with this.
bool isMissingFileProblem(const std::string& problem);

} // namespace engine

#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace engine {

// Replaces a file whole, so that a crash or a power cut at any moment leaves
// either the old contents or the new ones, never an empty or cut file: the
// bytes go to a temporary file in the same folder, which is flushed, synced,
// renamed over the target, and the folder is synced so the rename itself
// survives. An existing file keeps its permissions. On failure the target is
// untouched, the temporary file removed, and `error` (when given) says why.
// The first write into a folder in a run removes the temporary files there
// that killed writes left (only ours, only when their writer is gone).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string* error = nullptr);

// The same for writers that stream into a FILE (image encoders): `write`
// fills the temporary file and returns false to give up.
bool writeFileAtomicallyWith(const std::string& path, const std::function<bool(std::FILE*)>& write,
                             std::string* error = nullptr);

// Moves an unreadable file out of the way ("<path>.bad-<n>", the first free n)
// so that the next save does not overwrite what may still be rescued by hand.
// Returns the new name, or "" when it could not be moved.
std::string keepFileAside(const std::string& path);

} // namespace engine

#pragma once

// Installing a staged update so that a kill at any moment leaves the old
// content or the new, never a mix (docs/formats/manifest.md, "An update"):
// the staging folder gets the manifest and the list of files to drop, the
// search-path record then names the folder in one atomic write (the
// commit), and only then do the files move in. Whoever finds a record that
// names a staging folder finishes the move: the installing job itself, the
// host at start-up, a manager starting on that storage.

#include <string>
#include <vector>

namespace engine {
namespace extension {

// An update whose assets all arrived in <storage><staging>/files.
struct StagedUpdate {
    std::string storage;                  // ending in "/"
    std::string staging;                  // name of the staging folder in storage
    std::string manifestName;             // file name of the stored manifest
    std::string manifestText;             // the manifest, as it is stored
    std::vector<std::string> searchPaths; // the manifest's
    std::vector<std::string> dropped;     // files of the old manifest to remove
};

// False with a reason when the update could not be committed: the storage
// and the record are as they were, the staging folder is the caller's.
// True once committed: `folders` gets the search folders to put in front;
// a move that fails then is logged and done again at the next start.
bool installStagedUpdate(const StagedUpdate& update, const std::string& recordPath, std::vector<std::string>& folders,
                         std::string& error);

// Finishes the installs that the record names as committed and not done:
// of that storage, or of every storage when it is "". Logged when one fails.
// Returns the staging folder (full path) of that storage that the record
// still names because its install could not be finished, or "".
std::string finishCommittedInstalls(const std::string& recordPath, const std::string& storage);

// The staging folder (full path) that the record names as committed for
// that storage, or "".
std::string committedStagingFolder(const std::string& recordPath, const std::string& storage);

} // namespace extension
} // namespace engine

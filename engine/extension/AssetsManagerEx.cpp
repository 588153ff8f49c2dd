/*
 * Updates a storage folder asset by asset from a remote manifest, fetching what differs from the
 * local one by path or MD5. checkUpdate, update and downloadFailedAssets all lead to start, which
 * copies the manager's state into an ExJobInput and runs the job on the worker. While it runs, the
 * job reaches the manager through functions posted to the main thread; its result comes back in an
 * Outcome, which finish turns into the new state and a closing event. Assets gather in a staging
 * folder that is installed as a whole, or kept for a retry when some failed.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/extension/AssetsInstall.h"
#include "engine/extension/AssetsLimits.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/extension/AssetsTransfer.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace extension {

// What a job found; filled on the worker, read on the main thread after the join.
struct AssetsManagerEx::Outcome {
    bool cancelled = false;
    // The check.
    bool checked = false;
    // Tells which event finish sends for a check; the three manifest fields and texts around it
    // are filled to match.
    EventAssetsManagerEx::EventCode checkCode = EventAssetsManagerEx::ALREADY_UP_TO_DATE;
    ManifestData remote;
    // The manifest exactly as received. It is stored in this form after an install, so fields that
    // ManifestData does not hold are not lost.
    std::string remoteText;
    std::string message;
    int curlCode = 0;
    // The update.
    bool updated = false;
    std::vector<std::string> failed;
    // Set when some assets failed, so that the next run can reuse the verified ones; empty after
    // any other end.
    std::string staging;
    // Left false by each path that does not commit, which finish reports as UPDATE_FAILED unless
    // the job was a check.
    bool installed = false;
    std::vector<std::string> searchFolders; // of the installed update, to put in front
};

namespace {

// All that the job reads of the manager, copied before the worker starts, so that the two threads
// share no manifest or list.
struct ExJobInput {
    bool update = false;
    bool onlyFailed = false;
    // Skips the check and works from the remote manifest given here.
    bool reuseRemote = false;
    ManifestData local;
    ManifestData remote;
    std::string remoteText;
    std::vector<std::string> failed;
    // For a retry, the folder to go on filling; for other jobs, a leftover folder to delete first.
    std::string staging;
    std::string storage;
    std::string storedManifest;
    std::string record; // of search paths, which commits an install
};

// The remote version file, then the remote manifest.
void exCheckRemote(const ExJobInput& in, const AssetsWorker::Channel& channel, AssetsManagerEx::Outcome& out,
                   const std::function<void(AssetsManagerEx::State)>& setState) {
    AssetsTransferOptions options;
    options.cancel = channel.cancelFlag();
    // Set before anything can fail, so that each return below is handled by finish as the result
    // of a check.
    out.checked = true;
    std::string body, error;
    // The version file is a short cut: when it shows the installed version, the larger manifest
    // need not be fetched. A failure here is not final and falls through to the manifest.
    if (!in.local.versionUrl.empty()) {
        AssetsTransferResult fetched = fetchToMemory(in.local.versionUrl, options, body, kManifestSizeLimit);
        ManifestData version;
        if (fetched.ok() && readManifest(body.data(), body.size(), version, error)) {
            if (version.version == in.local.version) {
                // Here the remote manifest is just what the version file held, and remoteText
                // stays empty, so it cannot serve for an install.
                out.remote = version;
                out.checkCode = EventAssetsManagerEx::ALREADY_UP_TO_DATE;
                return;
            }
        } else {
            // The manifest itself still tells; the log is the main thread's.
            std::string line = "AssetsManagerEx: version file " + in.local.versionUrl + ": " +
                               (fetched.ok() ? error : fetched.message);
            channel.post([line] { logLine(line); });
        }
        setState(AssetsManagerEx::State::DOWNLOADING_MANIFEST);
    }
    if (channel.cancelled())
        return;
    AssetsTransferResult fetched = fetchToMemory(in.local.manifestUrl, options, body, kManifestSizeLimit);
    if (!fetched.ok()) {
        out.checkCode = EventAssetsManagerEx::ERROR_DOWNLOAD_MANIFEST;
        out.message = "manifest " + in.local.manifestUrl + ": " + fetched.message;
        out.curlCode = fetched.curlCode;
        return;
    }
    // A manifest that parses but has no "assets" is refused like a broken one: compared with the
    // local one it would bring nothing and yet drop the old files.
    if (!readManifest(body.data(), body.size(), out.remote, error) || !out.remote.hasAssets) {
        out.checkCode = EventAssetsManagerEx::ERROR_PARSE_MANIFEST;
        out.message = "manifest " + in.local.manifestUrl + ": " + (error.empty() ? "no \"assets\"" : error);
        // Clears what was read before the failure, so that no half-filled manifest is passed on.
        out.remote = ManifestData();
        return;
    }
    out.remoteText = body;
    // Versions are tested for equality and not for order: a remote 1.1 against a local 1.2 is a
    // new version too.
    out.checkCode = out.remote.version == in.local.version ? EventAssetsManagerEx::ALREADY_UP_TO_DATE
                                                           : EventAssetsManagerEx::NEW_VERSION_FOUND;
}

// The assets of remote whose digest differs from local's (or that local lacks).
std::vector<ManifestAsset> exChangedAssets(const ManifestData& local, const ManifestData& remote) {
    // Path and digest form one key, so one lookup covers both cases. With a:11 and b:22 local and
    // a:11, b:33 and c:44 remote, the result is b and c, in the remote manifest's order. An
    // unchanged file under a new path counts as changed.
    std::set<std::pair<std::string, std::string>> have;
    for (const ManifestAsset& asset : local.assets)
        have.emplace(asset.path, asset.md5);
    std::vector<ManifestAsset> changed;
    for (const ManifestAsset& asset : remote.assets)
        if (!have.count({asset.path, asset.md5}))
            changed.push_back(asset);
    return changed;
}

// The parts of an event, held by value for the way from the worker to the main thread, where
// dispatch builds the real event from them.
struct ExEvent {
    EventAssetsManagerEx::EventCode code;
    std::string assetId;
    std::string message;
    float percent = 0;
    float percentByFile = 0;
    int curlCode = 0;
};

// Fetches, checks and stages one asset under staging/files; "" or the reason it failed.
bool exStageAsset(const ManifestAsset& asset, const std::string& url, const std::string& staging,
                  AssetsTransferOptions& options, ExEvent& failure) {
    namespace fs = std::filesystem;
    // One fixed name is enough because a job stages its assets one after another, and each success
    // moves or removes this file.
    const std::string temporary = staging + "/download.part";
    const std::string files = staging + "/files";
    AssetsTransferResult fetched = fetchToFile(url, options, temporary);
    failure.assetId = asset.path;
    if (!fetched.ok()) {
        failure.code = EventAssetsManagerEx::ERROR_UPDATING;
        failure.message = url + ": " + fetched.message;
        failure.curlCode = fetched.curlCode;
        return false;
    }
    // Taken over the download as it arrived, so for a zipped asset the manifest's MD5 is that of
    // the archive and not of its contents.
    const std::string digest = md5OfFile(temporary);
    if (digest != asset.md5) {
        removeTree(temporary);
        failure.code = EventAssetsManagerEx::ERROR_UPDATING;
        failure.message = url + ": MD5 " + digest + " where the manifest says " + asset.md5;
        return false;
    }
    std::string error;
    if (asset.zipped) {
        // Unpacked in a folder of its own first: an archive that breaks off in the middle then
        // adds nothing to files, where the verified assets are.
        const std::string unpacked = staging + "/unpacked";
        bool ok = unzipInto(temporary, unpacked, options.cancel, error) && moveTreeInto(unpacked, files, error);
        // Both go whether it worked or not, as the next asset uses the same names.
        removeTree(unpacked);
        removeTree(temporary);
        if (!ok) {
            // Also the code for unpacked files that could not be moved into files, not just for a
            // bad archive.
            failure.code = EventAssetsManagerEx::ERROR_DECOMPRESS;
            failure.message = url + ": " + error;
        }
        return ok;
    }
    // The asset keeps its manifest path below files, so the tree there mirrors the storage folder
    // it will move into. The parent folders must exist before the rename; both ends lie in the
    // staging folder, so the file is moved and not copied.
    const fs::path target = fs::path(files) / asset.path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!ec)
        fs::rename(temporary, target, ec);
    if (ec) {
        removeTree(temporary);
        failure.code = EventAssetsManagerEx::ERROR_UPDATING;
        failure.message = "cannot stage " + asset.path + ": " + ec.message();
        return false;
    }
    return true;
}

// Files of the old manifest that the installed one no longer lists and that
// the update does not bring (as an entry of a zipped asset). Entries of the
// old zipped assets are not listed anywhere, so they stay.
std::vector<std::string> exDroppedAssets(const ManifestData& old, const ManifestData& installed,
                                         const std::string& stagedFiles) {
    namespace fs = std::filesystem;
    std::set<std::string> kept;
    for (const ManifestAsset& asset : installed.assets)
        kept.insert(asset.path);
    std::vector<std::string> dropped;
    for (const ManifestAsset& asset : old.assets) {
        std::error_code ec;
        // For example, the old manifest lists a.png and b.png and the new one b.png and a zipped
        // ui.zip. If ui.zip unpacked an a.png, nothing is dropped; if not, a.png is. Without the
        // look into the staged files, the install would be told to remove a file it has just
        // brought.
        if (!asset.zipped && !kept.count(asset.path) && !fs::exists(fs::path(stagedFiles) / asset.path, ec))
            dropped.push_back(asset.path);
    }
    return dropped;
}

} // namespace

// ---- manifests and events --------------------------------------------------------------

Manifest::Manifest(ManifestData data) : _data(std::move(data)), _loaded(_data.hasAssets), _versionLoaded(true) {}

EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                                           float percent, float percentByFile, const std::string& assetId,
                                           const std::string& message, int curleCode, int curlmCode)
    : EventCustom(eventName), _code(code), _manager(manager), _assetId(assetId), _message(message),
      _curleCode(curleCode), _curlmCode(curlmCode), _percent(percent), _percentByFile(percentByFile) {}

// ---- the manifest-driven manager -------------------------------------------------------

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath) {
    auto* manager = new AssetsManagerEx(manifestUrl, storagePath);
    manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath)
    : _manifestUrl(manifestUrl), _storagePath(storagePath) {
    // A relative path is put under the writable folder, so "update" becomes that folder plus
    // "update/". An empty path stays empty and means no storage.
    if (!_storagePath.empty() && _storagePath[0] != '/')
        _storagePath = FileUtils::getInstance()->getWritablePath() + _storagePath;
    if (!_storagePath.empty() && _storagePath.back() != '/')
        _storagePath += '/';
    // An install that a kill cut is finished, then what an update left behind
    // when its game ended without it goes.
    if (!_storagePath.empty()) {
        // Has to come before loadLocalManifest: finishing an install can bring in a newer stored
        // manifest, which is then the one to read. The inner call runs first, and the folder it
        // returns is still needed for another try.
        removeStaleStagingFolders(_storagePath, finishCommittedInstalls(savedSearchPathsFile(), _storagePath));
    }
    char name[64];
    // Listeners register under this name, so the number in it keeps the events of several managers
    // apart.
    std::snprintf(name, sizeof name, "__assets_manager_ex_%u", _ID);
    _eventName = name;
    loadLocalManifest();
}

AssetsManagerEx::~AssetsManagerEx() {
    // First of all, since a running job may still write to the staging folder and holds a pointer
    // to this manager.
    _worker.stop();
    // Verified assets that waited for a retry go with the manager.
    removeTree(_stagingFolder);
    if (_localManifest)
        _localManifest->release();
    if (_remoteManifest)
        _remoteManifest->release();
}

std::string AssetsManagerEx::getStoredManifestPath() const {
    // Keeps the last part of the manifest's path: "res/project.manifest" is stored as
    // "project.manifest" in the storage folder. A path that ends in a slash, or in "." or "..",
    // gives no file name, so a fixed one is used.
    std::size_t slash = _manifestUrl.find_last_of('/');
    std::string name = slash == std::string::npos ? _manifestUrl : _manifestUrl.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        name = "project.manifest";
    return _storagePath + name;
}

// The stored copy, unless the given manifest is newer (a newer program brought it).
void AssetsManagerEx::loadLocalManifest() {
    // Called from the constructor; it sets _localManifest without releasing an earlier one.
    ManifestData given, stored;
    std::string text, error;
    bool haveGiven = false, haveStored = false;
    FileUtils* files = FileUtils::getInstance();
    if (!_manifestUrl.empty() && files->isFileExist(_manifestUrl)) {
        text = files->getStringFromFile(_manifestUrl);
        haveGiven = readManifest(text.data(), text.size(), given, error);
        if (!haveGiven)
            log("AssetsManagerEx: %s: %s", _manifestUrl.c_str(), logText(error).c_str());
    }
    const std::string storedPath = getStoredManifestPath();
    // Without a storage folder the stored path would be a bare file name, looked up in the current
    // folder, so it is not tried.
    if (!_storagePath.empty() && readWholeFile(storedPath, text)) {
        haveStored = readManifest(text.data(), text.size(), stored, error);
        if (!haveStored)
            log("AssetsManagerEx: %s: %s", storedPath.c_str(), logText(error).c_str());
    }
    // On equal versions the stored copy wins. A given 1.3 beats a stored 1.2, and a copy that
    // cannot be read leaves the choice to the other. If neither can be read, _localManifest stays
    // null and start reports ERROR_NO_LOCAL_MANIFEST.
    if (haveStored && (!haveGiven || compareVersions(given.version, stored.version) <= 0)) {
        _localManifest = new Manifest(std::move(stored));
    } else if (haveGiven) {
        _localManifest = new Manifest(std::move(given));
    }
}

// Takes over the reference that the caller got from new and does not retain, so it must be given a
// newly made manifest.
void AssetsManagerEx::setRemoteManifest(Manifest* manifest) {
    if (_remoteManifest)
        _remoteManifest->release();
    _remoteManifest = manifest;
}

void AssetsManagerEx::dispatch(EventAssetsManagerEx::EventCode code, const std::string& message, float percent,
                               float percentByFile, const std::string& assetId, int curleCode) {
    if (!message.empty() &&
        (code == EventAssetsManagerEx::ERROR_NO_LOCAL_MANIFEST ||
         code == EventAssetsManagerEx::ERROR_DOWNLOAD_MANIFEST || code == EventAssetsManagerEx::ERROR_PARSE_MANIFEST ||
         code == EventAssetsManagerEx::ERROR_UPDATING || code == EventAssetsManagerEx::ERROR_DECOMPRESS ||
         code == EventAssetsManagerEx::UPDATE_FAILED))
        log("AssetsManagerEx: %s", message.c_str());
    // The event lives on the stack for this one dispatch; a listener that needs its values later
    // must copy them.
    EventAssetsManagerEx event(_eventName, this, code, percent, percentByFile, assetId, message, curleCode);
    // A listener may release this manager: it stays whole until the dispatch is over.
    retain();
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
    release();
}

void AssetsManagerEx::checkUpdate() { start(false, false); }

void AssetsManagerEx::update() { start(true, false); }

void AssetsManagerEx::downloadFailedAssets() {
    // Failed paths exist only when single assets failed. After an install that could not be
    // committed the list is empty, so this logs and returns without an event, and update() is the
    // way to try again.
    if (_state != State::FAIL_TO_UPDATE || _failedAssetPaths.empty() || !_remoteManifest) {
        log("AssetsManagerEx: no failed assets to download again");
        return;
    }
    start(true, true);
}

// Runs on the main thread up to the worker's start: it refuses or prepares the job, sets the first
// state and leaves the rest to the job's function. onlyFailed is passed together with update.
void AssetsManagerEx::start(bool update, bool onlyFailed) {
    if (_worker.busy()) {
        log("AssetsManagerEx: ignored while an update runs");
        return;
    }
    if (!_localManifest) {
        const std::string message = "no local manifest: " + _manifestUrl;
        // Sent later and not from within this call, like the other results, so a caller may add
        // its listener after calling.
        _worker.later([this, message] { dispatch(EventAssetsManagerEx::ERROR_NO_LOCAL_MANIFEST, message); });
        return;
    }
    ExJobInput in;
    in.update = update;
    in.onlyFailed = onlyFailed;
    in.local = _localManifest->getData();
    in.storage = _storagePath;
    in.storedManifest = getStoredManifestPath();
    in.record = savedSearchPathsFile();
    // After a check that ended in NEED_UPDATE, update() goes straight to the assets and the
    // manifest is not fetched twice. The text is required as well, because it is what the install
    // stores. From other states update() checks first.
    in.reuseRemote = onlyFailed || (update && _state == State::NEED_UPDATE && _remoteManifest &&
                                    _remoteManifest->isLoaded() && !_remoteManifestText.empty());
    if (in.reuseRemote) {
        in.remote = _remoteManifest->getData();
        in.remoteText = _remoteManifestText;
    }
    if (onlyFailed) {
        in.failed = _failedAssetPaths;
        in.staging = _stagingFolder;
    } else {
        // A new update starts from nothing: what an earlier one staged goes.
        in.staging = _stagingFolder;
        _stagingFolder.clear();
        _failedAssetPaths.clear();
    }
    // Put back below if the worker cannot start, as the new state would then describe a job that
    // does not exist.
    const State before = _state;
    _state = in.reuseRemote ? State::UPDATING
                            : (in.local.versionUrl.empty() ? State::DOWNLOADING_MANIFEST : State::DOWNLOADING_VERSION);

    bool started = _worker.start([this, in](const AssetsWorker::Channel& channel) -> std::function<void()> {
        // Shared, because the function returned to the main thread needs the result after this one
        // has ended, and std::function must be able to copy what it holds.
        auto outcome = std::make_shared<Outcome>();
        Outcome& out = *outcome;
        // The event is copied into the posted function, while the channel is used by reference and
        // only during the job.
        auto post = [this, &channel](ExEvent event) {
            channel.post([this, event] {
                dispatch(event.code, event.message, event.percent, event.percentByFile, event.assetId, event.curlCode);
            });
        };
        std::string staging = in.staging;
        if (!in.onlyFailed) {
            removeTree(staging);
            staging.clear();
        }
        if (in.reuseRemote) {
            out.remote = in.remote;
            out.remoteText = in.remoteText;
        } else {
            // State changes are posted as well, so that _state is written on the main thread
            // alone.
            exCheckRemote(in, channel, out,
                          [this, &channel](State state) { channel.post([this, state] { _state = state; }); });
            // Ends the job for a plain check, for an error and for a version already installed.
            // out.checked is still true, so finish reports the check's result.
            if (!in.update || out.checkCode != EventAssetsManagerEx::NEW_VERSION_FOUND)
                return channel.cancelled() ? nullptr : std::function<void()>([this, outcome] { finish(*outcome); });
            // The update goes on: the scripts hear of the new version first.
            channel.post([this, remote = out.remote, text = out.remoteText] {
                setRemoteManifest(new Manifest(remote));
                _remoteManifestText = text;
                _state = State::UPDATING;
                dispatch(EventAssetsManagerEx::NEW_VERSION_FOUND);
            });
            // From here finish must report the update; left true, it would send NEW_VERSION_FOUND
            // a second time and end there.
            out.checked = false; // reported
        }
        out.updated = true;

        std::vector<ManifestAsset> assets;
        // A retry takes the failed paths and picks their entries from the whole manifest. The
        // assets staged earlier are still in the folder and are not fetched again.
        if (in.onlyFailed) {
            std::set<std::string> failed(in.failed.begin(), in.failed.end());
            for (const ManifestAsset& asset : out.remote.assets)
                if (failed.count(asset.path))
                    assets.push_back(asset);
        } else {
            assets = exChangedAssets(in.local, out.remote);
        }
        // A retry normally brings its folder along; it has none when the earlier run could not
        // make one, and then gets a new one here.
        if (staging.empty())
            staging = makeStagingFolder(in.storage, kAssetsStagingPrefix);
        if (staging.empty()) {
            out.message = "cannot make a staging folder in " + in.storage;
            // Marks each wanted asset as failed, so that downloadFailedAssets can start again once
            // the folder can be made.
            for (const ManifestAsset& asset : assets)
                out.failed.push_back(asset.path);
            return [this, outcome] { finish(*outcome); };
        }

        // Read once, so that one cap holds for the whole job.
        const AssetsLimits limits = assetsLimits();
        // Can be 0 when the version changed but no digest did: the loop is skipped and the install
        // still stores the new manifest. In a retry it counts just the failed assets, so the
        // percentages begin at 0 again.
        const std::size_t total = assets.size();
        for (std::size_t i = 0; i < total && !channel.cancelled(); ++i) {
            const ManifestAsset& asset = assets[i];
            AssetsTransferOptions options;
            options.cancel = channel.cancelFlag();
            // No more than the manifest says, or than the cap when it says nothing.
            options.maxBytes = asset.sized ? asset.size : limits.maxDownloadBytes;
            // Starts at the share of the assets already handled: 25 for the second of four.
            int reported = static_cast<int>(i * 100 / total);
            options.progress = [&](double now, double size) {
                if (size <= 0)
                    return;
                // Held at 100 in case more bytes arrive than were announced.
                const float byFile = static_cast<float>(std::fmin(now / size, 1.0) * 100);
                // Each asset has an equal share, whatever its size: halfway through the second of
                // four this gives (1 + 0.5) * 100 / 4 = 37.5.
                const float overall = (static_cast<float>(i) + byFile / 100) * 100 / static_cast<float>(total);
                // Posts once for each whole percent gained, so that a fast download does not flood
                // the main thread. A file's 100 is held back here, because it is reported below
                // once the digest was checked and the file staged.
                if (static_cast<int>(overall) > reported && byFile < 100) {
                    reported = static_cast<int>(overall);
                    post({EventAssetsManagerEx::UPDATE_PROGRESSION, asset.path, "", overall, byFile});
                }
            };
            ExEvent failure{EventAssetsManagerEx::ERROR_UPDATING, asset.path, ""};
            if (!exStageAsset(asset, out.remote.packageUrl + asset.path, staging, options, failure)) {
                // A cancelled transfer also returns false, but it says nothing about the asset and
                // must not be listed as failed.
                if (channel.cancelled())
                    break;
                out.failed.push_back(asset.path);
                post(failure);
                // One failure does not stop the others, so a single run gathers all that can be
                // had and a retry has less to fetch.
                continue;
            }
            // Counts assets handled, failed ones included: the third of four gives 75 even when
            // the second failed.
            const float percent = static_cast<float>(i + 1) * 100 / static_cast<float>(total);
            post({EventAssetsManagerEx::ASSET_UPDATED, asset.path, "", percent, 100});
            post({EventAssetsManagerEx::UPDATE_PROGRESSION, asset.path, "", percent, 100});
        }
        // No retry can follow a cancelled job, so its folder goes, along with what earlier runs
        // had put there.
        if (channel.cancelled()) {
            removeTree(staging);
            return nullptr;
        }
        // A single missing asset keeps the whole update out of the storage folder.
        if (!out.failed.empty()) {
            out.staging = staging; // the verified ones wait for downloadFailedAssets
            return [this, outcome] { finish(*outcome); };
        }
        // All or nothing from here: see AssetsInstall.h.
        StagedUpdate update;
        update.storage = in.storage;
        // The install wants the folder's name within the storage folder, while staging holds the
        // full path; the manifest's name is cut out of its path likewise.
        update.staging = std::filesystem::path(staging).filename().string();
        update.manifestName = std::filesystem::path(in.storedManifest).filename().string();
        update.manifestText = out.remoteText;
        update.searchPaths = out.remote.searchPaths;
        // Must be worked out before the install, which moves away the staged files that this looks
        // at.
        update.dropped = exDroppedAssets(in.local, out.remote, staging + "/files");
        std::string error;
        out.installed = installStagedUpdate(update, in.record, out.searchFolders, error);
        if (!out.installed) {
            out.message = error;
            // Allowed only because nothing was committed. After a commit the folder must stay, as
            // it may still hold files for the next start to move in.
            removeTree(staging);
        }
        return [this, outcome] { finish(*outcome); };
    });
    if (!started) {
        _state = before;
        // Sent later, so that update() does not call listeners before it has returned.
        _worker.later([this] { dispatch(EventAssetsManagerEx::UPDATE_FAILED, "no worker thread"); });
    }
}

// Main thread, after the job's thread was joined.
void AssetsManagerEx::finish(Outcome& out) {
    if (out.checked) {
        const bool found = out.checkCode == EventAssetsManagerEx::NEW_VERSION_FOUND;
        const bool upToDate = out.checkCode == EventAssetsManagerEx::ALREADY_UP_TO_DATE;
        // After an error the remote manifest of an earlier check is kept.
        if (found || upToDate)
            setRemoteManifest(new Manifest(out.remote));
        if (found)
            _remoteManifestText = out.remoteText;
        // A failed check goes back to UNCHECKED, so the next update() fetches the manifest again.
        _state = found ? State::NEED_UPDATE : upToDate ? State::UP_TO_DATE : State::UNCHECKED;
        // The fields are set first, so that a listener sees the finished result. Nothing may
        // follow the dispatch, whose release can destroy this manager when a listener let go of
        // it; the two branches below keep to the same order.
        dispatch(out.checkCode, out.message, 0, 0, "", out.curlCode);
        return;
    }
    if (!out.installed) {
        _state = State::FAIL_TO_UPDATE;
        // Kept with the staging folder for downloadFailedAssets. Both are empty when the commit
        // itself failed.
        _failedAssetPaths = out.failed;
        _stagingFolder = out.staging;
        dispatch(EventAssetsManagerEx::UPDATE_FAILED, out.message);
        return;
    }
    if (_localManifest)
        _localManifest->release();
    // The installed manifest becomes the local one, so the next check in this process compares
    // against the new version and digests.
    _localManifest = new Manifest(out.remote);
    // Done before the event, so that a listener can load the new files at once.
    putSearchFoldersInFront(out.searchFolders);
    _failedAssetPaths.clear();
    // Also keeps the destructor from deleting a committed folder whose files could not all be
    // moved yet.
    _stagingFolder.clear();
    _state = State::UP_TO_DATE;
    dispatch(EventAssetsManagerEx::UPDATE_FINISHED, "", 100, 100);
}

EventListenerAssetsManagerEx*
EventListenerAssetsManagerEx::create(AssetsManagerEx* manager,
                                     const std::function<void(EventAssetsManagerEx*)>& callback) {
    auto* listener = new EventListenerAssetsManagerEx();
    listener->_manager = manager;
    listener->_callback = callback;
    // The function is kept by the listener it points to, so the plain pointer lasts as long as it
    // is needed. The cast relies on the event name, under which this manager sends
    // EventAssetsManagerEx objects.
    auto forward = [listener](EventCustom* event) {
        if (listener->_callback)
            listener->_callback(static_cast<EventAssetsManagerEx*>(event));
    };
    if (!listener->init(manager ? manager->getEventName() : std::string(), forward)) {
        // Deleted directly, as the listener has not been handed to the autorelease pool yet.
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

// Builds a fresh listener for the same manager and callback through create, so the copy's
// forwarding function points to the copy and not to this listener.
EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone() { return create(_manager, _callback); }

} // namespace extension
} // namespace engine

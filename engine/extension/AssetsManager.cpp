/*
 * Updates a storage folder from one zip package when a remote version text differs from the
 * recorded one. update() copies the settings and hands them to assetsRunPackageUpdate on the
 * worker, which returns its result as an AssetsPackageOutcome; a function run on the main thread
 * then turns that into a success or error call. checkUpdate() makes the same version comparison on
 * the calling thread and downloads no package. The version record is written after the files have
 * moved in, so it is what later checks compare against.
 */
#include "engine/extension/AssetsManager.h"

#include <cctype>
#include <cstdio>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/extension/AssetsInstall.h"
#include "engine/extension/AssetsLimits.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/extension/AssetsTransfer.h"

namespace engine {
namespace extension {

namespace {

constexpr std::size_t kAssetsVersionFileLimit = 64 * 1024;

// Strips white space from both ends, so " 1.2\n" gives "1.2" and a text of nothing but blanks
// gives "". Both the check and the update compare this form, and the update records it, so a line
// end in the version file does not make a version look new.
std::string assetsTrimmedVersion(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// What the worker found, handed to the main thread.
struct AssetsPackageOutcome {
    // Success cannot be 0 because CREATE_FILE has that value; the main thread tests for less than
    // 0.
    int error = -1; // an ErrorCode, or -1 for success
    std::string version;
    std::string message;
};

// The worker's whole update; nothing here touches the manager.
AssetsPackageOutcome assetsRunPackageUpdate(const AssetsWorker::Channel& channel, const std::string& packageUrl,
                                            const std::string& versionUrl, const std::string& storage, unsigned timeout,
                                            const std::string& installed, const std::function<void(int)>& progress) {
    AssetsPackageOutcome outcome;
    AssetsTransferOptions options;
    options.connectTimeout = timeout;
    options.cancel = channel.cancelFlag();

    std::string body;
    AssetsTransferResult fetched = fetchToMemory(versionUrl, options, body, kAssetsVersionFileLimit);
    if (!fetched.ok()) {
        outcome.error = AssetsManager::NETWORK;
        outcome.message = "version file " + versionUrl + ": " + fetched.message;
        return outcome;
    }
    outcome.version = assetsTrimmedVersion(body);
    // Any difference counts as new, an older number included: with 1.3 installed, a remote 1.2 is
    // fetched too.
    if (outcome.version == installed) {
        outcome.error = AssetsManager::NO_NEW_VERSION;
        return outcome;
    }

    const std::string staging = makeStagingFolder(storage, kPackageStagingPrefix);
    if (staging.empty()) {
        outcome.error = AssetsManager::CREATE_FILE;
        outcome.message = "cannot make a staging folder in " + storage;
        return outcome;
    }
    const std::string package = staging + "/package.zip";
    // Set after the version file was fetched, which has its own much smaller limit. It is read
    // here once, so a change of the settings during the download does not affect this package.
    options.maxBytes = assetsLimits().maxDownloadBytes;
    const std::string files = staging + "/files";
    // Starts below 0 so that 0 percent is reported once as well.
    int reported = -1;
    // Turns byte counts into rising whole percents: 50 of 200 bytes gives 25, and 51 of 200 gives
    // 25 again and is not repeated. With no known total there is no percentage, so nothing is
    // reported.
    options.progress = [&](double now, double total) {
        if (total <= 0)
            return;
        int percent = static_cast<int>(now * 100 / total);
        if (percent > 100)
            percent = 100;
        if (percent > reported) {
            reported = percent;
            progress(percent);
        }
    };
    fetched = fetchToFile(packageUrl, options, package);
    std::string error;
    // Each step of this chain runs when the one before it succeeded, and the first failure sets
    // the code and message. The version comes last: recorded earlier, a failed unpacking or move
    // would leave the new version marked as installed and the next check would find nothing to do.
    if (!fetched.ok()) {
        outcome.error =
            fetched.outcome == AssetsTransferResult::FILE_ERROR ? AssetsManager::CREATE_FILE : AssetsManager::NETWORK;
        outcome.message = "package " + packageUrl + ": " + fetched.message;
    } else if (!unzipInto(package, files, channel.cancelFlag(), error)) {
        outcome.error = AssetsManager::UNCOMPRESS;
        outcome.message = "package " + packageUrl + ": " + error;
    } else if (!moveTreeInto(files, storage, error)) {
        outcome.error = AssetsManager::CREATE_FILE;
        outcome.message = error;
    } else if (!writeFileAtomically(storage + AssetsManager::kVersionRecord, outcome.version)) {
        outcome.error = AssetsManager::CREATE_FILE;
        outcome.message = "cannot record the version in " + storage;
    }
    // Reached by success and failure alike, since no branch above returns; it takes the package
    // and whatever was unpacked with it.
    removeTree(staging);
    return outcome;
}

} // namespace

// The path goes through setStoragePath rather than the initializer list, so that it gets its
// closing slash and the folder is cleared of old staging folders.
AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : _packageUrl(packageUrl ? packageUrl : ""), _versionFileUrl(versionFileUrl ? versionFileUrl : "") {
    setStoragePath(storagePath);
}

// The job and the functions it posts hold a plain pointer to this manager, so the worker has to
// stop while the members are still alive.
AssetsManager::~AssetsManager() { _worker.stop(); }

AssetsManager* AssetsManager::create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                     ErrorCallback errorCallback, ProgressCallback progressCallback,
                                     SuccessCallback successCallback) {
    auto* manager = new AssetsManager(packageUrl, versionFileUrl, storagePath);
    manager->init();
    manager->_errorCallback = std::move(errorCallback);
    manager->_progressCallback = std::move(progressCallback);
    manager->_successCallback = std::move(successCallback);
    // The caller gets no reference of its own and must retain the manager, or add it to a parent,
    // to keep it past the frame.
    manager->autorelease();
    return manager;
}

// Paths in this class are made by plain joining, as in _storagePath + kVersionRecord, so a set
// path must end in a slash. Null and "" both mean no folder, and update() refuses to run then.
void AssetsManager::setStoragePath(const char* path) {
    _storagePath = path ? path : "";
    if (!_storagePath.empty() && _storagePath.back() != '/')
        _storagePath += '/';
    // What an update left behind when its game ended without it goes now.
    if (!_storagePath.empty())
        removeStaleStagingFolders(_storagePath, committedStagingFolder(savedSearchPathsFile(), _storagePath));
}

bool AssetsManager::checkUpdate() {
    if (_worker.busy())
        return false;
    AssetsTransferOptions options;
    options.connectTimeout = _connectionTimeout;
    std::string body;
    AssetsTransferResult fetched = fetchToMemory(_versionFileUrl, options, body, kAssetsVersionFileLimit);
    if (!fetched.ok()) {
        log("AssetsManager: version file %s: %s", _versionFileUrl.c_str(), fetched.message.c_str());
        reportError(NETWORK);
        return false;
    }
    // No message is logged here: being up to date is reported through the error call but is no
    // fault.
    if (assetsTrimmedVersion(body) == getVersion()) {
        reportError(NO_NEW_VERSION);
        return false;
    }
    return true;
}

void AssetsManager::update() {
    if (_worker.busy()) {
        log("AssetsManager: update ignored, one is running");
        return;
    }
    if (_storagePath.empty()) {
        log("AssetsManager: no storage folder set");
        reportError(CREATE_FILE);
        return;
    }
    // Copies for the worker, taken on the calling thread: a setter called while the update runs
    // affects the next update and not this one.
    const std::string packageUrl = _packageUrl, versionUrl = _versionFileUrl, storage = _storagePath;
    const unsigned timeout = _connectionTimeout;
    const std::string installed = getVersion();
    bool started = _worker.start([this, packageUrl, versionUrl, storage, timeout,
                                  installed](const AssetsWorker::Channel& channel) -> std::function<void()> {
        // Reports travel through the channel because the delegate and callbacks belong to the main
        // thread. Holding the channel by reference works as this function is used only inside the
        // job.
        auto progress = [this, &channel](int percent) { channel.post([this, percent] { reportProgress(percent); }); };
        AssetsPackageOutcome outcome =
            assetsRunPackageUpdate(channel, packageUrl, versionUrl, storage, timeout, installed, progress);
        // A cancelled job hands back nothing to run, so neither success nor an error is reported
        // for it.
        if (channel.cancelled())
            return nullptr;
        return [this, outcome] {
            if (outcome.error < 0) {
                reportSuccess();
                return;
            }
            if (!outcome.message.empty())
                log("AssetsManager: %s", outcome.message.c_str());
            // Calls deliverError directly, as this already runs on the main thread; reportError
            // would put it off once more.
            deliverError(outcome.error);
        };
    });
    // ErrorCode has no value for a job that could not be started, so NETWORK stands for it.
    if (!started)
        reportError(NETWORK);
}

void AssetsManager::deleteVersion() {
    if (!_storagePath.empty())
        std::remove((_storagePath + kVersionRecord).c_str());
}

// An unset folder or unreadable record gives "", the same as no installed version. The text needs
// no trimming, since update() writes it trimmed.
std::string AssetsManager::getVersion() {
    std::string version;
    if (!_storagePath.empty() && !readWholeFile(_storagePath + kVersionRecord, version))
        version.clear();
    return version;
}

void AssetsManager::reportError(int code) {
    // Always a frame later, and only while this manager lives.
    _worker.later([this, code] { deliverError(code); });
}

// The delegate may release this manager: nothing of it is touched after the call.
void AssetsManager::deliverError(int code) {
    // Copied before the delegate runs, because the delegate may release the manager and
    // _errorCallback with it; the copy can still be called then.
    ErrorCallback callback = _errorCallback;
    if (_delegate)
        _delegate->onError(code);
    if (callback)
        callback(code);
}

void AssetsManager::reportProgress(int percent) {
    // Copied first for the reason given at deliverError: the delegate's call may end this manager.
    ProgressCallback callback = _progressCallback;
    if (_delegate)
        _delegate->onProgress(percent);
    if (callback)
        callback(percent);
}

void AssetsManager::reportSuccess() {
    // As in deliverError, the local copy outlives a manager that its delegate releases.
    SuccessCallback callback = _successCallback;
    if (_delegate)
        _delegate->onSuccess();
    if (callback)
        callback();
}

} // namespace extension
} // namespace engine

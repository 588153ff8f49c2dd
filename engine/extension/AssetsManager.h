#pragma once

// Resource updaters. AssetsManager is driven by a package URL, a version-file
// URL and a storage folder; AssetsManagerEx by a local and a remote manifest
// (docs/formats/manifest.md). Each update runs on one worker thread; delegate
// calls and events reach the main thread a frame after the work that caused
// them, and never after the manager was released (that cancels the update).
// A failed update leaves the storage folder as it was.

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/extension/AssetsWorker.h"
#include "engine/extension/ManifestReader.h"

namespace engine {
namespace extension {

class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() = default;
    virtual void onError(int errorCode) {}
    virtual void onProgress(int percent) {}
    virtual void onSuccess() {}
};

class AssetsManager : public Node {
public:
    // Error codes handed to onError.
    enum ErrorCode { CREATE_FILE = 0, NETWORK = 1, NO_NEW_VERSION = 2, UNCOMPRESS = 3 };
    static constexpr unsigned kDefaultConnectionTimeout = 10;

    using ErrorCallback = std::function<void(int)>;
    using ProgressCallback = std::function<void(int)>;
    using SuccessCallback = std::function<void()>;

    // Null texts read as empty.
    AssetsManager(const char* packageUrl = nullptr, const char* versionFileUrl = nullptr,
                  const char* storagePath = nullptr);
    ~AssetsManager() override;
    static AssetsManager* create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                 ErrorCallback errorCallback, ProgressCallback progressCallback,
                                 SuccessCallback successCallback);

    // Fetches the version file on the calling thread (bounded by the
    // time-outs): true when its version differs from the installed one;
    // otherwise false and onError (NETWORK or NO_NEW_VERSION) a frame later.
    // False, and nothing reported, while an update runs.
    virtual bool checkUpdate();
    // On a worker: the version file, then, for a new version, the package
    // (progress as whole percents), unpacked and moved into the storage
    // folder, then the version recorded; onSuccess or one onError. Ignored
    // while an update runs.
    virtual void update();
    bool isUpdating() const { return _worker.busy(); }
    // Forgets the installed version: the next check finds any version new.
    void deleteVersion();
    // The installed version ("" for none).
    std::string getVersion();
    // The file in the storage folder that records the installed version.
    static constexpr const char* kVersionRecord = ".assets_version";

    const char* getPackageUrl() const { return _packageUrl.c_str(); }
    void setPackageUrl(const char* url) { _packageUrl = url ? url : ""; }
    const char* getVersionFileUrl() const { return _versionFileUrl.c_str(); }
    void setVersionFileUrl(const char* url) { _versionFileUrl = url ? url : ""; }
    const char* getStoragePath() const { return _storagePath.c_str(); }
    void setStoragePath(const char* path);
    unsigned getConnectionTimeout() const { return _connectionTimeout; }
    void setConnectionTimeout(unsigned seconds) { _connectionTimeout = seconds; }

    // Not owned: the delegate's owner keeps it (scripts' delegate is this node's user object).
    void setDelegate(AssetsManagerDelegateProtocol* delegate) { _delegate = delegate; }
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }

protected:
    void reportError(int code);
    void deliverError(int code);
    void reportProgress(int percent);
    void reportSuccess();

    std::string _packageUrl;
    std::string _versionFileUrl;
    std::string _storagePath;
    unsigned _connectionTimeout = kDefaultConnectionTimeout;
    AssetsManagerDelegateProtocol* _delegate = nullptr;
    ErrorCallback _errorCallback;
    ProgressCallback _progressCallback;
    SuccessCallback _successCallback;
    AssetsWorker _worker; // last: destroyed (thread joined) first
};

// What a manifest names: its own URL, the package and version-file URLs,
// the version, the search paths it adds and its assets.
class Manifest : public Ref {
public:
    Manifest() = default;
    // A whole manifest (with assets) is loaded; any read one has its version loaded.
    explicit Manifest(ManifestData data);
    const std::string& getManifestFileUrl() const { return _data.manifestUrl; }
    const std::string& getPackageUrl() const { return _data.packageUrl; }
    const std::string& getVersionFileUrl() const { return _data.versionUrl; }
    const std::string& getVersion() const { return _data.version; }
    std::vector<std::string> getSearchPaths() const { return _data.searchPaths; }
    bool isLoaded() const { return _loaded; }
    bool isVersionLoaded() const { return _versionLoaded; }
    const std::vector<ManifestAsset>& getAssets() const { return _data.assets; }
    const ManifestData& getData() const { return _data; }

protected:
    ManifestData _data;
    bool _loaded = false;
    bool _versionLoaded = false;
};

class AssetsManagerEx;

class EventAssetsManagerEx : public EventCustom {
public:
    enum EventCode {
        ERROR_NO_LOCAL_MANIFEST = 0,
        ERROR_DOWNLOAD_MANIFEST = 1,
        ERROR_PARSE_MANIFEST = 2,
        NEW_VERSION_FOUND = 3,
        ALREADY_UP_TO_DATE = 4,
        UPDATE_PROGRESSION = 5,
        ASSET_UPDATED = 6,
        ERROR_UPDATING = 7,
        UPDATE_FINISHED = 8,
        UPDATE_FAILED = 9,
        ERROR_DECOMPRESS = 10,
    };

    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code, float percent = 0,
                         float percentByFile = 0, const std::string& assetId = "", const std::string& message = "",
                         int curleCode = 0, int curlmCode = 0);
    EventAssetsManagerEx() : EventCustom("") {}

    EventCode getEventCode() const { return _code; }
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    const std::string& getAssetId() const { return _assetId; }
    const std::string& getMessage() const { return _message; }
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }

private:
    EventCode _code = ERROR_NO_LOCAL_MANIFEST;
    AssetsManagerEx* _manager = nullptr; // weak: events live only while dispatched
    std::string _assetId;
    std::string _message;
    int _curleCode = 0;
    int _curlmCode = 0;
    float _percent = 0;
    float _percentByFile = 0;
};

class AssetsManagerEx : public Ref {
public:
    enum class State {
        UNCHECKED,
        PREDOWNLOAD_VERSION,
        DOWNLOADING_VERSION,
        VERSION_LOADED,
        PREDOWNLOAD_MANIFEST,
        DOWNLOADING_MANIFEST,
        MANIFEST_LOADED,
        NEED_UPDATE,
        UPDATING,
        UP_TO_DATE,
        FAIL_TO_UPDATE,
    };

    static AssetsManagerEx* create(const std::string& manifestUrl, const std::string& storagePath);
    AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath);
    ~AssetsManagerEx() override;

    // On a worker: the remote version file (when the local manifest names
    // one), then the remote manifest; NEW_VERSION_FOUND or ALREADY_UP_TO_DATE,
    // or an error event. Ignored while busy.
    void checkUpdate();
    // Checks as above, then fetches every asset whose digest changed, checks
    // each and unpacks zipped ones in a staging folder; when all arrived they
    // move into the storage folder and the manifest is written last.
    void update();
    // After UPDATE_FAILED: fetches only the assets that failed, then finishes
    // the update as above.
    void downloadFailedAssets();
    bool isBusy() const { return _worker.busy(); }
    // Paths of the assets that failed in the last update.
    const std::vector<std::string>& getFailedAssets() const { return _failedAssetPaths; }
    // Where the stored copy of the manifest lives.
    std::string getStoredManifestPath() const;
    State getState() const { return _state; }
    const std::string& getStoragePath() const { return _storagePath; }
    const Manifest* getLocalManifest() const { return _localManifest; }
    const Manifest* getRemoteManifest() const { return _remoteManifest; }
    // The custom-event name this manager's events carry.
    const std::string& getEventName() const { return _eventName; }

    struct Outcome;

protected:
    void dispatch(EventAssetsManagerEx::EventCode code, const std::string& message = "", float percent = 0,
                  float percentByFile = 0, const std::string& assetId = "", int curleCode = 0);
    void loadLocalManifest();
    void setRemoteManifest(Manifest* manifest);
    void start(bool update, bool onlyFailed);
    void finish(Outcome& outcome);

    std::string _manifestUrl;
    std::string _storagePath;
    std::string _eventName;
    State _state = State::UNCHECKED;
    Manifest* _localManifest = nullptr; // retained
    Manifest* _remoteManifest = nullptr;
    std::string _remoteManifestText; // as fetched: written as the stored copy
    std::vector<std::string> _failedAssetPaths;
    std::string _stagingFolder; // verified assets waiting for the failed ones
    AssetsWorker _worker;       // last: destroyed (thread joined) first
};

// Hears the events of one asset manager.
class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager,
                                                const std::function<void(EventAssetsManagerEx*)>& callback);
    EventListenerAssetsManagerEx() = default;
    bool checkAvailable() override { return _manager != nullptr && EventListenerCustom::checkAvailable(); }
    EventListenerAssetsManagerEx* clone() override;

private:
    AssetsManagerEx* _manager = nullptr; // weak: the manager is told by name
    std::function<void(EventAssetsManagerEx*)> _callback;
};

} // namespace extension
} // namespace engine

#include "engine/extension/AssetsManager.h"

#include <cstdio>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"

namespace engine {
namespace extension {

namespace {

// Runs on the main thread a frame later; at once when there is no scheduler.
void later(std::function<void()> work)
{
    if (Scheduler* scheduler = Director::getInstance()->getScheduler())
        scheduler->performFunctionInMainThread(std::move(work));
    else
        work();
}

} // namespace

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : _packageUrl(packageUrl ? packageUrl : ""), _versionFileUrl(versionFileUrl ? versionFileUrl : "")
{
    setStoragePath(storagePath);
}

AssetsManager::~AssetsManager() = default;

AssetsManager* AssetsManager::create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                     ErrorCallback errorCallback, ProgressCallback progressCallback,
                                     SuccessCallback successCallback)
{
    auto* manager = new AssetsManager(packageUrl, versionFileUrl, storagePath);
    manager->init();
    manager->_errorCallback = std::move(errorCallback);
    manager->_progressCallback = std::move(progressCallback);
    manager->_successCallback = std::move(successCallback);
    manager->autorelease();
    return manager;
}

void AssetsManager::setStoragePath(const char* path)
{
    _storagePath = path ? path : "";
    if (!_storagePath.empty() && _storagePath.back() != '/')
        _storagePath += '/';
}

bool AssetsManager::checkUpdate()
{
    // Downloads are not built yet: every check fails as a network error.
    log("AssetsManager: cannot fetch '%s': downloads are not available", _versionFileUrl.c_str());
    reportError(NETWORK);
    return false;
}

void AssetsManager::update()
{
    checkUpdate();
}

void AssetsManager::deleteVersion() {}

std::string AssetsManager::getVersion()
{
    return std::string();
}

void AssetsManager::reportError(int code)
{
    retain();
    later([this, code] {
        if (_delegate)
            _delegate->onError(code);
        if (_errorCallback)
            _errorCallback(code);
        release();
    });
}

// ---- events and the manifest-driven manager ----------------------------------------

EventAssetsManagerEx::EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                                           float percent, float percentByFile, const std::string& assetId,
                                           const std::string& message, int curleCode, int curlmCode)
    : EventCustom(eventName), _code(code), _manager(manager), _assetId(assetId), _message(message),
      _curleCode(curleCode), _curlmCode(curlmCode), _percent(percent), _percentByFile(percentByFile)
{
}

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestUrl, const std::string& storagePath)
{
    auto* manager = new AssetsManagerEx(manifestUrl, storagePath);
    manager->autorelease();
    return manager;
}

AssetsManagerEx::AssetsManagerEx(const std::string& manifestUrl, const std::string& storagePath)
    : _manifestUrl(manifestUrl), _storagePath(storagePath)
{
    if (!_storagePath.empty() && _storagePath.back() != '/')
        _storagePath += '/';
    char name[64];
    std::snprintf(name, sizeof name, "__assets_manager_ex_%u", _ID);
    _eventName = name;
}

AssetsManagerEx::~AssetsManagerEx()
{
    if (_localManifest)
        _localManifest->release();
    if (_remoteManifest)
        _remoteManifest->release();
}

void AssetsManagerEx::dispatch(EventAssetsManagerEx::EventCode code, const std::string& message)
{
    retain();
    later([this, code, message] {
        EventAssetsManagerEx event(_eventName, this, code, 0, 0, "", message);
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
            dispatcher->dispatchEvent(&event);
        release();
    });
}

void AssetsManagerEx::checkUpdate()
{
    // Manifests are not read yet: there is never a local one.
    _state = State::UNCHECKED;
    dispatch(EventAssetsManagerEx::ERROR_NO_LOCAL_MANIFEST, "no local manifest: " + _manifestUrl);
}

void AssetsManagerEx::update()
{
    checkUpdate();
}

void AssetsManagerEx::downloadFailedAssets() {}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::create(
    AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback)
{
    auto* listener = new EventListenerAssetsManagerEx();
    listener->_manager = manager;
    listener->_callback = callback;
    auto forward = [listener](EventCustom* event) {
        if (listener->_callback)
            listener->_callback(static_cast<EventAssetsManagerEx*>(event));
    };
    if (!listener->init(manager ? manager->getEventName() : std::string(), forward)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

EventListenerAssetsManagerEx* EventListenerAssetsManagerEx::clone()
{
    return create(_manager, _callback);
}

} // namespace extension
} // namespace engine

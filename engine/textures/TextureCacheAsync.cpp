// Asynchronous loading: one loader thread reads and decodes image files; the
// main thread makes the textures and calls back from the scheduler.

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/WholeFile.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
const char* const kDeliveryKey = "TextureCache::deliverAsyncLoads";
}

void TextureCache::addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback) {
    const unsigned long id = ++_nextAsyncId;
    const std::string key = filepath.empty() ? std::string() : keyFor(filepath);
    _asyncCallbacks[id] = AsyncCallback{key, callback};
    AsyncLoad load;
    load.id = id;
    load.fullPath = key;
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        if (key.empty() || _textures.count(key)) {
            // Nothing to decode: delivered from the cache (or as a failure) next frame.
            _loaded.push_back(load);
        } else {
            load.image = new Image();
            _toLoad.push_back(load);
            _quitLoader = false;
        }
    }
    _asyncWake.notify_one();
    if (!_loader.joinable())
        _loader = std::thread([this] { loaderLoop(); });
    if (!_deliveryScheduler) {
        _deliveryScheduler = Director::getInstance()->getScheduler();
        _deliveryScheduler->retain();
        _deliveryScheduler->schedule([this](float) { deliverAsyncLoads(); }, this, 0.0f, false, kDeliveryKey);
    }
}

void TextureCache::loaderLoop() {
    std::unique_lock<std::mutex> lock(_asyncMutex);
    for (;;) {
        _asyncWake.wait(lock, [this] { return _quitLoader || !_toLoad.empty(); });
        if (_quitLoader)
            return;
        AsyncLoad load = _toLoad.front();
        _toLoad.pop_front();
        lock.unlock();
        // The image is this thread's alone until handed back: only its
        // pixels are touched here, never its reference count.
        std::string bytes;
        if (readWholeFile(load.fullPath, kWholeFileMaxBytes, bytes, load.unread))
            load.decoded = !bytes.empty() && load.image->initWithImageData(
                                                 reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        lock.lock();
        _loaded.push_back(load);
    }
}

void TextureCache::deliverAsyncLoads() {
    std::deque<AsyncLoad> loaded;
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        loaded.swap(_loaded);
    }
    // Hold the cache: a callback may drop the director and with it the cache.
    retain();
    for (AsyncLoad& load : loaded) {
        if (!load.unread.empty() && !isMissingFileProblem(load.unread))
            log("TextureCache: cannot read '%s': %s", load.fullPath.c_str(), load.unread.c_str());
        auto found = _asyncCallbacks.find(load.id);
        Texture2D* texture = nullptr;
        if (found != _asyncCallbacks.end()) {
            auto cached = _textures.find(load.fullPath);
            if (cached != _textures.end()) {
                texture = cached->second;
            } else if (load.decoded) {
                texture = new Texture2D();
                if (texture->initWithImage(load.image)) {
                    _textures[load.fullPath] = texture; // the cache's reference
                } else {
                    texture->release();
                    texture = nullptr;
                }
            }
        }
        if (load.image)
            load.image->release();
        if (found == _asyncCallbacks.end())
            continue; // unbound
        // Out of the table before the call: the callback may start or unbind loads.
        std::function<void(Texture2D*)> callback = std::move(found->second.callback);
        _asyncCallbacks.erase(found);
        if (callback)
            callback(texture);
    }
    if (_asyncCallbacks.empty())
        stopDelivering();
    release();
}

void TextureCache::stopDelivering() {
    if (!_deliveryScheduler)
        return;
    _deliveryScheduler->unschedule(kDeliveryKey, this);
    _deliveryScheduler->release();
    _deliveryScheduler = nullptr;
}

void TextureCache::unbindImageAsync(const std::string& filename) {
    const std::string key = filename.empty() ? std::string() : keyFor(filename);
    for (auto it = _asyncCallbacks.begin(); it != _asyncCallbacks.end();) {
        if (it->second.key == key) {
            // Moved out first: dropping a callback may run script code that starts loads.
            auto dropped = std::move(it->second.callback);
            it = _asyncCallbacks.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::unbindAllImageAsync() {
    auto dropped = std::move(_asyncCallbacks);
    _asyncCallbacks.clear();
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        _quitLoader = true;
    }
    _asyncWake.notify_all();
    if (_loader.joinable())
        _loader.join();
    std::deque<AsyncLoad> left;
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        left.swap(_toLoad);
        left.insert(left.end(), _loaded.begin(), _loaded.end());
        _loaded.clear();
        _quitLoader = false;
    }
    for (AsyncLoad& load : left)
        if (load.image)
            load.image->release();
    unbindAllImageAsync();
    stopDelivering();
}

} // namespace engine

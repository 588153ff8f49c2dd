#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Scheduler;
class Texture2D;

// Textures by key: the full path of the file they were loaded from, or the
// key an image was added under. The cache holds one reference to each.
class TextureCache : public Ref {
public:
    TextureCache() = default;
    ~TextureCache() override;
    static TextureCache* create();

    // Loads the file (through the search paths) once; null when it cannot be decoded.
    Texture2D* addImage(const std::string& filepath);
    Texture2D* addImage(Image* image, const std::string& key);
    // By key, tried as given and as a full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Decodes the file again into the texture already cached under it (or adds it).
    bool reloadTexture(const std::string& fileName);

    void removeAllTextures();
    // Textures nobody else holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);

    std::string getCachedTextureInfo() const;
    std::string getDescription() const;
    std::size_t getTextureCount() const { return _textures.size(); }

    // Reads and decodes the file on the cache's one loader thread; the
    // texture is made, cached and handed to the callback on the main thread,
    // at a frame after this call (null when the file cannot be decoded). A
    // file already cached is handed over at the next frame.
    void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    // The callbacks of loads not delivered yet are dropped, not called.
    void unbindImageAsync(const std::string& filename);
    void unbindAllImageAsync();
    // Ends the loader thread (waiting for the decode in progress); loads not
    // delivered yet are dropped.
    void waitForQuit();
    // Loads started and not delivered or dropped yet.
    std::size_t getAsyncLoadCount() const { return _asyncCallbacks.size(); }

private:
    std::string keyFor(const std::string& path) const;
    // Main thread, once per frame while loads are outstanding.
    void deliverAsyncLoads();
    void loaderLoop();
    void stopDelivering();

    std::map<std::string, Texture2D*> _textures;

    // Loads in flight. Only the request (id, path, image to fill) crosses to
    // the loader thread; the callbacks stay on the main thread.
    struct AsyncLoad {
        unsigned long id = 0;
        std::string fullPath;
        Image* image = nullptr; // made on the main thread, filled by the loader
        bool decoded = false;
        std::string unread; // why the file was not read, logged on the main thread
    };
    std::mutex _asyncMutex;
    std::condition_variable _asyncWake;
    std::deque<AsyncLoad> _toLoad; // guarded by _asyncMutex
    std::deque<AsyncLoad> _loaded; // guarded by _asyncMutex
    bool _quitLoader = false;      // guarded by _asyncMutex
    std::thread _loader;
    struct AsyncCallback {
        std::string key;
        std::function<void(Texture2D*)> callback;
    };
    std::map<unsigned long, AsyncCallback> _asyncCallbacks; // main thread only
    unsigned long _nextAsyncId = 0;
    Scheduler* _deliveryScheduler = nullptr; // held while delivering
};

} // namespace engine

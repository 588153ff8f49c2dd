/*
 * Wraps an unordered map of pointers so that storing a value retains it and dropping it releases
 * it. Copies take references of their own, while moves carry the existing ones over. Releasing can
 * run a destructor, so the map's own contents are brought up to date before a dropped value is
 * released.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A keyed collection of engine objects holding one reference on each value.
template <class K, class V>
class Map {
    static_assert(std::is_pointer<V>::value, "Map holds pointers to engine objects");
    static_assert(std::is_convertible<V, const Ref*>::value, "Map values must derive from Ref");

public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) {
        for (auto& kv : _data)
            if (kv.second)
                kv.second->retain();
    }
    // The references travel with the pointers, so no count changes; the clear makes sure the
    // source no longer lists values it has given up.
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Map() { clear(); }

    Map& operator=(const Map& other) {
        if (this != &other) {
            // The copy retains the new values before the move releases the old ones, so a value
            // held by both maps survives.
            Map copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    const_iterator find(const K& key) const { return _data.find(key); }

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // The result is a separate list in no set order, so a caller can erase entries while walking
    // it.
    std::vector<K> keys() const {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& kv : _data)
            result.push_back(kv.first);
        return result;
    }

    // Null when the key is absent.
    V at(const K& key) const {
        // A stored null looks the same as a missing key here; find tells them apart.
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }

    // Replaces (and releases) a value already under the key.
    void insert(const K& key, V object) {
        // Retaining first matters when the same object is put back under its key: a count of 1
        // goes to 2 and back to 1 instead of reaching 0.
        if (object)
            object->retain();
        auto it = _data.find(key);
        if (it == _data.end()) {
            _data.emplace(key, object);
            return;
        }
        V old = it->second;
        it->second = object;
        if (old)
            old->release();
    }

    std::size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end())
            return 0;
        V old = it->second;
        _data.erase(it);
        if (old)
            old->release();
        return 1;
    }

    void clear() {
        std::unordered_map<K, V> old;
        // Swapping first leaves the map empty before the first release, so a destructor that comes
        // back to it cannot disturb this loop.
        old.swap(_data);
        for (auto& kv : old)
            if (kv.second)
                kv.second->release();
    }

private:
    std::unordered_map<K, V> _data;
};

} // namespace engine

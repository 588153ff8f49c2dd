#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class __Array;

// Legacy keyed object store of the old container API. Keys are either
// strings or integers; each value is held with one reference.
class __Dictionary : public Ref {
public:
    static __Dictionary* create();

    ~__Dictionary() override;

    unsigned int count() const { return static_cast<unsigned int>(_stringKeys.size() + _intKeys.size()); }
    // A new autoreleased array of `__String` (string keys) then `__Integer` keys.
    __Array* allKeys() const;

    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(long key) const;
    // Replaces (and releases) a value already under the key; null is ignored.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, long key);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(long key);
    void removeAllObjects();

private:
    template <class Store, class Key>
    static void put(Store& store, const Key& key, Ref* object);
    template <class Store, class Key>
    static void drop(Store& store, const Key& key);

    std::map<std::string, Ref*> _stringKeys;
    std::map<long, Ref*> _intKeys;
};

} // namespace engine

/*
 * Keeps reference-counted objects under string keys and integer keys, in two separate ordered
 * maps. Both overloads of the set and remove calls go through the put and drop templates, which
 * pair each retain with its release. A stored value holds one reference per entry. Lookups return
 * the bare pointer without adding one, so a caller that needs the object beyond the life of the
 * entry must retain it.
 */
#include "engine/legacy/Dictionary.h"

#include "engine/legacy/Array.h"
#include "engine/legacy/Numbers.h"
#include "engine/legacy/String.h"

namespace engine {

__Dictionary* __Dictionary::create() { return static_cast<__Dictionary*>((new __Dictionary())->autorelease()); }

__Dictionary::~__Dictionary() { removeAllObjects(); }

template <class Store, class Key>
void __Dictionary::put(Store& store, const Key& key, Ref* object) {
    if (!object)
        return;
    // Retained before the old value is released, so setting the same object again under its key
    // cannot destroy it in between.
    object->retain();
    auto it = store.find(key);
    if (it == store.end()) {
        store.emplace(key, object);
        return;
    }
    Ref* old = it->second;
    it->second = object;
    old->release();
}

template <class Store, class Key>
void __Dictionary::drop(Store& store, const Key& key) {
    auto it = store.find(key);
    if (it == store.end())
        return;
    Ref* old = it->second;
    // The entry goes before the release, so a destructor that looks back into this dictionary does
    // not find the dying object.
    store.erase(it);
    old->release();
}

Ref* __Dictionary::objectForKey(const std::string& key) const {
    auto it = _stringKeys.find(key);
    return it == _stringKeys.end() ? nullptr : it->second;
}

Ref* __Dictionary::objectForKey(long key) const {
    auto it = _intKeys.find(key);
    return it == _intKeys.end() ? nullptr : it->second;
}

void __Dictionary::setObject(Ref* object, const std::string& key) { put(_stringKeys, key, object); }
void __Dictionary::setObject(Ref* object, long key) { put(_intKeys, key, object); }
void __Dictionary::removeObjectForKey(const std::string& key) { drop(_stringKeys, key); }
void __Dictionary::removeObjectForKey(long key) { drop(_intKeys, key); }

// Both maps are emptied into locals first; code run by a release then sees an empty dictionary,
// and changes it makes do not disturb these loops.
void __Dictionary::removeAllObjects() {
    std::map<std::string, Ref*> strings;
    std::map<long, Ref*> ints;
    strings.swap(_stringKeys);
    ints.swap(_intKeys);
    for (auto& kv : strings)
        kv.second->release();
    for (auto& kv : ints)
        kv.second->release();
}

__Array* __Dictionary::allKeys() const {
    __Array* keys = __Array::createWithCapacity(count());
    for (const auto& kv : _stringKeys)
        keys->addObject(__String::create(kv.first));
    for (const auto& kv : _intKeys)
        keys->addObject(__Integer::create(static_cast<int>(kv.first)));
    return keys;
}

} // namespace engine

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Legacy object list of the old container API; holds one reference per
// element, except where a remove is told not to release.
class __Array : public Ref {
public:
    static __Array* create();
    static __Array* createWithObject(Ref* object);
    static __Array* createWithArray(__Array* other);
    static __Array* createWithCapacity(std::size_t capacity);
    // The top-level array of a property list: strings and numbers become
    // __String, dictionaries __Dictionary, arrays __Array. Empty (the file layer
    // logs why) when the file holds no array.
    static __Array* createWithContentsOfFile(const std::string& fileName);

    ~__Array() override;

    std::size_t count() const { return _data.size(); }
    std::size_t capacity() const { return _data.capacity(); }
    // -1 when absent.
    long getIndexOfObject(Ref* object) const;
    Ref* getObjectAtIndex(std::size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    Ref* getLastObject() const { return _data.empty() ? nullptr : _data.back(); }
    Ref* getRandomObject() const;
    bool containsObject(Ref* object) const { return getIndexOfObject(object) >= 0; }
    bool isEqualToArray(__Array* other) const;

    void addObject(Ref* object);
    void addObjectsFromArray(__Array* other);
    void insertObject(Ref* object, std::size_t index);
    void setObject(Ref* object, std::size_t index);
    void removeLastObject(bool releaseObj = true);
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(std::size_t index, bool releaseObj = true);
    void removeObjectsInArray(__Array* other);
    void removeAllObjects();
    // Order is not kept: the last element takes the removed one's place.
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(std::size_t index);
    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(std::size_t index1, std::size_t index2);
    void replaceObjectAtIndex(std::size_t index, Ref* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint() { _data.shrink_to_fit(); }

    const std::vector<Ref*>& data() const { return _data; }

private:
    std::vector<Ref*> _data;
};

} // namespace engine

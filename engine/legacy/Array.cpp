/*
 * Keeps an ordered list of reference-counted objects and holds one reference per entry, so an
 * object added twice is retained twice. Adding and replacing retain the new object and ignore
 * null; removal releases by default, and exchanging or reversing only moves pointers. Objects are
 * compared by address, and lookups find the first match.
 */
#include "engine/legacy/Array.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
void releaseIf(Ref* object, bool doRelease) {
    if (object && doRelease)
        object->release();
}
} // namespace

// The new array is autoreleased, so a caller that wants to keep it must retain it.
__Array* __Array::create() { return static_cast<__Array*>((new __Array())->autorelease()); }

__Array* __Array::createWithObject(Ref* object) {
    __Array* array = create();
    array->addObject(object);
    return array;
}

__Array* __Array::createWithArray(__Array* other) {
    __Array* array = create();
    array->addObjectsFromArray(other);
    return array;
}

__Array* __Array::createWithCapacity(std::size_t capacity) {
    __Array* array = create();
    array->_data.reserve(capacity);
    return array;
}

__Array::~__Array() { removeAllObjects(); }

long __Array::getIndexOfObject(Ref* object) const {
    auto it = std::find(_data.begin(), _data.end(), object);
    return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
}

Ref* __Array::getRandomObject() const {
    if (_data.empty())
        return nullptr;
    return _data[static_cast<std::size_t>(std::rand()) % _data.size()];
}

bool __Array::isEqualToArray(__Array* other) const { return other && other->_data == _data; }

void __Array::addObject(Ref* object) {
    if (!object)
        return;
    object->retain();
    _data.push_back(object);
}

void __Array::addObjectsFromArray(__Array* other) {
    if (!other)
        return;
    const std::vector<Ref*> items = other->_data; // other may be this array
    for (Ref* object : items)
        addObject(object);
}

void __Array::insertObject(Ref* object, std::size_t index) {
    if (!object)
        return;
    object->retain();
    // An index past the end is clamped, so the object is appended.
    _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), object);
}

void __Array::setObject(Ref* object, std::size_t index) { replaceObjectAtIndex(index, object, true); }

void __Array::removeLastObject(bool releaseObj) {
    if (_data.empty())
        return;
    Ref* object = _data.back();
    _data.pop_back();
    releaseIf(object, releaseObj);
}

void __Array::removeObject(Ref* object, bool releaseObj) {
    const long index = getIndexOfObject(object);
    if (index >= 0)
        removeObjectAtIndex(static_cast<std::size_t>(index), releaseObj);
}

// With releaseObj false the array's reference is not given back and passes to the caller. The
// entry leaves _data before the release, so a destructor run by it sees the array already updated.
void __Array::removeObjectAtIndex(std::size_t index, bool releaseObj) {
    if (index >= _data.size())
        return;
    Ref* object = _data[index];
    _data.erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    releaseIf(object, releaseObj);
}

void __Array::removeObjectsInArray(__Array* other) {
    if (!other)
        return;
    // The copy lets an array be passed to itself, as the loop shrinks _data. Each item removes one
    // occurrence only.
    const std::vector<Ref*> items = other->_data;
    for (Ref* object : items)
        removeObject(object);
}

void __Array::removeAllObjects() {
    // The swap empties the array before the first release, so code run by a release does not meet
    // half-removed entries.
    std::vector<Ref*> old;
    old.swap(_data);
    for (Ref* object : old)
        releaseIf(object, true);
}

void __Array::fastRemoveObject(Ref* object) {
    const long index = getIndexOfObject(object);
    if (index >= 0)
        fastRemoveObjectAtIndex(static_cast<std::size_t>(index));
}

void __Array::fastRemoveObjectAtIndex(std::size_t index) {
    if (index >= _data.size())
        return;
    Ref* object = _data[index];
    // The last entry fills the gap, so nothing shifts but the order changes: removing index 1 from
    // a, b, c, d leaves a, d, c.
    _data[index] = _data.back();
    _data.pop_back();
    releaseIf(object, true);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    const long i1 = getIndexOfObject(object1);
    const long i2 = getIndexOfObject(object2);
    if (i1 >= 0 && i2 >= 0)
        exchangeObjectAtIndex(static_cast<std::size_t>(i1), static_cast<std::size_t>(i2));
}

void __Array::exchangeObjectAtIndex(std::size_t index1, std::size_t index2) {
    if (index1 < _data.size() && index2 < _data.size())
        std::swap(_data[index1], _data[index2]);
}

void __Array::replaceObjectAtIndex(std::size_t index, Ref* object, bool releaseObject) {
    if (index >= _data.size() || !object)
        return;
    // Retained before the old entry is released: if both are the same object and the array holds
    // its last reference, the other order would destroy it.
    object->retain();
    Ref* old = _data[index];
    _data[index] = object;
    releaseIf(old, releaseObject);
}

void __Array::reverseObjects() { std::reverse(_data.begin(), _data.end()); }

} // namespace engine

/*
 * Keeps a std::vector of raw pointers in step with the objects' reference counts: each path that
 * stores a pointer retains it, and each path that drops one releases it. Null elements are allowed
 * and are skipped when counting. Removal takes the pointer out of the array before releasing it,
 * because a release may run a destructor that looks at this list. Moves, swap and reverse only
 * relocate references, so they leave the counts alone.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A list of engine objects that holds one reference on each element:
// an object is retained when it goes in and released when it goes out.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to engine objects");
    static_assert(std::is_convertible<T, const Ref*>::value, "Vector elements must derive from Ref");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    // Reserves room only: Vector(8) has size 0, not eight null elements.
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    Vector(std::initializer_list<T> list) {
        for (T object : list)
            pushBack(object);
    }
    // Copying the array copies bare pointers, so the new list must add its own reference to each
    // object.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The references travel with the array. The source is emptied so that its destructor releases
    // nothing.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // The copy retains the new elements before the old ones are released, so an object
            // held by both lists never drops to zero in between.
            Vector copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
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

    std::size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    std::size_t capacity() const { return _data.capacity(); }
    void reserve(std::size_t n) { _data.reserve(n); }

    T at(std::size_t index) const { return _data.at(index); }
    // Null means an empty list or a stored null; check empty() to tell them apart.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    // -1 when the object is not in the list.
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    const std::vector<T>& data() const { return _data; }

    void pushBack(T object) {
        if (object)
            object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        for (T object : other._data)
            pushBack(object);
    }
    void insert(std::size_t index, T object) {
        if (object)
            object->retain();
        // An index past the end is clamped: inserting at 10 into a list of 3 appends at 3.
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), object);
    }
    void popBack() {
        if (_data.empty())
            return;
        T last = _data.back();
        _data.pop_back();
        releaseOne(last);
    }
    // Removes the first occurrence (every one when removeAll is set).
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // erase returns the position after the gap, so neighbouring duplicates are not
                // skipped. Each occurrence held its own reference and gives back one.
                it = _data.erase(it);
                releaseOne(object);
                if (!removeAll)
                    return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        T object = *position;
        auto next = _data.erase(position);
        releaseOne(object);
        return next;
    }
    // An index out of range is ignored here, whereas at() throws.
    void erase(std::size_t index) {
        if (index < _data.size())
            erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void clear() {
        // Move out first: a released object's destructor may touch this list.
        std::vector<T> old;
        old.swap(_data);
        for (T object : old)
            releaseOne(object);
    }
    void replace(std::size_t index, T object) {
        if (index >= _data.size())
            return;
        // Retain comes before release so that replacing an object with itself cannot destroy it
        // when this list holds the last reference.
        if (object)
            object->retain();
        T old = _data[index];
        _data[index] = object;
        releaseOne(old);
    }
    void swap(std::size_t a, std::size_t b) { std::swap(_data.at(a), _data.at(b)); }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // Compares pointers in order, not the contents of the objects.
    bool operator==(const Vector& other) const { return _data == other._data; }

private:
    void retainAll() {
        for (T object : _data)
            if (object)
                object->retain();
    }
    static void releaseOne(T object) {
        if (object)
            object->release();
    }

    std::vector<T> _data;
};

} // namespace engine

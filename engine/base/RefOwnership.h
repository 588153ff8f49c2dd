#pragma once

namespace engine {

template <class T>
struct RefSlotOf {
    using type = T;
};

// Points an owning slot at another object: the new one is retained before the old
// one is released, so handing a slot what it already holds never frees it. The
// slot alone names the type, so nullptr and derived objects go in as they are.
template <class T>
void assignRetained(T*& slot, typename RefSlotOf<T>::type* value) {
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

// Hands a newly made object to the autorelease pool, for callers (factories,
// scripts) that never release what they receive.
template <class T>
T* autoreleased(T* object) {
    if (object)
        object->autorelease();
    return object;
}

} // namespace engine

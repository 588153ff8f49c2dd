#pragma once

#include <cassert>

namespace engine {

// Reference-counted base of every engine object a script can see.
// Objects start with one reference; autorelease() hands that reference to
// the current autorelease pool, which drops it when the pool is drained.
class Ref {
public:
    // Inline: a frame retains and releases every node it visits.
    void retain() {
        assert(_referenceCount > 0 && "retain on a dead object");
        ++_referenceCount;
    }
    void release() {
        assert(_referenceCount > 0 && "release on a dead object");
        if (--_referenceCount == 0)
            delete this;
    }
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

    // The engine's id of this object, unique for the life of the process.
    unsigned int _ID;
    // 0 until the object is first pushed to scripts, then equal to _ID.
    int _luaID;
    // Free slot for the script host (the box or peer it keeps for the object).
    void* _scriptObject;

protected:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int _referenceCount;
};

// Number of Ref objects alive right now: lets tests prove nothing leaked.
int liveRefCount();

} // namespace engine

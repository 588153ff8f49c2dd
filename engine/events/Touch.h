#pragma once

#include "engine/base/Ref.h"
#include "engine/events/PointerPoints.h"

namespace engine {

// One finger.
class Touch : public Ref, public PointerPoints {
public:
    Touch() = default;

    // The first call also sets the start point; later calls move the
    // current point to the previous one.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return _id; }

private:
    int _id = 0;
};

} // namespace engine

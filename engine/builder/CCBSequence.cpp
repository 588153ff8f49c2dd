/*
 * Makes sequences and property tracks that the autorelease pool frees unless someone retains them;
 * a sequence in turn holds its own reference to each channel from the setter until it is replaced
 * or the sequence dies.
 */
#include "engine/builder/CCBSequence.h"

#include "engine/base/RefOwnership.h"

namespace engine {
namespace builder {

CCBSequenceProperty* CCBSequenceProperty::create(const std::string& name) {
    auto* property = new CCBSequenceProperty();
    property->_name = name;
    return autoreleased(property);
}

CCBSequence* CCBSequence::create(int id, const std::string& name, float duration, int chainedId) {
    auto* sequence = new CCBSequence();
    sequence->_id = id;
    sequence->_name = name;
    sequence->_duration = duration;
    sequence->_chainedId = chainedId;
    return autoreleased(sequence);
}

// nullptr alone has no pointer type, so the cast names it for assignRetained.
CCBSequence::~CCBSequence() {
    assignRetained(_callbackChannel, static_cast<CCBSequenceProperty*>(nullptr));
    assignRetained(_soundChannel, static_cast<CCBSequenceProperty*>(nullptr));
}

void CCBSequence::setCallbackChannel(CCBSequenceProperty* channel) { assignRetained(_callbackChannel, channel); }

void CCBSequence::setSoundChannel(CCBSequenceProperty* channel) { assignRetained(_soundChannel, channel); }

} // namespace builder
} // namespace engine

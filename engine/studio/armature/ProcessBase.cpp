/*
 * Switches the play-state flags together; once a process is complete, resume does nothing until
 * other code clears that flag.
 */
#include "engine/studio/armature/ProcessBase.h"

namespace engine {
namespace studio {

void ProcessBase::pause() {
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume() {
    if (_isComplete)
        return;
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop() {
    _isComplete = true;
    _isPlaying = false;
    _isPause = false;
}

} // namespace studio
} // namespace engine

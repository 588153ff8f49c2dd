/*
 * Owns the OpenAL device and the mixing context that the sounds play through. Opening takes the
 * system's default device, makes the context current and works out the source count; closing
 * undoes this in reverse and also cleans up a half-finished open.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace engine {
namespace audio {

bool AudioDevice::open(std::string* error) {
    if (isOpen())
        return true;
    _device = alcOpenDevice(nullptr);
    if (!_device) {
        *error = "no sound output device could be opened";
        return false;
    }
    _context = alcCreateContext(_device, nullptr);
    if (!_context || alcMakeContextCurrent(_context) != ALC_TRUE) {
        *error = "the sound output device refused a mixing context";
        close();
        return false;
    }
    ALCint mono = 0;
    ALCint stereo = 0;
    alcGetIntegerv(_device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(_device, ALC_STEREO_SOURCES, 1, &stereo);
    // Reports at least one source, even when both counts come back as 0.
    _sourceCount = mono + stereo > 0 ? mono + stereo : 1;
    // Sounds are placed only to pan them: no distance attenuation.
    alDistanceModel(AL_NONE);
    return true;
}

void AudioDevice::close() {
    if (_context) {
        // A context must not be current when it is destroyed, and must be destroyed before its
        // device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    if (_device)
        alcCloseDevice(_device);
    _context = nullptr;
    _device = nullptr;
    _sourceCount = 0;
}

} // namespace audio
} // namespace engine

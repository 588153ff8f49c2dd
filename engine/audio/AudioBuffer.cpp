/*
 * Turns a sound file into an OpenAL buffer in two steps. The first decodes the file to samples
 * without touching OpenAL, so it can run unlocked; the second uploads them and needs the mixing
 * context current. Both write a reason through error when they fail, so it must not be null.
 */
#include "engine/audio/AudioBuffer.h"

#include <AL/al.h>

#include <cstdint>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace audio {

bool decodeWholeFile(const std::string& fullPath, DecodedSound* sound, std::string* error) {
    AudioDecoder decoder;
    if (!decoder.open(fullPath, error))
        return false;
    const long chunk = 16384;
    std::vector<int16_t> samples;
    // Room for the announced length avoids regrowth: 3 seconds of stereo at 44100 Hz is 132300
    // frames times 2, or 264600 samples.
    samples.reserve(static_cast<std::size_t>(decoder.frames()) * decoder.channels());
    std::vector<int16_t> block(static_cast<std::size_t>(chunk) * decoder.channels());
    // The header's frame count is only a hint (MP3): read to the real end.
    while (long got = decoder.read(block.data(), chunk))
        samples.insert(samples.end(), block.begin(), block.begin() + got * decoder.channels());
    if (samples.empty()) {
        *error = "no sound data";
        return false;
    }
    sound->samples = std::move(samples);
    sound->channels = decoder.channels();
    sound->sampleRate = decoder.sampleRate();
    return true;
}

std::shared_ptr<AudioBuffer> AudioBuffer::create(const DecodedSound& sound, std::string* error) {
    // The byte size is passed as a 32-bit ALsizei, so at most 1073741823 two-byte samples fit.
    if (sound.samples.size() > static_cast<std::size_t>(INT32_MAX) / sizeof(int16_t)) {
        *error = "too long to keep in memory";
        return nullptr;
    }
    // OpenAL keeps an earlier error until it is read; without this it would be blamed on
    // alGenBuffers.
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        *error = "out of sound buffers";
        return nullptr;
    }
    const ALenum format = sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(name, format, sound.samples.data(), static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)),
                 sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        *error = "the sound data was refused by the mixer";
        return nullptr;
    }
    return std::shared_ptr<AudioBuffer>(new AudioBuffer(name, sound.duration()));
}

AudioBuffer::~AudioBuffer() { alDeleteBuffers(1, &_name); }

} // namespace audio
} // namespace engine

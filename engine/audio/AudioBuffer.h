#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace audio {

// A whole file decoded to 16-bit samples, before it becomes an OpenAL buffer.
struct DecodedSound {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;
    int sampleRate = 0;

    double duration() const {
        return channels > 0 && sampleRate > 0 ? static_cast<double>(samples.size() / channels) / sampleRate : 0.0;
    }
};

// Decodes the file at fullPath completely; false with the reason in error
// (nothing is kept from a file that fails half-way).
bool decodeWholeFile(const std::string& fullPath, DecodedSound* sound, std::string* error);

// One OpenAL buffer holding a short sound, shared by its cache entry and the
// instances playing it; deleted with the last of them. Created and destroyed
// with the mixing context current, under the audio core's lock.
class AudioBuffer {
public:
    // Null with a reason when OpenAL refuses the data.
    static std::shared_ptr<AudioBuffer> create(const DecodedSound& sound, std::string* error);
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    unsigned int name() const { return _name; }
    double duration() const { return _duration; }

private:
    AudioBuffer(unsigned int name, double duration) : _name(name), _duration(duration) {}

    unsigned int _name;
    double _duration;
};

} // namespace audio
} // namespace engine

#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag;

namespace engine {
namespace audio {

// Reads one sound file through libsndfile (WAV, Ogg Vorbis, FLAC, MP3, ...)
// as interleaved 16-bit samples, mono or stereo.
class AudioDecoder {
public:
    AudioDecoder() = default;
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens the file at fullPath; false with libsndfile's reason (or ours) in error.
    bool open(const std::string& fullPath, std::string* error);
    void close();
    bool isOpen() const { return _file != nullptr; }

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    // Frames the file header announces; the decoded count may differ slightly.
    int64_t frames() const { return _frames; }
    double duration() const { return _sampleRate > 0 ? static_cast<double>(_frames) / _sampleRate : 0.0; }

    // Up to count frames into out (count * channels() samples); 0 at the end.
    long read(int16_t* out, long count);
    // Moves to the frame; false when the file cannot seek there.
    bool seek(int64_t frame);

private:
    sf_private_tag* _file = nullptr;
    int _channels = 0;
    int _sampleRate = 0;
    int64_t _frames = 0;
};

} // namespace audio
} // namespace engine

#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace engine {
namespace audio {

// Feeds one OpenAL source from a decoder through a few queued buffers. The
// audio thread refills processed buffers; the main thread seeks. Every call
// is made under the audio core's lock with the mixing context current.
class AudioStream {
public:
    static constexpr int kBufferCount = 4;
    static constexpr long kChunkFrames = 4096;

    explicit AudioStream(std::unique_ptr<AudioDecoder> decoder);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Creates the buffers and queues the first chunks on source; false with a reason.
    bool attach(unsigned int source, bool loop, std::string* error);
    // Stops the source and gives its queue back; the buffers are deleted.
    void detach();

    // Unqueues what the source has played and refills it. With loop the file
    // starts over at its end without a gap.
    void refill(bool loop);
    // The whole file has been queued and played (never while looping).
    bool finished() const { return _endOfFile && _queued.empty(); }
    // Nothing left to play right now though more would come (a late refill).
    bool starved() const { return _queued.empty() && !_endOfFile; }

    double duration() const { return _decoder->duration(); }
    // Seconds into the file of the sample being heard.
    double position() const;
    // Restarts the queue at seconds; the source is left stopped.
    bool seek(double seconds, bool loop);

private:
    struct Chunk {
        unsigned int buffer;
        int64_t startFrame;
        long frames;
    };

    // Fills buffer with the next chunk and queues it; false when nothing was left.
    bool queueNext(unsigned int buffer, bool loop);
    void unqueueAll();

    std::unique_ptr<AudioDecoder> _decoder;
    unsigned int _source = 0;
    unsigned int _buffers[kBufferCount] = {};
    bool _haveBuffers = false;
    std::vector<unsigned int> _idle;
    std::deque<Chunk> _queued;
    std::vector<int16_t> _scratch;
    int64_t _nextFrame = 0;
    bool _endOfFile = false;
};

} // namespace audio
} // namespace engine

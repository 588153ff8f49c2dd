#include "engine/audio/AudioStream.h"

#include <AL/al.h>

#include <cmath>

namespace engine {
namespace audio {

AudioStream::AudioStream(std::unique_ptr<AudioDecoder> decoder)
    : _decoder(std::move(decoder)),
      _scratch(static_cast<std::size_t>(kChunkFrames) * static_cast<std::size_t>(_decoder->channels())) {}

AudioStream::~AudioStream() { detach(); }

bool AudioStream::attach(unsigned int source, bool loop, std::string* error) {
    alGetError();
    alGenBuffers(kBufferCount, _buffers);
    if (alGetError() != AL_NO_ERROR) {
        *error = "out of sound buffers";
        return false;
    }
    _haveBuffers = true;
    _source = source;
    _idle.assign(_buffers, _buffers + kBufferCount);
    refill(loop);
    if (_queued.empty()) {
        *error = "no sound data";
        detach();
        return false;
    }
    return true;
}

void AudioStream::detach() {
    if (!_haveBuffers)
        return;
    unqueueAll();
    alDeleteBuffers(kBufferCount, _buffers);
    _haveBuffers = false;
    _source = 0;
    _idle.clear();
}

void AudioStream::unqueueAll() {
    // Dropping the buffer binding of a stopped source empties its queue in
    // one step. The rewind leaves it in its initial state, where buffers
    // queued next count as unplayed (a stopped one would report them played,
    // and a paused stream would be refilled on and on).
    alSourceStop(_source);
    alSourceRewind(_source);
    alSourcei(_source, AL_BUFFER, 0);
    for (const Chunk& chunk : _queued)
        _idle.push_back(chunk.buffer);
    _queued.clear();
}

void AudioStream::refill(bool loop) {
    ALint processed = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !_queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _queued.pop_front();
        _idle.push_back(buffer);
    }
    while (!_idle.empty() && queueNext(_idle.back(), loop))
        _idle.pop_back();
}

bool AudioStream::queueNext(unsigned int buffer, bool loop) {
    if (_endOfFile) {
        // Looping switched on after the end was reached: start over.
        if (!loop || !_decoder->seek(0))
            return false;
        _endOfFile = false;
        _nextFrame = 0;
    }
    const int channels = _decoder->channels();
    const int64_t startFrame = _nextFrame;
    long filled = 0;
    while (filled < kChunkFrames) {
        long got = _decoder->read(_scratch.data() + filled * channels, kChunkFrames - filled);
        if (got > 0) {
            filled += got;
            _nextFrame += got;
            continue;
        }
        // A file that gives nothing right after a rewind cannot loop.
        if (!loop || _nextFrame == 0 || !_decoder->seek(0)) {
            _endOfFile = true;
            break;
        }
        _nextFrame = 0;
    }
    if (filled == 0)
        return false;
    const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, _scratch.data(), static_cast<ALsizei>(filled * channels * sizeof(int16_t)),
                 _decoder->sampleRate());
    alSourceQueueBuffers(_source, 1, &buffer);
    _queued.push_back(Chunk{buffer, startFrame, filled});
    return true;
}

double AudioStream::position() const {
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    int64_t frame = _queued.empty() ? _nextFrame : _queued.back().startFrame + _queued.back().frames;
    for (const Chunk& chunk : _queued) {
        if (offset < chunk.frames) {
            frame = chunk.startFrame + offset;
            break;
        }
        offset -= static_cast<ALint>(chunk.frames);
    }
    // A chunk that wrapped round the end of a looping file.
    if (_decoder->frames() > 0)
        frame %= _decoder->frames();
    return static_cast<double>(frame) / _decoder->sampleRate();
}

bool AudioStream::seek(double seconds, bool loop) {
    const int64_t frame = static_cast<int64_t>(std::floor(seconds * _decoder->sampleRate()));
    if (!_decoder->seek(frame))
        return false;
    unqueueAll();
    _nextFrame = frame;
    _endOfFile = false;
    refill(loop);
    return true;
}

} // namespace audio
} // namespace engine

/*
 * Drives one OpenAL source through the states Playing, Paused and Ended. A start call creates the
 * source, then either binds a whole cached buffer or attaches a stream that queues chunks. After
 * that service refills the stream and looks for the end, which takeEndNotice reports once until
 * the notice is renewed. Cached sounds leave looping and position to OpenAL, while streamed ones
 * leave them to the stream, so several methods branch on _stream.
 */
#include "engine/audio/AudioInstance.h"

#include <AL/al.h>

#include <cmath>

#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioLevels.h"
#include "engine/audio/AudioStream.h"

namespace engine {
namespace audio {

AudioInstance::AudioInstance(AudioChannel channel, std::string path, std::string fullPath)
    : _channel(channel), _path(std::move(path)), _fullPath(std::move(fullPath)) {}

AudioInstance::~AudioInstance() {
    // The stream gives its buffers back before the source goes, and the
    // source lets go of a cached buffer before that buffer may be freed.
    _stream.reset();
    if (_source) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
}

bool AudioInstance::createSource(const PlayOptions& options, float channelGain, std::string* error) {
    // Clears any older error, so that the check below sees the result of alGenSources alone.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        // Zero tells the destructor that there is no source to delete.
        _source = 0;
        *error = "out of sound sources";
        return false;
    }
    _loop = options.loop;
    alSourcef(_source, AL_PITCH, sanePitch(options.pitch));
    setGain(options.volume, channelGain);
    // Panning places a mono sound on a unit circle round the listener;
    // OpenAL plays stereo sounds as they are.
    const float pan = clampPan(options.pan);
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    // The point is always at distance 1: pan 0 gives (0, 0, -1), straight ahead, and pan 0.6 gives
    // (0.6, 0, -0.8). Clamping pan first keeps the square root's argument from going negative.
    alSource3f(_source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    return true;
}

bool AudioInstance::startCached(std::shared_ptr<AudioBuffer> buffer, const PlayOptions& options, float channelGain,
                                std::string* error) {
    if (!createSource(options, channelGain, error))
        return false;
    // Holding a share keeps the buffer alive for as long as the source uses it.
    _buffer = std::move(buffer);
    alSourcei(_source, AL_BUFFER, static_cast<ALint>(_buffer->name()));
    alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(_source);
    return true;
}

bool AudioInstance::startStreamed(std::unique_ptr<AudioDecoder> decoder, const PlayOptions& options, float channelGain,
                                  std::string* error) {
    if (!createSource(options, channelGain, error))
        return false;
    auto stream = std::make_unique<AudioStream>(std::move(decoder));
    // AL_LOOPING stays off for a stream, since it would repeat the queued chunks instead of the
    // file; the stream rewinds its decoder. If this fails, the local stream deletes its buffers
    // and the destructor later frees the source.
    if (!stream->attach(_source, _loop, error))
        return false;
    _stream = std::move(stream);
    alSourcePlay(_source);
    return true;
}

void AudioInstance::noticeEnd() {
    if (_state != State::Playing)
        return;
    // Starts as playing so that a query that writes nothing does not end the sound.
    ALint sourceState = AL_PLAYING;
    alGetSourcei(_source, AL_SOURCE_STATE, &sourceState);
    if (sourceState == AL_PLAYING)
        return;
    if (_stream && !_stream->finished()) {
        // The refill came late and the source ran dry: carry on.
        alSourcePlay(_source);
        return;
    }
    _state = State::Ended;
}

void AudioInstance::service() {
    if (_state == State::Ended)
        return;
    // Refilling comes first, so that a source that ran dry has new chunks queued when noticeEnd
    // restarts it.
    if (_stream)
        _stream->refill(_loop);
    noticeEnd();
}

bool AudioInstance::takeEndNotice() {
    if (_state != State::Ended || _endNoticed)
        return false;
    _endNoticed = true;
    return true;
}

void AudioInstance::pause() {
    // Catches a sound that has already run out. Marked Paused instead of Ended, it would play
    // again from the start on resume.
    service();
    if (_state != State::Playing)
        return;
    alSourcePause(_source);
    _state = State::Paused;
}

void AudioInstance::resume() {
    if (_state != State::Paused)
        return;
    alSourcePlay(_source);
    _state = State::Playing;
}

void AudioInstance::setLoop(bool loop) {
    _loop = loop;
    // A stream gets the new value at its next refill; one that has reached the end of its file
    // then starts over if looping was switched on.
    if (!_stream)
        alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioInstance::setGain(float volume, float channelGain) {
    // _volume is kept without the channel gain, so volume() returns the sound's own level: 0.5 on
    // a channel at 0.5 plays at 0.25 but reads 0.5.
    _volume = clampVolume(volume);
    alSourcef(_source, AL_GAIN, _volume * clampVolume(channelGain));
}

bool AudioInstance::seek(double seconds) {
    // Written as a negated range so that NaN is refused too; the exact duration is also out of
    // range.
    if (!(seconds >= 0.0 && seconds < duration()))
        return false;
    if (_stream) {
        if (!_stream->seek(seconds, _loop))
            return false;
        // The stream's seek leaves the source stopped. A paused sound stays that way, and resume
        // then starts it at the new place.
        if (_state == State::Playing)
            alSourcePlay(_source);
        return true;
    }
    alGetError();
    alSourcef(_source, AL_SEC_OFFSET, static_cast<float>(seconds));
    return alGetError() == AL_NO_ERROR;
}

double AudioInstance::position() const {
    if (_stream)
        return _stream->position();
    ALfloat seconds = 0.0f;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

double AudioInstance::duration() const { return _stream ? _stream->duration() : _buffer->duration(); }

} // namespace audio
} // namespace engine

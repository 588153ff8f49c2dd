#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioCore.h"

namespace engine {
namespace audio {

class AudioBuffer;
class AudioDecoder;
class AudioStream;

// One playing sound: an OpenAL source fed by a cached buffer or a stream.
// Lives in the core's table; every call is made under the core's lock.
class AudioInstance {
public:
    enum class State { Playing, Paused, Ended };

    AudioInstance(AudioChannel channel, std::string path, std::string fullPath);
    ~AudioInstance();
    AudioInstance(const AudioInstance&) = delete;
    AudioInstance& operator=(const AudioInstance&) = delete;

    // Both start playing at once; false with a reason.
    bool startCached(std::shared_ptr<AudioBuffer> buffer, const PlayOptions& options, float channelGain,
                     std::string* error);
    bool startStreamed(std::unique_ptr<AudioDecoder> decoder, const PlayOptions& options, float channelGain,
                       std::string* error);

    // The audio thread's turn: refills a stream and notices the end.
    void service();
    // Ended and not yet handed to the main thread; marks it handed.
    bool takeEndNotice();
    // Hand the end over again (to a new scheduler).
    void renewEndNotice() { _endNoticed = false; }

    void pause();
    void resume();
    void setLoop(bool loop);
    void setGain(float volume, float channelGain);
    bool seek(double seconds);
    double position() const;
    double duration() const;

    AudioChannel channel() const { return _channel; }
    State state() const { return _state; }
    bool isLoop() const { return _loop; }
    float volume() const { return _volume; }
    const std::string& path() const { return _path; }
    const std::string& fullPath() const { return _fullPath; }

    FinishCallback onFinish;

private:
    bool createSource(const PlayOptions& options, float channelGain, std::string* error);
    // Moves a playing instance whose source has stopped for good to Ended.
    void noticeEnd();

    AudioChannel _channel;
    std::string _path;
    std::string _fullPath;
    unsigned int _source = 0;
    std::shared_ptr<AudioBuffer> _buffer;
    std::unique_ptr<AudioStream> _stream;
    State _state = State::Playing;
    bool _endNoticed = false;
    bool _loop = false;
    float _volume = 1.0f;
};

} // namespace audio
} // namespace engine

#pragma once

#include <string>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace engine {
namespace audio {

// The default OpenAL output device with one context made current for the
// whole process. OpenAL Soft picks its backend from ALSOFT_DRIVERS (or its
// config), so "null" or "wave" run without a sound card.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False with a reason when no output device can be opened.
    bool open(std::string* error);
    void close();
    bool isOpen() const { return _context != nullptr; }
    // How many sources the device mixes at once (0 while closed).
    int sourceCount() const { return _sourceCount; }

private:
    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    int _sourceCount = 0;
};

} // namespace audio
} // namespace engine

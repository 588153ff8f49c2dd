#include "engine/audio/AudioDecoder.h"

#include <sndfile.h>

#include "engine/platform/WholeFile.h"

namespace engine {
namespace audio {

AudioDecoder::~AudioDecoder() { close(); }

bool AudioDecoder::open(const std::string& fullPath, std::string* error) {
    close();
    SF_INFO info{};
    // libsndfile gets the descriptor checked to be a regular file, never a
    // name it would open as whatever it is.
    const int fd = openRegularFile(fullPath, kWholeFileMaxBytes, *error);
    if (fd < 0)
        return false;
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2) {
        *error = "unsupported channel count " + std::to_string(info.channels);
        sf_close(file);
        return false;
    }
    if (info.samplerate <= 0 || info.frames <= 0) {
        *error = "no sound data";
        sf_close(file);
        return false;
    }
    // Float sources (Vorbis, MP3) are scaled into the 16-bit range instead
    // of wrapping on peaks above full scale.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    _file = file;
    _channels = info.channels;
    _sampleRate = info.samplerate;
    _frames = info.frames;
    return true;
}

void AudioDecoder::close() {
    if (_file)
        sf_close(_file);
    _file = nullptr;
    _channels = _sampleRate = 0;
    _frames = 0;
}

long AudioDecoder::read(int16_t* out, long count) {
    if (!_file || count <= 0)
        return 0;
    sf_count_t got = sf_readf_short(_file, out, count);
    return got > 0 ? static_cast<long>(got) : 0;
}

bool AudioDecoder::seek(int64_t frame) { return _file && sf_seek(_file, frame, SEEK_SET) == frame; }

} // namespace audio
} // namespace engine

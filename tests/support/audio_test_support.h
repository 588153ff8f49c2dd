// Sound tests without a sound card: OpenAL Soft mixes into its wave-file
// writer, and the file is read back with libsndfile once the device closes.
#pragma once

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

namespace audio_test {

// Points OpenAL Soft at its wave writer with a file of this process's own.
// OpenAL reads its settings once per process, at the first audio call, so
// every audio test calls this first. Returns the file the mix goes to.
inline const std::string& useWaveOutput() {
    static const std::string file = [] {
        const std::string dir = "/tmp/varnokt_audio_" + std::to_string(getpid());
        (void)!std::system(("mkdir -p '" + dir + "'").c_str());
        // Removed at exit, after the audio core (set up later, so ended
        // earlier) has closed the device and with it the mix file.
        static const std::string* removeAtExit = new std::string("rm -rf '" + dir + "'");
        std::atexit([] { (void)!std::system(removeAtExit->c_str()); });
        const std::string mix = dir + "/mix.wav";
        const std::string conf = dir + "/alsoft.conf";
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = float32\nfrequency = 44100\n"
                               "hrtf = false\n[wave]\nfile = "
                            << mix << "\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        return mix;
    }();
    return file;
}

inline std::string scratchDir() {
    const std::string& mix = useWaveOutput();
    return mix.substr(0, mix.rfind('/'));
}

// A sine tone file written with libsndfile; format is SF_FORMAT_* major|minor.
inline std::string writeTone(const std::string& name, int format, double seconds, int channels = 1,
                             double frequency = 440.0, int rate = 44100) {
    const std::string path = scratchDir() + "/" + name;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return "";
    const long frames = std::lround(seconds * rate);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path;
}

inline std::string writeWavTone(const std::string& name, double seconds, int channels = 1) {
    return writeTone(name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds, channels);
}

// What the device mixed, as stereo frames.
struct Mix {
    int rate = 0;
    std::vector<float> left, right;

    double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0.0; }

    static double rms(const std::vector<float>& channel, double from = 0, double to = 1e9, int rate = 44100) {
        const std::size_t a = static_cast<std::size_t>(std::max(0.0, from * rate));
        const std::size_t b = std::min(channel.size(), static_cast<std::size_t>(to * rate));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i)
            sum += channel[i] * channel[i];
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    double rmsLeft(double from = 0, double to = 1e9) const { return rms(left, from, to, rate); }
    double rmsRight(double from = 0, double to = 1e9) const { return rms(right, from, to, rate); }
    double rmsBoth(double from = 0, double to = 1e9) const { return std::max(rmsLeft(from, to), rmsRight(from, to)); }

    // Seconds during which either channel is above the threshold, counted in
    // 10 ms windows (a sine's zero crossings do not count as silence).
    double soundingSeconds(double threshold = 0.01) const {
        return windows([&](double a, double b) { return rmsBoth(a, b) > threshold; });
    }
    // Where the first and last sounding windows start (-1 when silent).
    double firstSounding(double threshold = 0.01) const {
        for (double t = 0; t < seconds(); t += kWindow)
            if (rmsBoth(t, t + kWindow) > threshold)
                return t;
        return -1;
    }
    double lastSounding(double threshold = 0.01) const {
        for (double t = std::floor(seconds() / kWindow) * kWindow; t >= 0; t -= kWindow)
            if (rmsBoth(t, t + kWindow) > threshold)
                return t;
        return -1;
    }
    double peak() const {
        float p = 0;
        for (float v : left)
            p = std::max(p, std::fabs(v));
        for (float v : right)
            p = std::max(p, std::fabs(v));
        return p;
    }

    // The mix from its first sounding window to its last, as alternating runs
    // of sound and silence (empty when silent).
    struct Run {
        bool sounding;
        double seconds;
    };
    std::vector<Run> runs(double threshold = 0.01) const {
        std::vector<Run> result;
        const double first = firstSounding(threshold);
        if (first < 0)
            return result;
        for (double t = first; t <= lastSounding(threshold); t += kWindow) {
            const bool sounding = rmsBoth(t, t + kWindow) > threshold;
            if (result.empty() || result.back().sounding != sounding)
                result.push_back({sounding, 0.0});
            result.back().seconds += kWindow;
        }
        return result;
    }

    static constexpr double kWindow = 0.01;

private:
    double windows(const std::function<bool(double, double)>& sounding) const {
        double total = 0;
        for (double t = 0; t < seconds(); t += kWindow)
            if (sounding(t, t + kWindow))
                total += kWindow;
        return total;
    }
};

// Reads the wave writer's file (complete once the device has closed).
inline Mix readMix() {
    Mix mix;
    SF_INFO info{};
    SNDFILE* file = sf_open(useWaveOutput().c_str(), SFM_READ, &info);
    if (!file)
        return mix;
    mix.rate = info.samplerate;
    std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < got; ++i) {
        mix.left.push_back(frames[i * info.channels]);
        mix.right.push_back(frames[i * info.channels + (info.channels > 1 ? 1 : 0)]);
    }
    return mix;
}

// Ticks the director's scheduler (so ended sounds are handed over) until
// done() or the deadline; true when done() came true. The deadline only
// bounds a hang: a busy machine may take many times a sound's length.
inline bool tickUntil(const std::function<bool()>& done, double deadlineSeconds = 60.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::Director::getInstance()->getScheduler()->update(0.005f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Lets the mix run for a while, ticking the scheduler meanwhile. Only for
// checks that nothing happens meanwhile: on a busy machine the mixer may
// not have mixed that long yet (tickUntilMixed waits for that).
inline void tickFor(double seconds) {
    tickUntil([] { return false; }, seconds);
}

// Seconds of sound the open device has written to its wave file so far. The
// writer mixes on OpenAL's own thread by the clock and, when it lagged (a busy
// machine), catches up in one go: the mix's own clock, not the wall's.
inline double mixedSeconds() {
    struct stat info {};
    if (stat(useWaveOutput().c_str(), &info) != 0)
        return 0.0;
    return static_cast<double>(info.st_size) / (44100.0 * 2 * sizeof(float)); // stereo float32
}

// Ticks the scheduler until the open device has mixed `seconds` more than
// when called (a stdio buffer, about 12 ms, may still be unwritten), however
// late its thread runs.
inline bool tickUntilMixed(double seconds) {
    const double from = mixedSeconds();
    return tickUntil([&] { return mixedSeconds() >= from + seconds; });
}

// Ends both engines, so the device closes and the mix file is complete.
inline void endBoth() {
    simpleaudio::SimpleAudioEngine::end();
    engine::experimental::AudioEngine::end();
}

inline Mix finishMix() {
    endBoth();
    return readMix();
}

// Log lines that mention text, written while it lives.
class LogLines {
public:
    explicit LogLines(std::string text) : _text(std::move(text)) {
        _sink = engine::addLogSink([this](const std::string& line) {
            if (line.find(_text) != std::string::npos)
                _lines.push_back(line);
        });
    }
    ~LogLines() { engine::removeLogSink(_sink); }
    const std::vector<std::string>& lines() const { return _lines; }

private:
    std::string _text;
    int _sink;
    std::vector<std::string> _lines;
};

// Every audio test starts on the wave writer and ends both engines.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { useWaveOutput(); }
    void TearDown() override { endBoth(); }
};

} // namespace audio_test

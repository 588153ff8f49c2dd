// A device, a FIFO, a folder or a file over the cap named where a file is
// expected: every whole-file reader refuses it with one log line instead of
// reading for ever. Each call runs in a child process that the test kills
// if it has not finished when its (generous) deadline comes, so a reader
// that would hang makes the test fail, not hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/3d/Sprite3D.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/extension/ParticleSystem3D.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/ZipFile.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/engine_test_support.h"

namespace {

// What a child reports through its pipe: "ok" when the reader gave nothing,
// then the log lines it wrote, one a line.
struct ChildOutcome {
    // Stays false when the pipe cannot be made, the deadline passes, or the child crashes or exits
    // with a non-zero status.
    bool finished = false;
    std::string report;
};

// Forks, lets the child run the reader and send its verdict and log lines through the pipe, and
// polls for its exit. The parent reads only after the child has ended, so a report has to fit in
// the pipe's buffer; a child blocked in write would be killed at the deadline. As each reader runs
// in a forked copy, whatever it caches or leaves open does not reach the next one.
ChildOutcome runInChild(const std::function<bool()>& refused) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        std::string report;
        engine::addLogSink([&report](const std::string& line) { report += line + "\n"; });
        // The sink fills report while refused() runs, and the sum reads report only afterwards, so
        // the verdict comes first in the text although the lines were logged before it.
        report = (refused() ? "ok\n" : "read\n") + report;
        (void)!::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    // Generous: a refusal takes milliseconds; only a reader that never
    // stops gets here, on any machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child is still running, which leaves the parent
    // free to check the deadline between polls.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(channel[0]);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    char chunk[4096];
    ssize_t got;
    // Reading stops at end of file, which can come only because no write end is left open: the
    // parent closed its own above and the child's went with its exit.
    while ((got = ::read(channel[0], chunk, sizeof chunk)) > 0)
        outcome.report.append(chunk, static_cast<std::size_t>(got));
    ::close(channel[0]);
    return outcome;
}

// One path to hand to every reader, with the text its log line must contain; name serves only to
// label failures.
struct Target {
    const char* name;
    std::string path;
    std::string reason;
};

// Wraps one engine call so that its own way of failing, be it null, empty or false, becomes a
// single yes or no.
struct Reader {
    const char* name;
    std::function<bool(const std::string&)> refuses; // true when it gave nothing
    bool givesReason;                                // false: a reader that looks first and says "not found"
};

class NonRegularFiles : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/non_regular_files_XXXXXX";
        root = ::mkdtemp(pattern);
        // Nothing opens this FIFO for writing, so a plain blocking open for reading would wait
        // without end.
        ASSERT_EQ(::mkfifo((root + "/pipe.png").c_str(), 0600), 0);
        std::filesystem::create_directory(root + "/folder.png");
        // Sparse: one byte over the cap costs no disk.
        const int fd = ::open((root + "/huge.png").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // One byte past the cap is the smallest size that must be refused.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(engine::kWholeFileMaxBytes + 1)), 0);
        ::close(fd);
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        EngineTest::TearDown();
    }
    std::string root;
};

TEST_F(NonRegularFiles, EveryReaderRefusesWithOneLineAndNothingHangs) {
    const std::vector<Target> targets = {
        {"zero device", "/dev/zero", "a character device, not a file"},
        {"random device", "/dev/urandom", "a character device, not a file"},
        {"FIFO without a writer", root + "/pipe.png", "a FIFO, not a file"},
        {"folder", root + "/folder.png", "a folder, not a file"},
        {"sparse file over the cap", root + "/huge.png", "larger than the cap of 256 MiB"},
    };
    auto* files = engine::FileUtils::getInstance();
    // Both particle readers rewrite this file before they load it; the children run one after
    // another, so they never compete for it.
    const std::string effectPath = root + "/effect.json";
    const std::vector<Reader> readers = {
        {"FileUtils::getStringFromFile", [files](const std::string& p) { return files->getStringFromFile(p).empty(); },
         true},
        {"FileUtils::getDataFromFile", [files](const std::string& p) { return files->getDataFromFile(p).isNull(); },
         true},
        {"FileUtils::getFileData",
         [files](const std::string& p) {
             ssize_t size = 0;
             unsigned char* bytes = files->getFileData(p, "rb", &size);
             // The buffer belongs to the caller; free accepts the null that a refusal gives.
             std::free(bytes);
             return bytes == nullptr;
         },
         true},
        {"FileUtils::getValueMapFromFile",
         [files](const std::string& p) { return files->getValueMapFromFile(p).empty(); }, true},
        {"Image::initWithImageFile",
         [](const std::string& p) {
             auto* image = new engine::Image();
             // The result is taken before release, which may destroy the image.
             const bool failed = !image->initWithImageFile(p);
             image->release();
             return failed;
         },
         true},
        {"Sprite::create", [](const std::string& p) { return engine::Sprite::create(p) == nullptr; }, true},
        {"TextureCache::addImageAsync",
         [](const std::string& p) {
             bool called = false, failed = false;
             auto* director = engine::Director::getInstance();
             director->getTextureCache()->addImageAsync(p, [&](engine::Texture2D* texture) {
                 called = true;
                 failed = texture == nullptr;
             });
             // The callback arrives through the scheduler, so it is stepped by hand here. The loop
             // also keeps called and failed alive for the callback that refers to them; if it
             // never came, the parent's deadline would end the child.
             while (!called)
                 director->getScheduler()->update(0.016f);
             return failed;
         },
         true},
        {"SpriteFrameCache::addSpriteFramesWithFile",
         [](const std::string& p) {
             engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p);
             // The call's outcome is not looked at, so for this reader the log line alone shows
             // the refusal.
             return true;
         },
         true},
        {"ZipFile::createWithFile",
         [](const std::string& p) {
             engine::ZipFile* zip = engine::ZipFile::createWithFile(p);
             delete zip;
             return zip == nullptr;
         },
         true},
        {"AudioDecoder::open",
         [](const std::string& p) {
             engine::audio::AudioDecoder decoder;
             std::string error;
             const bool failed = !decoder.open(p, &error);
             // The decoder hands its reason back in error, so it is logged here to give the one
             // line the test expects; a line logged by open itself would make two and fail the
             // count.
             engine::log("audio: cannot open '%s': %s", p.c_str(), error.c_str());
             return failed;
         },
         true},
        {"PUParticleSystem3D texture",
         [effectPath](const std::string& p) {
             // The path under test sits inside a valid effect file, as in {"version": 1,
             // "renderer": {"texture": "/dev/zero"}}. The temporary stream closes at the end of
             // this statement, so the file is complete before create reads it.
             std::ofstream(effectPath) << R"({"version": 1, "renderer": {"texture": ")" << p << R"("}})";
             auto* system = engine::PUParticleSystem3D::create(effectPath);
             // The system itself must still be created; only its texture may be missing, so a null
             // system counts as a failure.
             return system && system->getTexture() == nullptr;
         },
         true},
        {"PUParticleSystem3D material",
         [effectPath](const std::string& p) {
             std::ofstream(effectPath) << R"({"version": 1})";
             // Here the effect file names no texture and the path under test goes in as the second
             // argument.
             auto* system = engine::PUParticleSystem3D::create(effectPath, p);
             return system && system->getTexture() == nullptr;
         },
         true},
        {"Sprite3D::create", [](const std::string& p) { return engine::Sprite3D::create(p) == nullptr; }, false},
    };
    for (const Target& target : targets) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.name) + " on the " + target.name);
            const ChildOutcome outcome = runInChild([&] { return reader.refuses(target.path); });
            // An assertion rather than an expectation, so the first reader that hangs ends the
            // test instead of costing 60 seconds for each further pair.
            ASSERT_TRUE(outcome.finished) << "still reading after 60 s, or died";
            std::vector<std::string> lines;
            std::size_t start = 0;
            // Cuts the report at each newline: "ok\nreason\n" becomes "ok" and "reason". Text
            // after the last newline would be dropped.
            for (std::size_t end; (end = outcome.report.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(outcome.report.substr(start, end - start));
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0], "ok");
            // The verdict plus exactly one log line: a silent refusal gives 1 and a reason logged
            // at two levels gives 3.
            ASSERT_EQ(lines.size(), 2u) << outcome.report;
            if (reader.givesReason) {
                EXPECT_NE(lines[1].find(target.reason), std::string::npos) << lines[1];
            }
        }
    }
}

// The reader itself: a file within the cap is read whole; the cap is checked
// on what is read as well as on the size the file states.
TEST_F(NonRegularFiles, ARegularFileIsReadWholeWithinItsCap) {
    const std::string path = root + "/small.bin";
    // The length is passed because a string built from the bare literal would stop at the zero
    // byte and hold only "ab".
    std::ofstream(path, std::ios::binary) << std::string("ab\0cd", 5);
    std::string out, problem;
    // The cap is inclusive: five bytes pass with a cap of 5 and are refused with a cap of 4.
    EXPECT_TRUE(engine::readWholeFile(path, 5, out, problem)) << problem;
    EXPECT_EQ(out, std::string("ab\0cd", 5));
    EXPECT_FALSE(engine::readWholeFile(path, 4, out, problem));
    EXPECT_EQ(problem, "larger than the cap of 4 bytes");
    // The earlier call left five bytes in out, so this shows that a refusal clears it.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(engine::readWholeFile(root + "/missing", 5, out, problem));
    EXPECT_TRUE(engine::isMissingFileProblem(problem));
    // A missing file stays quiet in the engine's readers.
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(engine::FileUtils::getInstance()->getStringFromFile(root + "/missing").empty());
    // The sink refers to the local lines, so it has to be removed before the test returns.
    engine::removeLogSink(sink);
    EXPECT_TRUE(lines.empty());
}

} // namespace

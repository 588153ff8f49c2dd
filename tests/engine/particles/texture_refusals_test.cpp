// An embedded particle texture that cannot be used: the system stands without
// a texture, and the log has one line for it, with the true reason.
#include <openssl/evp.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/particles/Particles.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::ParticleSystemQuad;

// Builds embedded texture data that fails at a chosen stage, base64, inflating, size or image
// decoding, and checks that the system is still made, without a texture and with one log line. The
// two helpers pack bytes the way a plist carries them, zlibOf first and base64Of around it, so a
// case can be sound up to the stage it tests. The fixture collects log lines through a sink for
// the whole test, and the loop clears them before each case.
std::string base64Of(const std::string& bytes) {
    std::vector<unsigned char> text(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length));
}

std::string zlibOf(const std::string& bytes) {
    // compressBound gives the worst-case size, which compress2 needs as room. It then writes the
    // real size back, and the string is cut to that; otherwise padding would follow the stream.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    packed.resize(size);
    return packed;
}

class ParticleTextureRefusals : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        engine::removeLogSink(_sink);
        engine::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineTest::TearDown();
    }
    std::vector<std::string> logged;

private:
    int _sink = 0;
};

TEST_F(ParticleTextureRefusals, OneLineWithTheReasonPerRefusedTexture) {
    // Each case passes every stage before the one it names. The third inflates to (16 << 20) + 1 =
    // 16777217 bytes, one over 16 MiB, though its packed form is small, so it is the inflated size
    // that is refused.
    const struct {
        const char* name;
        std::string data;
        const char* texture; // the "texture" key: a file that is not there
        const char* reason;
    } cases[] = {
        {"not base64", "%%%%", "", "not base64 text"},
        {"not zlib", base64Of("plain bytes, never packed"), "", "not zlib or gzip data"},
        {"over the cap", base64Of(zlibOf(std::string((16u << 20) + 1, '\0'))), "missing.png",
         "larger than 16 MiB once inflated"},
        {"not an image", base64Of(zlibOf("no image at all")), "", "not an image ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        engine::ValueMap description;
        description["totalParticles"] = engine::Value(10);
        description["textureData"] = engine::Value(c.data);
        description["texture"] = engine::Value(std::string(c.texture));
        ParticleSystemQuad* system = ParticleSystemQuad::create(description);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getTexture(), nullptr);
        // One line even when the named file is missing too. The message tests for an empty list
        // first, because reading the first line of none would be undefined.
        ASSERT_EQ(logged.size(), 1u) << (logged.empty() ? "" : logged[0] + " | " + logged.back());
        EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
        // Where a case names a fallback file, the same single line has to mention it in quotes.
        if (*c.texture) {
            EXPECT_NE(logged[0].find(std::string("'") + c.texture + "'"), std::string::npos) << logged[0];
        }
    }
}

} // namespace

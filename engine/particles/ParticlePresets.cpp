// The eleven ready-made effects. Each sets its own emitter; they share one
// small soft dot texture made here, so they need no file.

#include <cmath>
#include <vector>

#include "engine/base/Director.h"
#include "engine/particles/Particles.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Both the lookup and the insertion in presetTexture use this key, so the first preset builds the
// dot and later ones find it in the cache.
const char* const kDotKey = "/engine/particle-dot";

// A white 16 x 16 dot whose alpha falls off from the middle (premultiplied).
Texture2D* presetTexture() {
    // The cache is asked first, so the pixels are computed again only if the entry has gone. The
    // caller gets a borrowed pointer and must not release it.
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture2D* texture = cache->getTextureForKey(kDotKey))
        return texture;
    const int side = 16;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The + 0.5f samples pixel centres and maps them to -1..1: x = 0 gives -0.9375 and x =
            // 7 gives -0.0625. The dot is therefore symmetric, with its middle between pixels 7
            // and 8.
            const float dx = (static_cast<float>(x) + 0.5f) / side * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / side * 2.0f - 1.0f;
            // Without the floor at 0 the corners would go negative, as their distance is about
            // 1.33. Pixel (7, 7) is about 0.088 from the middle, so its alpha is 0.912, stored as
            // 232.
            const float alpha = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const auto value = static_cast<unsigned char>(std::lround(alpha * 255.0f));
            unsigned char* pixel = &pixels[static_cast<std::size_t>((y * side + x) * 4)];
            // White times alpha is alpha itself, so all four channels get the same value. This has
            // to agree with the premultiplied flag passed to initWithRawData.
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = value;
        }
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), pixels.size(), side, side, 8, true))
        texture = cache->addImage(image, kDotKey);
    // Drops the reference that new gave. When the raw data was refused, texture is still null and
    // the preset is left without one.
    image->release();
    return texture;
}

// What every preset shares: endless, centred in the window, one texture.
void commonSetUp(ParticleSystem* system, float life, float lifeVar) {
    // With this value update() never ends the emission by elapsed time; a preset that should stop
    // sets its own duration afterwards.
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setLife(life);
    system->setLifeVar(lifeVar);
    // Rate times mean life equals the pool size, so the pool stays about full: fire has 250 / 3 =
    // 83.3 particles a second. The total must already be set, so the base initialiser has to run
    // before this. setEmissionRate still caps the result, and a life of 0 gives no emission
    // instead of a division by zero.
    system->setEmissionRate(life > 0.0f ? static_cast<float>(system->getTotalParticles()) / life : 0.0f);
    const Size window = Director::getInstance()->getWinSize();
    system->setPosition(window.width / 2.0f, window.height / 2.0f);
    // The call is virtual: the quad version also sets the texture rectangle to the whole dot.
    system->setTexture(presetTexture());
    // Makes initParticle give each particle a size change of 0, so it keeps its start size for
    // life.
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
}

// Builds one preset with the given pool size. initWithTotalParticles is overridden by each preset,
// so this call applies its settings. On failure the object is deleted directly, since it is not in
// the autorelease pool yet; on success the caller must retain it or add it to a parent to keep it.
template <class T>
T* createPreset(int total) {
    auto* system = new T();
    if (!system->initWithTotalParticles(total)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

} // namespace

// Defines both factories of a preset. They differ only in the pool size, so a preset whose rate
// comes from commonSetUp gets denser or thinner with the number asked for.
#define ENGINE_PRESET_CREATE(Name, total)                                                                              \
    Name* Name::create() { return createPreset<Name>(total); }                                                         \
    Name* Name::createWithTotalParticles(int numberOfParticles) { return createPreset<Name>(numberOfParticles); }

// The number is the default pool size, the most particles alive at once, and not a rate.
ENGINE_PRESET_CREATE(ParticleFire, 250)
ENGINE_PRESET_CREATE(ParticleFireworks, 1500)
ENGINE_PRESET_CREATE(ParticleSun, 350)
ENGINE_PRESET_CREATE(ParticleGalaxy, 200)
ENGINE_PRESET_CREATE(ParticleFlower, 250)
ENGINE_PRESET_CREATE(ParticleMeteor, 150)
ENGINE_PRESET_CREATE(ParticleSpiral, 500)
ENGINE_PRESET_CREATE(ParticleExplosion, 700)
ENGINE_PRESET_CREATE(ParticleSmoke, 200)
ENGINE_PRESET_CREATE(ParticleSnow, 700)
ENGINE_PRESET_CREATE(ParticleRain, 1000)
#undef ENGINE_PRESET_CREATE

bool ParticleFire::initWithTotalParticles(int numberOfParticles) {
    // The base call comes first in every preset: it sets the total that commonSetUp divides by and
    // resets the blend function, so settings made before it would be lost.
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 3.0f, 0.25f);
    setGravity(Vec2(0, 0));
    setRadialAccel(0);
    setSpeed(60);
    setSpeedVar(20);
    setAngle(90);
    setAngleVar(10);
    setPosVar(Vec2(40, 20));
    setStartSize(54);
    setStartSizeVar(10);
    setStartColor(Color4F(0.76f, 0.25f, 0.12f, 1.0f));
    // With additive blending black adds no light, so particles fade out by darkening although
    // their alpha stays 1.
    setEndColor(Color4F(0, 0, 0, 1));
    setBlendAdditive(true);
    return true;
}

// A fountain under gravity: a particle leaving straight up at 180 slows by 90 a second, peaks
// after 2 seconds and then falls for the rest of its 2.5 to 4.5 seconds.
bool ParticleFireworks::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 3.5f, 1.0f);
    setGravity(Vec2(0, -90));
    setSpeed(180);
    setSpeedVar(50);
    setAngle(90);
    setAngleVar(20);
    setStartSize(8);
    setStartSizeVar(2);
    setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    // 0.5 plus or minus 0.5 lets each colour channel land anywhere from 0 to 1 on its own, so
    // every spark gets its own hue. Alpha stays within 0.9 to 1 after clamping.
    setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.1f));
    setEndColor(Color4F(0.1f, 0.1f, 0.1f, 0.2f));
    setEndColorVar(Color4F(0.1f, 0.1f, 0.1f, 0.2f));
    return true;
}

// A glowing ball: speeds of 15 to 25 over lives of 0.5 to 1.5 seconds carry particles only 7.5 to
// 37.5 units out, so dots of size 20 to 40 overlap heavily.
bool ParticleSun::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 1.0f, 0.5f);
    setSpeed(20);
    setSpeedVar(5);
    setAngle(90);
    // A variance of 360 each way spans two full turns, which still spreads directions evenly
    // around the circle.
    setAngleVar(360);
    setStartSize(30);
    setStartSizeVar(10);
    setStartColor(Color4F(0.76f, 0.25f, 0.12f, 1.0f));
    setEndColor(Color4F(0, 0, 0, 1));
    setBlendAdditive(true);
    return true;
}

bool ParticleGalaxy::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 4.0f, 1.0f);
    setSpeed(60);
    setSpeedVar(10);
    // The negative radial value pulls particles back to the middle while the equal tangential one
    // pushes them sideways, counterclockwise with y up. Together they bend the straight launch
    // into a swirl.
    setRadialAccel(-80);
    setTangentialAccel(80);
    setAngle(90);
    setAngleVar(360);
    setStartSize(37);
    setStartSizeVar(10);
    setStartColor(Color4F(0.12f, 0.25f, 0.76f, 1.0f));
    setEndColor(Color4F(0, 0, 0, 1));
    setBlendAdditive(true);
    return true;
}

bool ParticleFlower::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 4.0f, 1.0f);
    setSpeed(80);
    setSpeedVar(10);
    setRadialAccel(-60);
    // Much weaker than the inward pull of 60, so paths bend only slightly instead of swirling as
    // in the galaxy preset.
    setTangentialAccel(15);
    setAngle(90);
    setAngleVar(360);
    setStartSize(30);
    setStartSizeVar(10);
    setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    setEndColor(Color4F(0, 0, 0, 1));
    setBlendAdditive(true);
    return true;
}

bool ParticleMeteor::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 2.0f, 1.0f);
    // Gravity does the moving here: after one second it has added 200 on each axis, against a
    // launch speed of 10 to 20, so the tail streams up and to the left whatever the launch angle.
    setGravity(Vec2(-200, 200));
    setSpeed(15);
    setSpeedVar(5);
    setAngle(90);
    setAngleVar(360);
    setStartSize(60);
    setStartSizeVar(10);
    setStartColor(Color4F(0.2f, 0.4f, 0.7f, 1.0f));
    setStartColorVar(Color4F(0, 0, 0.2f, 0.1f));
    setEndColor(Color4F(0, 0, 0, 1));
    setBlendAdditive(true);
    return true;
}

bool ParticleSpiral::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    // Life, speed and angle all have zero variance, so each particle is launched alike and only
    // colour differs. Emitted 500 / 12 = 41.7 times a second, they string out along one curve. Any
    // variance in these would blur the line.
    commonSetUp(this, 12.0f, 0.0f);
    setSpeed(150);
    setSpeedVar(0);
    setRadialAccel(-380);
    setTangentialAccel(45);
    setAngle(90);
    setAngleVar(0);
    setStartSize(20);
    setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.0f));
    setEndColor(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    setEndColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.0f));
    return true;
}

bool ParticleExplosion::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 5.0f, 2.0f);
    // One burst: everything is emitted in the first tenth of a second.
    setDuration(0.1f);
    // Replaces the 700 / 5 = 140 a second from commonSetUp, so it must come after it. 700 / 0.1 =
    // 7000 stays under the cap of 10000; for totals above 1000 the cap decides the rate.
    setEmissionRate(static_cast<float>(getTotalParticles()) / 0.1f);
    setSpeed(70);
    setSpeedVar(40);
    setAngle(90);
    setAngleVar(360);
    setStartSize(15);
    setStartSizeVar(10);
    setStartColor(Color4F(0.7f, 0.1f, 0.2f, 1.0f));
    setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.0f));
    // Alpha ends at 0 with no variance, so fragments fade out fully and do not vanish abruptly.
    setEndColor(Color4F(0.5f, 0.5f, 0.5f, 0.0f));
    setEndColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.0f));
    return true;
}

bool ParticleSmoke::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 4.0f, 1.0f);
    setSpeed(25);
    setSpeedVar(10);
    setAngle(90);
    setAngleVar(5);
    setPosVar(Vec2(20, 0));
    setStartSize(60);
    setStartSizeVar(10);
    setStartColor(Color4F(0.8f, 0.8f, 0.8f, 1.0f));
    setStartColorVar(Color4F(0.02f, 0.02f, 0.02f, 0.0f));
    setEndColor(Color4F(0, 0, 0, 1));
    return true;
}

bool ParticleSnow::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    // Lives run from 30 to 60 seconds, which just reaches the life cap of 60.
    commonSetUp(this, 45.0f, 15.0f);
    const Size window = Director::getInstance()->getWinSize();
    // Overrides the centring done by commonSetUp: flakes start 10 units above the top edge, and
    // the position variance of half the width spreads them across the whole window.
    setPosition(window.width / 2.0f, window.height + 10.0f);
    setPosVar(Vec2(window.width / 2.0f, 0));
    setGravity(Vec2(0, -1));
    setSpeed(5);
    setSpeedVar(1);
    setRadialAccel(0);
    setTangentialAccel(0);
    setAngle(-90);
    setAngleVar(5);
    setStartSize(10);
    setStartSizeVar(5);
    // Replaces the 700 / 45 = 15.6 from commonSetUp. At 10 a second and at most 60 seconds each,
    // about 600 flakes live at once, so the default pool does not fill up.
    setEmissionRate(10);
    setStartColor(Color4F(1, 1, 1, 1));
    setStartColorVar(Color4F(0, 0, 0, 0));
    setEndColor(Color4F(1, 1, 1, 0));
    return true;
}

bool ParticleRain::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    commonSetUp(this, 4.5f, 0.0f);
    const Size window = Director::getInstance()->getWinSize();
    setPosition(window.width / 2.0f, window.height);
    setPosVar(Vec2(window.width / 2.0f, 0));
    // The sideways part slants the rain: over 4.5 seconds it drifts a drop about 100 units to the
    // right.
    setGravity(Vec2(10, -10));
    setSpeed(130);
    setSpeedVar(30);
    setAngle(-90);
    setAngleVar(5);
    setStartSize(4);
    setStartSizeVar(2);
    // Far below the 1000 / 4.5 = 222 from commonSetUp: about 20 * 4.5 = 90 drops are alive at a
    // time.
    setEmissionRate(20);
    setStartColor(Color4F(0.7f, 0.8f, 1.0f, 1.0f));
    setEndColor(Color4F(0.7f, 0.8f, 1.0f, 0.5f));
    return true;
}

} // namespace engine

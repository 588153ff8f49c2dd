/*
 * Turns the particles of the base simulation into textured quads. The texture setters all end in
 * setTextureWithRect, which stores the texture and a pixel rectangle; quadVertices() combines that
 * rectangle with the current particles into four vertices each. Nothing is cached between calls,
 * so the result reflects whatever the last update left.
 */
#include <cmath>

#include "engine/particles/Particles.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// A pool of 0 counts as full, so this system emits nothing until setTotalParticles raises the
// limit and a rate and life are set.
ParticleSystemQuad* ParticleSystemQuad::create() {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithTotalParticles(0)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithDictionary(dictionary, "")) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    auto* system = new ParticleSystemQuad();
    if (!system->initWithTotalParticles(numberOfParticles)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Selects the whole image, measured in pixels because quadVertices() divides by the pixel size. A
// null texture gets an empty rectangle.
void ParticleSystemQuad::setTexture(Texture2D* texture) {
    const Rect whole = texture ? Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                                      static_cast<float>(texture->getPixelsHigh()))
                               : Rect();
    setTextureWithRect(texture, whole);
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    // The class name is needed: a plain setTexture call would reach the override above, which
    // calls back here without end.
    ParticleSystem::setTexture(texture);
    _textureRect = rect;
}

// Takes the frame's rectangle in pixels, the unit of _textureRect. A null frame leaves the current
// texture and rectangle as they are.
void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame)
        setTextureWithRect(spriteFrame->getTexture(), spriteFrame->getRectInPixels());
}

void ParticleSystemQuad::listenRendererRecreated(EventCustom*) {
    // The quads are made from the particles each time they are asked for:
    // nothing of them lives in GL to lose.
}

std::vector<ParticleSystemQuad::Vertex> ParticleSystemQuad::quadVertices() const {
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(_particleCount) * 4);
    float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
    // Without a texture of nonzero size the coordinates stay 0 to 1, which also avoids dividing by
    // zero. Otherwise a rectangle at x = 16, 32 wide, in a texture 64 wide gives left 0.25 and
    // right 0.75.
    if (_texture && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        const float wide = static_cast<float>(_texture->getPixelsWide());
        const float high = static_cast<float>(_texture->getPixelsHigh());
        left = _textureRect.origin.x / wide;
        right = (_textureRect.origin.x + _textureRect.size.width) / wide;
        top = _textureRect.origin.y / high;
        bottom = (_textureRect.origin.y + _textureRect.size.height) / high;
    }
    // Must pick the same reference point as initParticle and update(); otherwise quads would be
    // offset from where the particles were emitted.
    Vec2 current;
    if (_positionType == static_cast<int>(PositionType::RELATIVE))
        current = _position;
    else if (_positionType != static_cast<int>(PositionType::GROUPED))
        current = convertToWorldSpace(Vec2::ZERO);
    for (int i = 0; i < _particleCount; ++i) {
        const Particle& particle = _particles[static_cast<std::size_t>(i)];
        Vec2 center = particle.pos;
        if (_positionType != static_cast<int>(PositionType::GROUPED)) {
            center.x -= current.x - particle.startPos.x;
            center.y -= current.y - particle.startPos.y;
        }
        const auto channel = [](float value) {
            // Colours drift past 0 or 1 while stepping and are not clamped there, so they are
            // here; an out-of-range value would wrap in the byte. 0.5 becomes 128.
            return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, value)) * 255.0f));
        };
        const Color4B color(channel(particle.color.r), channel(particle.color.g), channel(particle.color.b),
                            channel(particle.color.a));
        const float half = particle.size / 2.0f;
        // Rotation is clockwise in degrees, as for nodes.
        const float r = -particle.rotation * 3.14159265358979323846f / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        // Corners and texture coordinates share one order: bottom left, bottom right, top left,
        // top right. The lower corners take the larger v, since image rows count downwards from
        // the top.
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        const Vec2 uvs[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        for (int k = 0; k < 4; ++k) {
            // Rotates about the particle's centre, then moves into place. At rotation 90, c is 0
            // and s is -1, so the top right corner (15, 15) of a size 30 particle goes to (15,
            // -15), a clockwise quarter turn.
            const Vec2 corner(center.x + corners[k].x * c - corners[k].y * s,
                              center.y + corners[k].x * s + corners[k].y * c);
            vertices.push_back(Vertex{corner, color, uvs[k]});
        }
    }
    return vertices;
}

} // namespace engine

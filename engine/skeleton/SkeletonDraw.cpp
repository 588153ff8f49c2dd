// Region attachments drawn through the renderer: corners from the posed
// bones, texture coordinates from the atlas region, colour from the slot
// times the node's, premultiplied as the textures are.

#include "engine/base/Director.h"
#include "engine/drawing/DrawNode.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace spine {

namespace {

// Turns each posed slot's attachment into a textured quad and gives the renderer one command per
// run of neighbouring quads that share a texture. draw() fills a member array of quads first, then
// builds member commands pointing into it, so neither array may be resized once commands have been
// handed over. With a debug flag set, drawDebug() adds slot outlines and bone marks through a
// helper node that is made on first use and released by the destructor. Colour products pass
// through byte(), which clamps to 0..1 and rounds, so 0.5 becomes 128.
uint8_t byte(float unit) { return static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, unit)) * 255.0f + 0.5f); }

} // namespace

void SkeletonRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || !_skeleton)
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Quads first (the vector must not move once commands point into it), then commands per run of one texture.
    std::vector<Texture2D*> pages;
    _quads.clear();
    const auto& slots = _skeleton->slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        Vec2 c[4];
        // A slot without corners or without a texture adds to neither list, which keeps _quads[i]
        // and pages[i] talking about the same quad.
        if (!_skeleton->getAttachmentCorners(static_cast<int>(i), c))
            continue;
        const AtlasRegion* region = slots[i].attachment->region;
        Texture2D* texture = region ? textures->addImage(region->page) : nullptr;
        if (!texture)
            continue;
        const float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
        // Pixels become fractions of the page: x 64 and width 32 on a page 256 wide give 0.25 and
        // 0.375. y counts down from the page's top, so the lower corners take the larger value.
        const float left = region->x / w, right = (region->x + region->width) / w;
        const float top = region->y / h, bottom = (region->y + region->height) / h;
        const Color& sc = slots[i].color;
        const float alpha = sc.a * getDisplayedOpacity() / 255.0f;
        // With premultiplied textures the colour channels carry the alpha too: full red at alpha
        // 0.5 is stored as 128 red and 128 alpha, otherwise as 255 red and 128 alpha.
        const float tint = _premultiplied ? alpha : 1.0f;
        const Color3B& nc = getDisplayedColor();
        const Color4B color(byte(sc.r * nc.r / 255.0f * tint), byte(sc.g * nc.g / 255.0f * tint),
                            byte(sc.b * nc.b / 255.0f * tint), byte(alpha));
        V3F_C4B_T2F_Quad quad;
        quad.bl = {Vec3(c[0].x, c[0].y, 0), color, Tex2F{left, bottom}};
        quad.br = {Vec3(c[1].x, c[1].y, 0), color, Tex2F{right, bottom}};
        quad.tr = {Vec3(c[2].x, c[2].y, 0), color, Tex2F{right, top}};
        quad.tl = {Vec3(c[3].x, c[3].y, 0), color, Tex2F{left, top}};
        _quads.push_back(quad);
        pages.push_back(texture);
    }
    // A run starts wherever the texture differs from the previous quad's, so pages A A B A need
    // three commands. Equal textures further apart stay separate to keep the slot order.
    size_t runs = 0;
    for (size_t i = 0; i < pages.size(); ++i)
        runs += i == 0 || pages[i] != pages[i - 1];
    // Grown before the first addCommand(), because a resize in the loop below could move commands
    // the renderer already points to. Spare commands from a larger frame are kept.
    if (_commands.size() < runs)
        _commands.resize(runs);
    size_t command = 0;
    for (size_t start = 0; start < pages.size();) {
        size_t end = start + 1;
        while (end < pages.size() && pages[end] == pages[start])
            ++end;
        _commands[command].init(_globalZOrder, pages[start]->getName(), state, _blend, &_quads[start],
                                static_cast<ssize_t>(end - start), transform, flags);
        renderer->addCommand(&_commands[command++]);
        start = end;
    }
    if (_debugBones || _debugSlots)
        drawDebug(renderer, transform, flags);
}

SkeletonRenderer::~SkeletonRenderer() {
    if (_debugNode)
        _debugNode->release();
}

void SkeletonRenderer::drawDebug(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // The single retain() here is paired with the release() in the destructor.
    if (!_debugNode) {
        _debugNode = DrawNode::create();
        _debugNode->retain();
    }
    _debugNode->clear();
    _debugNode->setGlobalZOrder(_globalZOrder);
    if (_debugSlots) {
        const Color4F green(0, 1, 0, 1);
        for (size_t i = 0; i < _skeleton->slots().size(); ++i) {
            Vec2 c[4];
            if (_skeleton->getAttachmentCorners(static_cast<int>(i), c))
                _debugNode->drawPoly(c, 4, true, green);
        }
    }
    if (_debugBones) {
        const auto& bones = _skeleton->bones();
        const auto& data = _skeleton->getData().bones;
        for (size_t i = 0; i < bones.size() && i < data.size(); ++i) {
            const Vec2 joint(bones[i].worldX, bones[i].worldY);
            const int parent = data[i].parent;
            // The root's parent is -1, so it gets a dot below but no line.
            if (parent >= 0 && static_cast<size_t>(parent) < bones.size())
                _debugNode->drawLine(Vec2(bones[parent].worldX, bones[parent].worldY), joint, Color4F(1, 0, 0, 1));
        }
        for (const Bone& bone : bones)
            _debugNode->drawDot(Vec2(bone.worldX, bone.worldY), 3.0f, Color4F(0, 0, 1, 1));
    }
    _debugNode->draw(renderer, transform, flags);
}

} // namespace spine
} // namespace engine

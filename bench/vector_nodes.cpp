// 300 vector-drawing nodes against 300 plain sprites of the same size, each a
// whole frame on the offscreen GL context (the frame ends with glFinish).
// Prints the ratios of unchanged vector nodes (drawn from their kept images)
// to sprites sharing one texture (goal <= 1.5x; the nodes' images share an
// atlas page, so both are one draw call) and to sprites with a texture each,
// and of vector nodes whose shape changes every frame (no goal).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "extras/vector/NVGNode.h"
#include "offscreen_bench.h"

namespace {

using engine::Color4F;
using engine::Vec2;
using engine::extension::NVGDrawNode;

constexpr int kCount = 300;
constexpr int kSide = 20; // each shape and sprite covers 20 x 20 units

using offscreen_bench::director;
using offscreen_bench::runFrames;

Vec2 place(int i) { return Vec2(static_cast<float>(10 + (i % 20) * 23), static_cast<float>(10 + (i / 20) * 20)); }

engine::Texture2D* solidTexture() { return offscreen_bench::greyTexture(kSide, kSide, 200); }

std::vector<NVGDrawNode*> vectorScene(engine::Scene* scene) {
    std::vector<NVGDrawNode*> nodes;
    for (int i = 0; i < kCount; ++i) {
        NVGDrawNode* node = NVGDrawNode::create();
        node->setPosition(place(i));
        node->drawSolidRect(Vec2(0, 0), Vec2(kSide, kSide), Color4F(0.2f, 0.6f, 0.9f, 1.0f));
        scene->addChild(node);
        nodes.push_back(node);
    }
    return nodes;
}

void BM_VectorNodesUnchanged(benchmark::State& state) {
    director();
    engine::Scene* scene = engine::Scene::create();
    vectorScene(scene);
    runFrames(state, scene);
}
BENCHMARK(BM_VectorNodesUnchanged)->Unit(benchmark::kMicrosecond);

void BM_VectorNodesChangingEveryFrame(benchmark::State& state) {
    director();
    engine::Scene* scene = engine::Scene::create();
    std::vector<NVGDrawNode*> nodes = vectorScene(scene);
    unsigned int rasters = 0;
    runFrames(state, scene, [&nodes, &rasters](int frame) {
        const float shade = (frame % 2) ? 0.3f : 0.7f;
        for (NVGDrawNode* node : nodes)
            node->setFillColor(Color4F(shade, 0.6f, 0.9f, 1.0f));
        rasters = nodes[0]->getRasterCount();
    });
    state.counters["rasters of one node"] = rasters;
}
BENCHMARK(BM_VectorNodesChangingEveryFrame)->Unit(benchmark::kMicrosecond);

void spriteScene(benchmark::State& state, bool textureEach) {
    director();
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* shared = solidTexture();
    for (int i = 0; i < kCount; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(textureEach ? solidTexture() : shared);
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(place(i));
        scene->addChild(sprite);
    }
    runFrames(state, scene);
}

void BM_SpritesSharingATexture(benchmark::State& state) { spriteScene(state, false); }
BENCHMARK(BM_SpritesSharingATexture)->Unit(benchmark::kMicrosecond);

void BM_SpritesWithATextureEach(benchmark::State& state) { spriteScene(state, true); }
BENCHMARK(BM_SpritesWithATextureEach)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return offscreen_bench::runWithRatios(argc, argv,
                                          {{"unchanged vector nodes / sprites sharing one texture (goal <= 1.5x)",
                                            "BM_VectorNodesUnchanged", "BM_SpritesSharingATexture"},
                                           {"unchanged vector nodes / sprites with a texture each",
                                            "BM_VectorNodesUnchanged", "BM_SpritesWithATextureEach"},
                                           {"vector nodes changing every frame / sprites with a texture each",
                                            "BM_VectorNodesChangingEveryFrame", "BM_SpritesWithATextureEach"}});
}

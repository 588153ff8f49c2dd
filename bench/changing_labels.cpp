// 200 TTF labels whose text changes every frame against the same glyph
// quads written directly: the same font's cached glyphs (metrics and atlas
// places), one vertex buffer, one draw call, the same program and frame
// begin and end, each on the offscreen GL context. Prints the ratio of this
// thread's CPU time (goal <= 1.5x).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/label/FontFreeType.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "offscreen_bench.h"
#include "plain_quad_draw.h"

namespace {

// Both benchmarks show the same strings at the same places on each frame, one through Label
// objects and one through hand-built quads. The shared helpers for text and origin keep the two
// workloads equal. The label side changes its strings in a callback given to runFrames; the direct
// side runs its own frame loop, laying out glyphs, filling one quad list and drawing it once. main
// compares the fastest repetition of each.
constexpr int kChangingLabels = 200;
constexpr float kLabelFontSize = 16.0f;

// Every label's text differs from its last one, as the number grows by 7 per frame: label 5 shows
// "score 5" at frame 0 and "score 26" at frame 3.
std::string changingLabelText(int label, int frame) { return "score " + std::to_string(frame * 7 + label); }

// Ten columns, 48 apart, and rows 16 apart: label 37 starts at (336, 48).
void changingLabelOrigin(int label, float* x, float* y) {
    *x = static_cast<float>((label % 10) * 48);
    *y = static_cast<float>((label / 10) * 16);
}

void BM_ChangingLabels(benchmark::State& state) {
    // Called for its effect, as the result is dropped; the GL flag is read only afterwards.
    offscreen_bench::director();
    if (!offscreen_bench::g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    const std::string font = engine::FontFreeType::defaultFontPath();
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Label*> labels;
    for (int i = 0; i < kChangingLabels; ++i) {
        engine::Label* label = engine::Label::createWithTTF(changingLabelText(i, 0), font, kLabelFontSize);
        if (!label) {
            state.SkipWithError("no font");
            return;
        }
        float x, y;
        changingLabelOrigin(i, &x, &y);
        // With the anchor at zero, the position is the label's lower left corner, the same origin
        // the direct version starts from.
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(x, y);
        scene->addChild(label);
        labels.push_back(label);
    }
    offscreen_bench::runFrames(state, scene, [&](int frame) {
        for (int i = 0; i < kChangingLabels; ++i)
            labels[static_cast<std::size_t>(i)]->setString(changingLabelText(i, frame));
    });
}
BENCHMARK(BM_ChangingLabels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

// Each label's text laid out on one line from the font's cached glyphs
// (advance, kerning, place in the atlas) and its quads written into one buffer.
void BM_GlyphQuadsWrittenDirectly(benchmark::State& state) {
    engine::Director* d = offscreen_bench::director();
    if (!offscreen_bench::g_haveGL) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::FontFreeType* font =
        engine::FontFreeType::getOrCreate(engine::FontFreeType::defaultFontPath(), kLabelFontSize);
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    engine::GLProgramState* program =
        engine::GLProgramState::getOrCreateWithGLProgramName(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR);
    // Sixteen quads per label cover "score " and the ten digits of the largest int, 3,200 quads in
    // all.
    constexpr std::size_t kMaxQuads = kChangingLabels * 16;
    auto drawer = std::make_unique<offscreen_bench::PlainQuadDraw>(kMaxQuads);
    std::vector<engine::V3F_C4B_T2F_Quad> quads;
    quads.reserve(kMaxQuads);
    const engine::Color4B white(255, 255, 255, 255);
    // This holds the line height, whatever the name says; a glyph's top is found by going down
    // from it by offsetY.
    const float ascent = font->lineHeight();
    engine::GLViewImpl* view = static_cast<engine::GLViewImpl*>(d->getOpenGLView());
    engine::Texture2D* page = nullptr;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The frame is begun by hand inside the timed loop, so clearing and setting the projection
        // count towards the result.
        view->clearFrame(d->getClearColor());
        d->setViewport();
        d->setProjection(d->getProjection());
        quads.clear();
        for (int i = 0; i < kChangingLabels; ++i) {
            const std::string text = changingLabelText(i, frame);
            float penX, y;
            changingLabelOrigin(i, &penX, &y);
            // Zero means no glyph yet, so the first one on a line gets no kerning.
            uint32_t previous = 0;
            for (unsigned char c : text) {
                engine::GlyphInfo glyph;
                // A character without a glyph moves neither the pen nor previous.
                if (!font->glyph(c, &glyph))
                    continue;
                if (previous)
                    penX += font->kerning(previous, c);
                previous = c;
                if (glyph.hasImage && quads.size() < kMaxQuads) {
                    // The single draw uses the last page stored here, so the quads depend on all
                    // glyphs sharing one atlas page.
                    page = font->page(glyph.page);
                    const float w = static_cast<float>(page->getPixelsWide());
                    const float h = static_cast<float>(page->getPixelsHigh());
                    const engine::Rect& t = glyph.textureRect;
                    // Only the quad's edge is rounded; the pen keeps its fraction. Pen 10.4 with
                    // offset 1.3 gives 12.
                    const float x1 = std::round(penX + glyph.offsetX);
                    const float y2 = y + ascent - glyph.offsetY, y1 = y2 - glyph.height;
                    const float x2 = x1 + glyph.width;
                    engine::V3F_C4B_T2F_Quad q;
                    q.bl.vertices = engine::Vec3(x1, y1, 0);
                    q.br.vertices = engine::Vec3(x2, y1, 0);
                    q.tl.vertices = engine::Vec3(x1, y2, 0);
                    q.tr.vertices = engine::Vec3(x2, y2, 0);
                    // The bottom corners take the larger v, as atlas rows count downwards. A
                    // rectangle at (32, 16) of 8 x 12 on a 256 x 256 page spans v from 0.0625 at
                    // the top to 0.109375 at the bottom.
                    q.bl.texCoords = {t.origin.x / w, (t.origin.y + t.size.height) / h};
                    q.br.texCoords = {(t.origin.x + t.size.width) / w, (t.origin.y + t.size.height) / h};
                    q.tl.texCoords = {t.origin.x / w, t.origin.y / h};
                    q.tr.texCoords = {(t.origin.x + t.size.width) / w, t.origin.y / h};
                    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = white;
                    quads.push_back(q);
                }
                // Outside the image test, so glyphs without an image still take up their width.
                penX += glyph.advance;
            }
        }
        if (page && !quads.empty())
            drawer->draw(program, page->getName(), GL_SRC_ALPHA, quads);
        view->swapBuffers();
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    // Freed here explicitly, before the director is destroyed, not at the end of the function.
    drawer.reset();
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_GlyphQuadsWrittenDirectly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The name must match the statistic registered above, or the reporter finds no aggregate to
    // keep.
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "200 changing labels / glyph quads written directly (goal <= 1.5x)",
                               "BM_ChangingLabels", "BM_GlyphQuadsWrittenDirectly");
    return 0;
}

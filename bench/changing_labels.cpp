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
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/label/FontFreeType.h"
#include "engine/label/Label.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "offscreen_bench.h"

namespace {

constexpr int kChangingLabels = 200;
constexpr float kLabelFontSize = 16.0f;

std::string changingLabelText(int label, int frame) { return "score " + std::to_string(frame * 7 + label); }

void changingLabelOrigin(int label, float* x, float* y) {
    *x = static_cast<float>((label % 10) * 48);
    *y = static_cast<float>((label / 10) * 16);
}

void BM_ChangingLabels(benchmark::State& state) {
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
BENCHMARK(BM_ChangingLabels)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench_times::fastest)->ReportAggregatesOnly(true);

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
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    constexpr std::size_t kMaxQuads = kChangingLabels * 16;
    std::vector<uint32_t> indices(kMaxQuads * 6);
    for (uint32_t q = 0; q < kMaxQuads; ++q) {
        const uint32_t quad[6] = {q * 4, q * 4 + 1, q * 4 + 2, q * 4 + 2, q * 4 + 1, q * 4 + 3};
        for (uint32_t k = 0; k < 6; ++k)
            indices[q * 6 + k] = quad[k];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    std::vector<engine::V3F_C4B_T2F_Quad> quads;
    quads.reserve(kMaxQuads);
    const engine::Color4B white(255, 255, 255, 255);
    const float ascent = font->lineHeight();
    engine::GLViewImpl* view = static_cast<engine::GLViewImpl*>(d->getOpenGLView());
    engine::Texture2D* page = nullptr;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        view->clearFrame(d->getClearColor());
        d->setViewport();
        d->setProjection(d->getProjection());
        quads.clear();
        for (int i = 0; i < kChangingLabels; ++i) {
            const std::string text = changingLabelText(i, frame);
            float penX, y;
            changingLabelOrigin(i, &penX, &y);
            uint32_t previous = 0;
            for (unsigned char c : text) {
                engine::GlyphInfo glyph;
                if (!font->glyph(c, &glyph))
                    continue;
                if (previous)
                    penX += font->kerning(previous, c);
                previous = c;
                if (glyph.hasImage && quads.size() < kMaxQuads) {
                    page = font->page(glyph.page);
                    const float w = static_cast<float>(page->getPixelsWide());
                    const float h = static_cast<float>(page->getPixelsHigh());
                    const engine::Rect& t = glyph.textureRect;
                    const float x1 = std::round(penX + glyph.offsetX);
                    const float y2 = y + ascent - glyph.offsetY, y1 = y2 - glyph.height;
                    const float x2 = x1 + glyph.width;
                    engine::V3F_C4B_T2F_Quad q;
                    q.bl.vertices = engine::Vec3(x1, y1, 0);
                    q.br.vertices = engine::Vec3(x2, y1, 0);
                    q.tl.vertices = engine::Vec3(x1, y2, 0);
                    q.tr.vertices = engine::Vec3(x2, y2, 0);
                    q.bl.texCoords = {t.origin.x / w, (t.origin.y + t.size.height) / h};
                    q.br.texCoords = {(t.origin.x + t.size.width) / w, (t.origin.y + t.size.height) / h};
                    q.tl.texCoords = {t.origin.x / w, t.origin.y / h};
                    q.tr.texCoords = {(t.origin.x + t.size.width) / w, t.origin.y / h};
                    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = white;
                    quads.push_back(q);
                }
                penX += glyph.advance;
            }
        }
        if (page && !quads.empty()) {
            program->applyGLProgram(engine::Mat4::IDENTITY);
            program->applyUniforms();
            engine::GL::bindTexture2D(page->getName());
            engine::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(quads[0])), quads.data(),
                         GL_STREAM_DRAW);
            engine::GL::enableVertexAttribs(engine::GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
            const GLsizei stride = sizeof(engine::V3F_C4B_T2F);
            glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, vertices)));
            glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, colors)));
            glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, texCoords)));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_INT, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        view->swapBuffers();
    }
    state.counters["quads"] = static_cast<double>(quads.size());
    glDeleteBuffers(2, buffers);
    engine::Director::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_GlyphQuadsWrittenDirectly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", bench_times::fastest)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter, true);
    bench_times::printCpuRatio(reporter, "200 changing labels / glyph quads written directly (goal <= 1.5x)",
                               "BM_ChangingLabels", "BM_GlyphQuadsWrittenDirectly");
    return 0;
}

#include "engine/renderer/Renderer.h"

#include <GL/glew.h>

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/math/Vec4.h"

namespace engine {

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout is streamed as it is");

namespace {
Renderer* g_renderer = nullptr;
int g_nextRenderQueue = 1; // 0 is the main queue; ids are never reused

// Mat4::transformPoint, inlined for the frame's many vertices.
inline void transformVertex(const Mat4& mv, const Vec3& v, Vec3* out) {
    const float* m = mv.m;
    out->x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
    out->y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
    out->z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
}

// Writes the quads into the frame's quads in world space: one pass, no
// intermediate copy.
void appendTransformedQuads(const Mat4& mv, const V3F_C4B_T2F_Quad* from, std::size_t count,
                            std::vector<V3F_C4B_T2F_Quad>& to) {
    const std::size_t first = to.size();
    to.resize(first + count);
    V3F_C4B_T2F_Quad* out = to.data() + first;
    for (std::size_t i = 0; i < count; ++i) {
        const V3F_C4B_T2F_Quad& quad = from[i];
        V3F_C4B_T2F_Quad& moved = out[i];
        moved = quad;
        transformVertex(mv, quad.tl.vertices, &moved.tl.vertices);
        transformVertex(mv, quad.bl.vertices, &moved.bl.vertices);
        transformVertex(mv, quad.tr.vertices, &moved.tr.vertices);
        transformVertex(mv, quad.br.vertices, &moved.br.vertices);
    }
}
} // namespace

Renderer::Renderer() {
    _queues[0];
    _groupStack.push_back(0);
    if (!g_renderer)
        g_renderer = this;
}

Renderer::~Renderer() {
    clean();
    if (_buffersMade && GL::isContextAvailable()) {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
    }
    if (g_renderer == this)
        g_renderer = nullptr;
}

Renderer* Renderer::existing() { return g_renderer; }

int Renderer::createRenderQueue() {
    const int id = g_nextRenderQueue++;
    _queues[id];
    return id;
}

void Renderer::releaseRenderQueue(int renderQueueID) {
    if (renderQueueID != 0)
        _queues.erase(renderQueueID);
}

std::vector<Renderer::Entry>* Renderer::queueFor(int renderQueue) {
    auto found = _queues.find(renderQueue);
    return found == _queues.end() ? nullptr : &found->second;
}

void Renderer::pushGroup(int renderQueueID) { _groupStack.push_back(renderQueueID); }

void Renderer::popGroup() {
    if (_groupStack.size() > 1)
        _groupStack.pop_back();
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _groupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueue) {
    std::vector<Entry>* queue = queueFor(renderQueue);
    if (!command || !queue)
        return;
    Entry entry;
    entry.kind = Kind::CUSTOM;
    entry.globalOrder = command->getGlobalOrder();
    entry.opaque3D = command->is3D() && !command->isTransparent();
    switch (command->getType()) {
    case RenderCommand::Type::QUAD_COMMAND: {
        auto* quads = static_cast<QuadCommand*>(command);
        if (!quads->getQuads() || quads->getQuadCount() <= 0 || !quads->getGLProgramState())
            return;
        entry.kind = Kind::QUADS;
        entry.texture = quads->getTextureID();
        entry.state = quads->getGLProgramState();
        entry.state->retain(); // released when the frame's queue is cleaned
        entry.blend = quads->getBlendType();
        entry.firstQuad = _quads.size();
        entry.quadCount = static_cast<std::size_t>(quads->getQuadCount());
        appendTransformedQuads(quads->getModelView(), quads->getQuads(), entry.quadCount, _quads);
        break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
        entry.func = static_cast<CustomCommand*>(command)->func;
        if (!entry.func)
            return;
        break;
    case RenderCommand::Type::GROUP_COMMAND:
        entry.kind = Kind::GROUP;
        entry.queue = static_cast<GroupCommand*>(command)->getRenderQueueID();
        break;
    default:
        return;
    }
    queue->push_back(std::move(entry));
}

void Renderer::render() {
    if (_rendering) {
        engine::log("Renderer: render() called while rendering; ignored");
        return;
    }
    _drawnBatches = 0;
    _drawnVertices = 0;
    if (GL::isContextAvailable()) {
        _rendering = true;
        setupBuffers();
        renderQueue(0);
        flush();
        _rendering = false;
    }
    clean();
}

void Renderer::renderNow(int id) {
    if (!_rendering && GL::isContextAvailable() && queueFor(id)) {
        _rendering = true;
        setupBuffers();
        renderQueue(id);
        flush();
        _rendering = false;
    }
    emptyQueue(id);
}

void Renderer::emptyQueue(int id) {
    std::vector<Entry>* queue = queueFor(id);
    if (!queue)
        return;
    std::vector<Entry> entries;
    entries.swap(*queue);
    for (Entry& entry : entries) {
        if (entry.state)
            entry.state->release();
        if (entry.kind == Kind::GROUP && entry.queue != id)
            emptyQueue(entry.queue);
    }
}

void Renderer::renderQueue(int id) {
    std::vector<Entry>* queue = queueFor(id);
    if (!queue)
        return;
    // Most frames add their commands in order: sort only when they are not.
    const auto byOrder = [](const Entry& a, const Entry& b) {
        if (a.globalOrder != b.globalOrder)
            return a.globalOrder < b.globalOrder;
        return a.opaque3D && !b.opaque3D;
    };
    if (!std::is_sorted(queue->begin(), queue->end(), byOrder))
        std::stable_sort(queue->begin(), queue->end(), byOrder);
    // Indexes, not iterators: a custom command may add to a queue.
    for (std::size_t i = 0; i < queueFor(id)->size(); ++i) {
        const Entry& entry = (*queueFor(id))[i];
        if (entry.kind == Kind::QUADS) {
            if (_batchQuadCount != 0 &&
                (entry.texture != _batchTexture || entry.state != _batchState || entry.blend != _batchBlend))
                flush();
            _batchTexture = entry.texture;
            _batchState = entry.state;
            _batchBlend = entry.blend;
            addToBatch(entry.firstQuad, entry.quadCount);
        } else if (entry.kind == Kind::GROUP) {
            flush();
            const int group = entry.queue;
            renderQueue(group);
            flush();
        } else {
            flush();
            std::function<void()> func = entry.func;
            func();
            // Whatever the command did to GL, nothing is assumed afterwards.
            GL::invalidateStateCache();
        }
    }
}

void Renderer::setupBuffers() {
    if (_buffersMade)
        return;
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    _buffersMade = true;
}

void Renderer::ensureIndices(std::size_t quadCount) {
    if (quadCount <= _indexQuads)
        return;
    std::size_t capacity = std::max<std::size_t>(quadCount, std::max<std::size_t>(_indexQuads * 2, 1024));
    std::vector<uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto base = static_cast<uint32_t>(q * 4);
        // tl, bl, tr, br -> (tl, bl, tr) and (tr, bl, br)
        const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    _indexQuads = capacity;
}

void Renderer::addToBatch(std::size_t firstQuad, std::size_t quadCount) {
    // Quads that follow each other in the frame's quads are drawn from there;
    // only a batch whose quads lie apart (a reordered queue) is copied.
    if (_batchQuadCount == 0) {
        _batchFirstQuad = firstQuad;
        _batchQuadCount = quadCount;
        return;
    }
    if (_batch.empty() && firstQuad == _batchFirstQuad + _batchQuadCount) {
        _batchQuadCount += quadCount;
        return;
    }
    const auto at = [this](std::size_t quad) { return _quads.begin() + static_cast<std::ptrdiff_t>(quad); };
    if (_batch.empty())
        _batch.insert(_batch.end(), at(_batchFirstQuad), at(_batchFirstQuad + _batchQuadCount));
    _batch.insert(_batch.end(), at(firstQuad), at(firstQuad + quadCount));
    _batchQuadCount += quadCount;
}

void Renderer::flush() {
    if (_batchQuadCount == 0)
        return;
    const V3F_C4B_T2F_Quad* quads = _batch.empty() ? _quads.data() + _batchFirstQuad : _batch.data();
    const std::size_t quadCount = _batchQuadCount;
    GLProgramState* state = _batchState;
    // The vertices are already in world space: the model-view is identity.
    state->applyGLProgram(Mat4::IDENTITY);
    state->applyUniforms();
    GL::bindTexture2D(_batchTexture);
    GL::blendFunc(_batchBlend.src, _batchBlend.dst);

    ensureIndices(quadCount);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * sizeof(V3F_C4B_T2F_Quad)), quads,
                 GL_STREAM_DRAW);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
    // Custom drawing may use client-side arrays: leave no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    ++_drawnBatches;
    _drawnVertices += static_cast<ssize_t>(quadCount * 4);
    _batch.clear();
    _batchQuadCount = 0;
    _batchState = nullptr;
}

void Renderer::clean() {
    for (auto& queue : _queues) {
        for (Entry& entry : queue.second)
            if (entry.state)
                entry.state->release();
        queue.second.clear();
    }
    _quads.clear();
    _batch.clear();
    _batchQuadCount = 0;
    _batchState = nullptr;
    _groupStack.assign(1, 0);
}

void Renderer::clear() {
    if (!GL::isContextAvailable())
        return;
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::setDepthTest(bool enable) {
    if (!GL::isContextAvailable())
        return;
    if (enable) {
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
    // The corners in clip space: the node's origin and its two edges through
    // projection * transform, three matrix-vector products in all.
    const Mat4& projection = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float* m = transform.m;
    const float w = size.width, h = size.height;
    Vec4 origin, right, up;
    projection.transformVector(Vec4(m[12], m[13], m[14], m[15]), &origin);
    projection.transformVector(Vec4(m[0] * w, m[1] * w, m[2] * w, m[3] * w), &right);
    projection.transformVector(Vec4(m[4] * h, m[5] * h, m[6] * h, m[7] * h), &up);
    const Vec4 corners[4] = {origin, origin + right, origin + up, origin + right + up};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec4& clip = corners[i];
        if (clip.w <= 0.0f)
            return true; // a corner at or behind the eye: let clipping decide
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        if (i == 0 || x < minX)
            minX = x;
        if (i == 0 || x > maxX)
            maxX = x;
        if (i == 0 || y < minY)
            minY = y;
        if (i == 0 || y > maxY)
            maxY = y;
    }
    return maxX >= -1.0f && minX <= 1.0f && maxY >= -1.0f && minY <= 1.0f;
}

void Renderer::noteViewProjection(const Mat4& viewProjection) {
    if (viewProjection != _lastViewProjection || _viewStamp == 0) {
        _lastViewProjection = viewProjection;
        ++_viewStamp;
    }
}

void Renderer::clearDepth() {
    if (!GL::isContextAvailable())
        return;
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

} // namespace engine

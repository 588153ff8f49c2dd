#include "engine/renderer/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/math/FourLanes.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

static_assert(sizeof(V3F_C4B_T2F) == 24, "the vertex layout is streamed as it is");

namespace {
Renderer* g_renderer = nullptr;
int g_nextRenderQueue = 1; // 0 is the main queue; ids are never reused

// A model-view's columns held in registers, so that placing a vertex is a few
// vector operations and the stores of the placed vertices (which could alias
// the matrix) do not make it be read again.
struct QuadVertexTransform {
    FourLanes x, y, z, w;
    explicit QuadVertexTransform(const Mat4& mv) {
        x = loadFourLanes(mv.m);
        y = loadFourLanes(mv.m + 4);
        z = loadFourLanes(mv.m + 8);
        w = loadFourLanes(mv.m + 12);
    }

    // Mat4::transformPoint, summed in the same order; colour and texture
    // coordinates copied.
    void apply(const V3F_C4B_T2F& in, V3F_C4B_T2F* out) const {
        const FourLanes placed = x * in.vertices.x + y * in.vertices.y + z * in.vertices.z + w;
        const Color4B colors = in.colors;
        const Tex2F texCoords = in.texCoords;
        out->vertices.x = placed[0];
        out->vertices.y = placed[1];
        out->vertices.z = placed[2];
        out->colors = colors;
        out->texCoords = texCoords;
    }
};

} // namespace

Renderer::Renderer() {
    _currentQueue = &_queues[0];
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
    if (renderQueueID != 0) {
        _queues.erase(renderQueueID);
        _currentQueue = queueFor(_groupStack.back());
    }
}

std::vector<Renderer::Entry>* Renderer::queueFor(int renderQueue) {
    auto found = _queues.find(renderQueue);
    return found == _queues.end() ? nullptr : &found->second;
}

void Renderer::pushGroup(int renderQueueID) {
    _groupStack.push_back(renderQueueID);
    _currentQueue = queueFor(renderQueueID);
}

void Renderer::popGroup() {
    if (_groupStack.size() > 1) {
        _groupStack.pop_back();
        _currentQueue = queueFor(_groupStack.back());
    }
}

void Renderer::addCommand(RenderCommand* command) { addTo(_currentQueue, command); }

void Renderer::addCommand(RenderCommand* command, int renderQueue) { addTo(queueFor(renderQueue), command); }

// Writes the quads into the frame's quads in world space: one pass, no
// intermediate copy.
void Renderer::appendTransformedQuads(const Mat4& mv, const V3F_C4B_T2F_Quad* from, std::size_t count) {
    const std::size_t first = _quadsUsed;
    if (first + count > _quads.size())
        _quads.resize(std::max(first + count, _quads.size() * 2));
    _quadsUsed = first + count;
    V3F_C4B_T2F_Quad* out = _quads.data() + first;
    const QuadVertexTransform transform(mv);
    for (std::size_t i = 0; i < count; ++i) {
        transform.apply(from[i].tl, &out[i].tl);
        transform.apply(from[i].bl, &out[i].bl);
        transform.apply(from[i].tr, &out[i].tr);
        transform.apply(from[i].br, &out[i].br);
    }
}

void Renderer::addQuads(float globalOrder, unsigned int texture, GLProgramState* state, const BlendFunc& blend,
                        const V3F_C4B_T2F_Quad* quads, std::size_t quadCount, const Mat4& modelView) {
    addQuadsTo(_currentQueue, globalOrder, false, texture, state, blend, quads, quadCount, modelView);
}

void Renderer::addQuadsTo(std::vector<Entry>* queue, float globalOrder, bool opaque3D, unsigned int texture,
                          GLProgramState* state, const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads,
                          std::size_t quadCount, const Mat4& modelView) {
    if (!queue || !quads || quadCount == 0 || !state)
        return;
    // Quads that draw like the entry before them and follow its quads join
    // it: the stable sort by order would keep them together anyway, and the
    // many sprites of a frame then cost no entry each.
    if (!queue->empty()) {
        Entry& last = queue->back();
        if (last.kind == Kind::QUADS && last.first + last.quadCount == _quadsUsed && last.globalOrder == globalOrder &&
            last.opaque3D == opaque3D && last.texture == texture && last.state == state && last.blend == blend) {
            last.quadCount += quadCount;
            appendTransformedQuads(modelView, quads, quadCount);
            return;
        }
    }
    Entry entry;
    entry.kind = Kind::QUADS;
    entry.globalOrder = globalOrder;
    entry.opaque3D = opaque3D;
    entry.texture = texture;
    entry.state = state;
    state->retain(); // released when the frame's queue is cleaned
    entry.blend = blend;
    entry.first = _quadsUsed;
    entry.quadCount = quadCount;
    appendTransformedQuads(modelView, quads, quadCount);
    queue->push_back(entry);
}

void Renderer::addTo(std::vector<Entry>* queue, RenderCommand* command) {
    if (!command || !queue)
        return;
    const bool opaque3D = command->is3D() && !command->isTransparent();
    Entry entry;
    entry.globalOrder = command->getGlobalOrder();
    entry.opaque3D = opaque3D;
    entry.barrier = command->isBarrier();
    switch (command->getType()) {
        case RenderCommand::Type::QUAD_COMMAND: {
            auto* quads = static_cast<QuadCommand*>(command);
            if (quads->getQuadCount() > 0)
                addQuadsTo(queue, command->getGlobalOrder(), opaque3D, quads->getTextureID(),
                           quads->getGLProgramState(), quads->getBlendType(), quads->getQuads(),
                           static_cast<std::size_t>(quads->getQuadCount()), quads->getModelView());
            return;
        }
        case RenderCommand::Type::CUSTOM_COMMAND: {
            const std::function<void()>& func = static_cast<CustomCommand*>(command)->func;
            if (!func)
                return;
            entry.kind = Kind::CUSTOM;
            entry.first = _customCalls.size();
            _customCalls.push_back(func);
            break;
        }
        case RenderCommand::Type::GROUP_COMMAND:
            entry.kind = Kind::GROUP;
            entry.queue = static_cast<GroupCommand*>(command)->getRenderQueueID();
            break;
        default:
            return;
    }
    queue->push_back(entry);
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
        if (entry.kind == Kind::CUSTOM)
            _customCalls[entry.first] = nullptr; // what it holds goes now, as the queue does
        if (entry.kind == Kind::GROUP && entry.queue != id)
            emptyQueue(entry.queue);
    }
}

void Renderer::renderQueue(int id) {
    std::vector<Entry>* queue = queueFor(id);
    if (!queue)
        return;
    sortQueue(*queue);
    // Indexes, not iterators: a custom command may add to a queue (or drop
    // it), so the queue is looked up again after one ran.
    for (std::size_t i = 0; queue && i < queue->size(); ++i) {
        const Entry& entry = (*queue)[i];
        if (entry.kind == Kind::QUADS) {
            if (_batchQuadCount != 0 &&
                (entry.texture != _batchTexture || entry.state != _batchState || entry.blend != _batchBlend))
                flush();
            _batchTexture = entry.texture;
            _batchState = entry.state;
            _batchBlend = entry.blend;
            addToBatch(entry.first, entry.quadCount);
        } else if (entry.kind == Kind::GROUP) {
            flush();
            const int group = entry.queue;
            renderQueue(group);
            flush();
            queue = queueFor(id);
        } else {
            flush();
            std::function<void()> call = _customCalls[entry.first];
            if (call)
                call();
            // Whatever the command did to GL, nothing is assumed afterwards.
            GL::invalidateStateCache();
            queue = queueFor(id);
        }
    }
}

void Renderer::sortQueue(std::vector<Entry>& queue) {
    const auto byOrder = [](const Entry& a, const Entry& b) {
        if (a.globalOrder != b.globalOrder)
            return a.globalOrder < b.globalOrder;
        return a.opaque3D && !b.opaque3D;
    };
    // Most frames add their commands in order: sort only when they are not.
    // A queue in order overall is in order between its barriers too.
    if (std::is_sorted(queue.begin(), queue.end(), byOrder))
        return;
    auto from = queue.begin();
    for (;;) {
        const auto barrier = std::find_if(from, queue.end(), [](const Entry& e) { return e.barrier; });
        std::stable_sort(from, barrier, byOrder);
        if (barrier == queue.end())
            return;
        from = barrier + 1;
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * sizeof(V3F_C4B_T2F_Quad)), quads, GL_STREAM_DRAW);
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
    _customCalls.clear();
    _quadsUsed = 0;
    _batch.clear();
    _batchQuadCount = 0;
    _batchState = nullptr;
    _groupStack.assign(1, 0);
    _currentQueue = queueFor(0);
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
    // The four corners at once, one in each lane: placed by the transform,
    // then projected. With every corner in front of the eye (w > 0),
    // x / w >= -1 is x >= -w, so no division is needed.
    const Mat4& projection = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float* p = projection.m;
    const float* m = transform.m;
    const FourLanes cornerX = {0.0f, size.width, 0.0f, size.width};
    const FourLanes cornerY = {0.0f, 0.0f, size.height, size.height};
    const FourLanes x = cornerX * m[0] + cornerY * m[4] + m[12];
    const FourLanes y = cornerX * m[1] + cornerY * m[5] + m[13];
    // A flat node (w stays 1) under a projection whose clip x reads only x
    // and clip y only y, with w fixed (any 2D orthographic view, or the
    // default 3D view of a node lying in the z = 0 plane): the terms left out
    // below are exact zeros, so the answer is the full product's.
    const bool flat = m[3] == 0.0f && m[7] == 0.0f && m[15] == 1.0f;
    const bool inZeroPlane = m[2] == 0.0f && m[6] == 0.0f && m[14] == 0.0f;
    if (flat && p[3] == 0.0f && p[7] == 0.0f && p[15] > 0.0f && p[4] == 0.0f && p[1] == 0.0f &&
        (inZeroPlane || (p[8] == 0.0f && p[9] == 0.0f && p[11] == 0.0f))) {
        const FourLanes flatX = x * p[0] + p[12];
        const FourLanes flatY = y * p[5] + p[13];
        const FourLanes reach = {p[15], p[15], p[15], p[15]};
        return anyLane(flatX >= -reach) && anyLane(flatX <= reach) && anyLane(flatY >= -reach) &&
               anyLane(flatY <= reach);
    }
    const FourLanes z = cornerX * m[2] + cornerY * m[6] + m[14];
    const FourLanes w = cornerX * m[3] + cornerY * m[7] + m[15];
    const FourLanes clipX = x * p[0] + y * p[4] + z * p[8] + w * p[12];
    const FourLanes clipY = x * p[1] + y * p[5] + z * p[9] + w * p[13];
    const FourLanes clipW = x * p[3] + y * p[7] + z * p[11] + w * p[15];
    const FourLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
    if (anyLane(clipW <= zero))
        return true; // a corner at or behind the eye: let clipping decide
    return anyLane(clipX >= -clipW) && anyLane(clipX <= clipW) && anyLane(clipY >= -clipW) && anyLane(clipY <= clipW);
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

#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgramState;
class RenderCommand;

// The frame's render queue. The scene visit adds commands; render() sorts
// each queue by global Z (opaque 3D first within one global Z, other ties
// keep the order they were added in; a barrier command keeps its place and
// the commands are sorted between barriers), draws
// consecutive quads that share texture, program state and blend function
// in one call, runs custom commands in their place and descends into
// groups. Without a GL context nothing is issued and the queue is dropped.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The director's renderer while it exists, else null.
    static Renderer* existing();

    // Adds to the queue of the innermost group pushed, or the main queue.
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueue);
    // Queues quads as a QuadCommand with these values does, without the
    // command: for the many sprites of a frame.
    void addQuads(float globalOrder, unsigned int texture, GLProgramState* state, const BlendFunc& blend,
                  const V3F_C4B_T2F_Quad* quads, std::size_t quadCount, const Mat4& modelView);
    void pushGroup(int renderQueueID);
    void popGroup();
    int createRenderQueue();
    void releaseRenderQueue(int renderQueueID);

    void render();
    // Draws one queue (with the groups in it) at once, apart from the frame,
    // then empties it: for pictures that are read back straight away. Does
    // nothing but empty it while a frame is being drawn.
    void renderNow(int renderQueue);
    // Drops everything queued without drawing it.
    void clean();
    // Clears colour and depth with the clear colour.
    void clear();
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setDepthTest(bool enable);

    // Whether a node of the size, at the transform, can be seen through the
    // projection loaded now (the visiting camera's view and projection).
    bool checkVisibility(const Mat4& transform, const Size& size);
    // The scene tells which view-projection the next commands are drawn
    // with; the stamp changes whenever it differs from the one before, so
    // nodes know when a visibility they cached is stale.
    void noteViewProjection(const Mat4& viewProjection);
    unsigned int getViewStamp() const { return _viewStamp; }
    // Clears the depth buffer only (between cameras).
    void clearDepth();

    // Draw calls and vertices of the last frame rendered (or of this one so far).
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    bool isRendering() const { return _rendering; }

private:
    enum class Kind : unsigned char { QUADS, CUSTOM, GROUP };
    // A queued command as plain data, so the frame's many quad commands are
    // cheap to add, sort and walk; a custom command's callable waits in
    // _customCalls.
    struct Entry {
        float globalOrder = 0.0f;
        Kind kind = Kind::CUSTOM;
        bool opaque3D = false;
        bool barrier = false;
        BlendFunc blend;
        unsigned int texture = 0;
        int queue = 0; // a group's queue
        GLProgramState* state = nullptr;
        std::size_t first = 0; // the first quad in _quads, or the call in _customCalls
        std::size_t quadCount = 0;
    };

    std::vector<Entry>* queueFor(int renderQueue);
    void addTo(std::vector<Entry>* queue, RenderCommand* command);
    void addQuadsTo(std::vector<Entry>* queue, float globalOrder, bool opaque3D, unsigned int texture,
                    GLProgramState* state, const BlendFunc& blend, const V3F_C4B_T2F_Quad* quads, std::size_t quadCount,
                    const Mat4& modelView);
    void appendTransformedQuads(const Mat4& mv, const V3F_C4B_T2F_Quad* from, std::size_t count);
    void renderQueue(int renderQueue);
    static void sortQueue(std::vector<Entry>& queue);
    void emptyQueue(int renderQueue);
    void addToBatch(std::size_t firstQuad, std::size_t quadCount);
    void flush();
    void setupBuffers();
    void ensureIndices(std::size_t quadCount);

    std::unordered_map<int, std::vector<Entry>> _queues;
    std::vector<int> _groupStack;
    std::vector<Entry>* _currentQueue = nullptr; // the queue of _groupStack.back()
    std::vector<std::function<void()>> _customCalls;
    // This frame's quads in world space: the first _quadsUsed of _quads,
    // which only grows, so adding a quad writes it once.
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::size_t _quadsUsed = 0;
    // The batch being gathered: _batchQuadCount quads from _batchFirstQuad of
    // _quads, or, once they stop following each other, copied into _batch.
    std::vector<V3F_C4B_T2F_Quad> _batch;
    std::size_t _batchFirstQuad = 0;
    std::size_t _batchQuadCount = 0;
    unsigned int _batchTexture = 0;
    GLProgramState* _batchState = nullptr;
    BlendFunc _batchBlend;
    unsigned int _vbo = 0;
    unsigned int _ibo = 0;
    std::size_t _indexQuads = 0;
    bool _buffersMade = false;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    bool _rendering = false;
    Mat4 _lastViewProjection;
    unsigned int _viewStamp = 0;
};

} // namespace engine

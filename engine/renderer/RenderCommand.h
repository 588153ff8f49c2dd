#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class GLProgramState;

// What a node hands the renderer during the scene visit. The renderer reads
// the command when it is added; the node may reuse it the next frame.
class RenderCommand {
public:
    enum class Type { UNKNOWN_COMMAND, QUAD_COMMAND, CUSTOM_COMMAND, GROUP_COMMAND };

    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }
    bool isTransparent() const { return _isTransparent; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    // 3D drawing that is not transparent goes first among the commands of
    // its global Z, so 2D of the same order shows on top of it.
    bool is3D() const { return _is3D; }
    void set3D(bool is3D) { _is3D = is3D; }
    // Keeps its place in its queue: the commands before it and those after
    // it are sorted each on their own side. A render texture's begin, clears
    // and end bracket what is drawn into it this way, and a clip's set-up and
    // restore what it clips.
    bool isBarrier() const { return _isBarrier; }
    void setBarrier(bool barrier) { _isBarrier = barrier; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}

    Type _type;
    float _globalOrder = 0.0f;
    bool _isTransparent = true;
    bool _is3D = false;
    bool _isBarrier = false;
};

// Textured quads drawn with one program state and blend function. Quads of
// consecutive commands that share texture, program state and blend
// function are drawn in one call.
class QuadCommand : public RenderCommand {
public:
    QuadCommand() : RenderCommand(Type::QUAD_COMMAND) {}

    void init(float globalOrder, unsigned int textureID, GLProgramState* glProgramState, const BlendFunc& blendType,
              const V3F_C4B_T2F_Quad* quads, ssize_t quadCount, const Mat4& mv, uint32_t flags = 0);

    unsigned int getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    const BlendFunc& getBlendType() const { return _blendType; }
    const V3F_C4B_T2F_Quad* getQuads() const { return _quads; }
    ssize_t getQuadCount() const { return _quadCount; }
    const Mat4& getModelView() const { return _mv; }

private:
    unsigned int _textureID = 0;
    GLProgramState* _glProgramState = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    const V3F_C4B_T2F_Quad* _quads = nullptr;
    ssize_t _quadCount = 0;
    Mat4 _mv;
};

// Runs a callable in the command's place in the queue. Afterwards the
// renderer assumes nothing about GL state.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

    void init(float globalOrder);
    void init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags);

    std::function<void()> func;
};

// A queue of its own inside the queue it is added to: its commands run, in
// their order, where the group stands (render textures, clipping).
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    ~GroupCommand() override;

    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

private:
    int _renderQueueID = -1;
};

} // namespace engine

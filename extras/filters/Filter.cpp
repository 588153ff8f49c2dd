/*
 * Manages the program state shared by the filters' common path. initProgram looks in the cache,
 * falls back to the virtual loadShader and retains the resulting state, which the destructor
 * releases; setting a single parameter also triggers this.
 */
#include "extras/filters/Filter.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"

namespace engine {
namespace extension {

Filter::~Filter() {
    if (_programState)
        _programState->release();
}

void Filter::initSprite(FilteredSprite*) { setUniforms(nullptr); }

GLProgram* Filter::getProgram() const { return _programState ? _programState->getGLProgram() : nullptr; }

void Filter::initProgram() {
    // A failed attempt leaves the state null, so the next call tries again.
    if (_programState)
        return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = _shaderName ? cache->getGLProgram(_shaderName) : nullptr;
    if (!program) {
        program = loadShader();
        // Without a key the program is used but not cached, and a failure is not logged here.
        if (program && _shaderName)
            cache->addGLProgram(program, _shaderName);
        else if (!program && _shaderName)
            engine::log("Filter: the program '%s' could not be built; the filter is not applied", _shaderName);
    }
    if (!program)
        return;
    _programState = GLProgramState::getOrCreateWithGLProgram(program);
    // Keeps the state alive for this filter; the destructor gives it back.
    if (_programState)
        _programState->retain();
}

void SingleFloatParamFilter::setParameter(float value) {
    _param = value;
    initProgram();
}

float clampParameter(float value, float low, float high) {
    // Not-a-number fails both comparisons below and would otherwise pass through unclamped.
    if (std::isnan(value))
        return high;
    return value < low ? low : (value > high ? high : value);
}

} // namespace extension
} // namespace engine

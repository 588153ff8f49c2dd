/*
 * Builds a filter from JSON text supplied at run time. setParameter parses into a temporary
 * document, checks it completely, then swaps it in, copies the file names and the key, and calls
 * initProgram, which reaches loadShader when no cached program fits. loadShader reports failure
 * through _loadError, which setParameter clears beforehand and hands to the caller afterwards. The
 * document is kept because setUniforms walks it again to write the remaining members as uniforms.
 */
#include "extras/filters/CustomFilter.h"

#include <cstring>
#include <new>

#include "engine/base/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"

namespace engine {
namespace extension {

namespace {

// Compares lengths before bytes because a JSON string may contain a zero character; a plain C
// string comparison would stop there and take such a name for "vert".
bool isKey(const rapidjson::Value& name, const char* key) {
    const std::size_t length = std::strlen(key);
    return name.GetStringLength() == length && std::memcmp(name.GetString(), key, length) == 0;
}

bool isFileKey(const rapidjson::Value& name) {
    return isKey(name, "vert") || isKey(name, "frag") || isKey(name, "shaderName");
}

// The reason the text cannot be used, or empty when it can.
std::string checkText(const rapidjson::Document& document, const JsonTextError& parsing) {
    if (document.HasParseError())
        return "the parameter text is not JSON (offset " + std::to_string(parsing.offset) + ")";
    if (!parsing.reason.empty())
        return "the parameter text is " + parsing.reason;
    if (!document.IsObject())
        return "the parameter text is not a JSON object";
    // Checks just what later code relies on: file keys must be strings and arrays must hold
    // numbers. Other values pass, such as a boolean or an array of five numbers, and setUniforms
    // skips them.
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (isFileKey(member->name)) {
            if (!member->value.IsString())
                return "\"" + name + "\" is not a string";
        } else if (member->value.IsArray()) {
            for (const auto& element : member->value.GetArray())
                if (!element.IsNumber())
                    return "the array \"" + name + "\" holds something that is not a number";
        }
    }
    return std::string();
}

// Writes error on failure alone, so the caller must clear it first and may not pass null. A file
// that reads well but is empty also counts as a failure; the message then has no detail after the
// name.
std::string readShader(const std::string& file, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    std::string text, problem;
    if (path.empty() || !files->readFile(path, text, &problem) || text.empty())
        *error = "cannot read the shader file '" + file + "'" + (problem.empty() ? "" : ": " + problem);
    return text;
}

} // namespace

CustomFilter* CustomFilter::create() {
    auto* filter = new (std::nothrow) CustomFilter();
    if (filter)
        filter->autorelease();
    return filter;
}

CustomFilter* CustomFilter::create(const std::string& text) {
    CustomFilter* filter = create();
    if (filter)
        filter->setParameter(text);
    return filter;
}

bool CustomFilter::setParameter(const std::string& text, std::string* error) {
    rapidjson::Document parsed;
    JsonTextError parsing;
    parseJsonText(parsed, text, parsing);
    const std::string reason = checkText(parsed, parsing);
    if (!reason.empty()) {
        if (error)
            *error = reason;
        return false;
    }
    // Up to here the filter is untouched, so a rejected text leaves the old values working. The
    // swap exchanges the allocators too, which keeps the strings inside the document valid.
    _document.Swap(parsed);
    for (auto member = _document.MemberBegin(); member != _document.MemberEnd(); ++member) {
        const std::string value(member->value.IsString() ? member->value.GetString() : "",
                                member->value.IsString() ? member->value.GetStringLength() : 0);
        // A key absent from this text leaves the name from an earlier text in place.
        if (isKey(member->name, "vert"))
            _vertFile = value;
        else if (isKey(member->name, "frag"))
            _fragFile = value;
        else if (isKey(member->name, "shaderName"))
            _key = value;
    }
    // The pointer refers to the buffer of _key, so it is taken again after each assignment, which
    // may move that buffer.
    _shaderName = _key.empty() ? nullptr : _key.c_str(); // a prepared filter no longer reads it
    // loadShader takes any text left here for a failure, so a message from an earlier attempt
    // would stop the next one.
    _loadError.clear();
    // When the key is already cached, that program is used and the shader files are not read.
    initProgram();
    if (!_programState && !_loadError.empty()) {
        if (error)
            *error = _loadError;
        return false;
    }
    return true;
}

GLProgram* CustomFilter::loadShader() {
    std::string vertex =
        _vertFile.empty() ? std::string(ccPositionTextureColor_noMVP_vert) : readShader(_vertFile, &_loadError);
    if (!_loadError.empty())
        return nullptr;
    std::string fragment = readShader(_fragFile, &_loadError);
    if (!_loadError.empty())
        return nullptr;
    auto* program = new (std::nothrow) GLProgram();
    if (!program)
        return nullptr;
    // Linking is tried only after both sources have been accepted.
    if (!program->initWithByteArrays(vertex.c_str(), fragment.c_str()) || !program->link()) {
        // The first log with text wins, in the order vertex, fragment, link.
        std::string log = program->getVertexShaderLog();
        if (log.empty())
            log = program->getFragmentShaderLog();
        if (log.empty())
            log = program->getProgramLog();
        _loadError = "the shaders '" + (_vertFile.empty() ? std::string("(built-in)") : _vertFile) + "' and '" +
                     _fragFile + "' do not build: " + (log.empty() ? std::string("no GL context") : log);
        // Drops the sole reference; the null result keeps initProgram from caching anything.
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    program->autorelease();
    return program;
}

void CustomFilter::setUniforms(GLProgram*) {
    // Before the first accepted text the document is a JSON null, which has no members to walk.
    if (!_programState || !_document.IsObject())
        return;
    for (auto member = _document.MemberBegin(); member != _document.MemberEnd(); ++member) {
        if (isFileKey(member->name))
            continue;
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        const rapidjson::Value& value = member->value;
        if (value.IsNumber()) {
            // GetDouble also converts integers, so 1 and 1.0 both arrive as the float 1.
            _programState->setUniformFloat(name, static_cast<float>(value.GetDouble()));
            continue;
        }
        if (!value.IsArray())
            continue;
        float v[4] = {0, 0, 0, 0};
        const rapidjson::SizeType count = value.Size();
        // The count selects the vector type, and one-element arrays are skipped: a single value
        // has to be written as 0.5, not [0.5].
        if (count < 2 || count > 4)
            continue;
        for (rapidjson::SizeType i = 0; i < count; ++i)
            v[i] = static_cast<float>(value[i].GetDouble());
        if (count == 2)
            _programState->setUniformVec2(name, Vec2(v[0], v[1]));
        else if (count == 3)
            _programState->setUniformVec3(name, Vec3(v[0], v[1], v[2]));
        else
            _programState->setUniformVec4(name, Vec4(v[0], v[1], v[2], v[3]));
    }
}

} // namespace extension
} // namespace engine

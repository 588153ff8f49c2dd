/*
 * Builds OpenGL programs from a vertex and a fragment shader and sets their uniforms. The order is
 * init, any extra attribute bindings, link() and then updateUniforms(), which looks up the
 * built-in locations that setUniformsForBuiltins() relies on at drawing time. Linking also fills
 * the tables of vertex attributes and of the shader's own uniforms. A location of -1 stands for a
 * uniform the program lacks, and the setters ignore it. reset() brings an object back to its empty
 * state, so it can be built again.
 */
#include "engine/renderer/GLProgram.h"

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST = "ShaderPositionTextureColorAlphaTest";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV = "ShaderPositionTextureColorAlphaTest_NoMV";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE = "ShaderPositionTexture";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR = "ShaderPositionTexture_uColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR = "ShaderPositionTextureA8Color";
const char* GLProgram::SHADER_NAME_POSITION_U_COLOR = "ShaderPosition_uColor";
const char* GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR = "ShaderPositionLengthTextureColor";
const char* GLProgram::SHADER_NAME_LABEL_NORMAL = "ShaderLabelNormal";
const char* GLProgram::SHADER_NAME_LABEL_OUTLINE = "ShaderLabelOutline";

// These names must agree with the declarations in kPrelude and with kBuiltInNames; a name changed
// in one place alone is no longer found in the linked program.
const char* GLProgram::UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
const char* GLProgram::UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
const char* GLProgram::UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
const char* GLProgram::UNIFORM_NAME_TIME = "CC_Time";
const char* GLProgram::UNIFORM_NAME_SIN_TIME = "CC_SinTime";
const char* GLProgram::UNIFORM_NAME_COS_TIME = "CC_CosTime";
const char* GLProgram::UNIFORM_NAME_RANDOM01 = "CC_Random01";
const char* GLProgram::UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
const char* GLProgram::UNIFORM_NAME_SAMPLER1 = "CC_Texture1";
const char* GLProgram::UNIFORM_NAME_SAMPLER2 = "CC_Texture2";
const char* GLProgram::UNIFORM_NAME_SAMPLER3 = "CC_Texture3";
// Unlike the names above, this one is neither declared by kPrelude nor listed in kBuiltInNames. A
// shader that uses it declares it itself, and its value is set through getUniformLocation(), since
// parseUniforms() leaves out all "CC_" names.
const char* GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE = "CC_alpha_value";

// initWithByteArrays() ties these four names to fixed indexes, so vertex data can be laid out the
// same way for every program built there.
const char* GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* GLProgram::ATTRIBUTE_NAME_NORMAL = "a_normal";

namespace {

// Entry i is looked up into _builtIns[i], so the order must be that of the UNIFORM_ constants.
const char* const kBuiltInNames[GLProgram::UNIFORM_MAX] = {
    "CC_PMatrix",  "CC_MVMatrix", "CC_MVPMatrix", "CC_Time",     "CC_SinTime",  "CC_CosTime",
    "CC_Random01", "CC_Texture0", "CC_Texture1",  "CC_Texture2", "CC_Texture3",
};

// Declared in front of every shader. GLSL 1.20 has no precision qualifiers:
// they become nothing so that sources written for GLES compile unchanged.
const char* const kPrelude = "#define lowp\n"
                             "#define mediump\n"
                             "#define highp\n"
                             "uniform mat4 CC_PMatrix;\n"
                             "uniform mat4 CC_MVMatrix;\n"
                             "uniform mat4 CC_MVPMatrix;\n"
                             "uniform vec4 CC_Time;\n"
                             "uniform vec4 CC_SinTime;\n"
                             "uniform vec4 CC_CosTime;\n"
                             "uniform vec4 CC_Random01;\n"
                             "uniform sampler2D CC_Texture0;\n"
                             "uniform sampler2D CC_Texture1;\n"
                             "uniform sampler2D CC_Texture2;\n"
                             "uniform sampler2D CC_Texture3;\n"
                             "#line 1\n";

// The characters of a GLSL identifier; used to tell the word "precision" from a part of a longer
// name.
bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Blanks out "precision <qualifier> <type>;" statements, which GLSL 1.20 refuses.
std::string withoutPrecisionStatements(std::string source) {
    std::size_t at = 0;
    while ((at = source.find("precision", at)) != std::string::npos) {
        const bool startsWord = at == 0 || !isWordChar(source[at - 1]);
        const std::size_t after = at + 9;
        const bool endsWord = after < source.size() && !isWordChar(source[after]);
        const std::size_t end = source.find(';', after);
        // Only a whole word with its semicolon on the same line counts as a statement.
        // "myprecision" and a remark such as "// precision matters" stay as they are, and the
        // search goes on behind the word.
        if (!startsWord || !endsWord || end == std::string::npos || source.find('\n', after) < end) {
            at = after;
            continue;
        }
        // Spaces take the place of the text, so the lines and columns in compiler messages still
        // fit the source: "precision mediump float;" becomes 24 spaces.
        for (std::size_t i = at; i <= end; ++i)
            source[i] = ' ';
        // The statement is blank now, so the search resumes behind its semicolon.
        at = end + 1;
    }
    return source;
}

// The source with our prelude after its #version line (or after "#version 120").
std::string preparedSource(const char* source) {
    std::string text = withoutPrecisionStatements(source);
    std::string version = "#version 120\n";
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && text.compare(start, 8, "#version") == 0) {
        std::size_t end = text.find('\n', start);
        // Without a line break the whole text is the version line; the body is then empty and the
        // break is added here.
        version = text.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    return version + kPrelude + text;
}

std::string shaderLog(unsigned int shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null, so 1 is an empty log as well.
    if (length <= 1)
        return std::string();
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string programLog(unsigned int program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // As in shaderLog(), a length of 1 is the terminator alone.
    if (length <= 1)
        return std::string();
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

float secondsSinceStart() {
    // Set on the first call, so the time starts at 0 when a program first needs it, not when the
    // game starts. All programs share this clock.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// "u_lights[0]" gives "u_lights"; a name without a bracket comes back unchanged.
std::string arrayBaseName(const char* name) {
    std::string text(name);
    std::size_t bracket = text.find('[');
    return bracket == std::string::npos ? text : text.substr(0, bracket);
}

} // namespace

GLProgram::GLProgram() {
    // 0 is a valid uniform location, so "not looked up yet" has to be -1.
    for (int& location : _builtIns)
        location = -1;
}

GLProgram::~GLProgram() { reset(); }

// The program is still empty: the caller runs the init, link() and updateUniforms() steps that the
// other two factories do themselves.
GLProgram* GLProgram::create() {
    auto* program = new GLProgram();
    program->autorelease();
    return program;
}

// Returns a ready program or null. It joins the autorelease pool only on success, which is why a
// failed one can be deleted directly; its destructor gives back any GL objects made so far.
GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vShaderByteArray, fShaderByteArray) && program->link()) {
        // Uniform locations exist only once the program is linked.
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename) {
    auto* program = new GLProgram();
    if (program->initWithFilenames(vShaderFilename, fShaderFilename) && program->link()) {
        // The same order as for byte arrays: locations are looked up after a successful link.
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

// Leaves the shader's name in *shader, or 0 after a failure. The compiler's log is stored in both
// cases, so warnings of a good shader can be read too.
bool GLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source, std::string* log) {
    const std::string text = preparedSource(source);
    // glShaderSource() copies the text, so the local string may go at the end of this function.
    const char* sources[] = {text.c_str()};
    *shader = glCreateShader(type);
    glShaderSource(*shader, 1, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    *log = shaderLog(*shader);
    if (status == GL_TRUE)
        return true;
    // The qualifier is needed because the parameter log hides the function of the same name.
    engine::log("GLProgram: the %s shader does not compile:\n%s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                log->c_str());
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray) {
    // An object that was built before gives up its old program first, even if the new build then
    // fails.
    reset();
    if (!GL::isContextAvailable()) {
        engine::log("GLProgram: no GL context, the program is not built");
        return false;
    }
    if (!vShaderByteArray || !fShaderByteArray) {
        engine::log("GLProgram: a shader source is missing");
        return false;
    }
    _program = glCreateProgram();
    // The fragment shader is not compiled if the vertex shader fails. Whichever fails, reset()
    // removes the program and any shader compiled before it.
    if (!compileShader(&_vertShader, GL_VERTEX_SHADER, vShaderByteArray, &_vertexShaderLog) ||
        !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fShaderByteArray, &_fragmentShaderLog)) {
        reset();
        return false;
    }
    glAttachShader(_program, _vertShader);
    glAttachShader(_program, _fragShader);
    // A binding takes effect at the next link, so these stand before link(). Callers can add
    // bindings of their own between the two steps.
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    bindAttribLocation(ATTRIBUTE_NAME_NORMAL, VERTEX_ATTRIB_NORMAL);
    return true;
}

bool GLProgram::link() {
    // _program is 0 before a successful init and after a failed link, so link() then returns false
    // without calling GL.
    if (!_program || !GL::isContextAvailable())
        return false;
    glLinkProgram(_program);
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    // Read before the status is judged, because a failed program is deleted below and its log goes
    // with it.
    _programLog = programLog(_program);
    // The shader objects are not needed once the link was tried: GL keeps an attached shader until
    // its program is deleted, so this only marks them for removal.
    deleteShaders();
    if (status != GL_TRUE) {
        engine::log("GLProgram: the program does not link:\n%s", _programLog.c_str());
        GL::deleteProgram(_program);
        _program = 0;
        _linked = false;
        return false;
    }
    _linked = true;
    // Both tables ask GL about the linked program, so they are filled only after a successful
    // link.
    parseVertexAttribs();
    parseUniforms();
    return true;
}

void GLProgram::deleteShaders() {
    if (_vertShader)
        glDeleteShader(_vertShader);
    if (_fragShader)
        glDeleteShader(_fragShader);
    // Zeroed so that a later call, for example from reset(), does not delete the same names again.
    _vertShader = _fragShader = 0;
}

void GLProgram::parseVertexAttribs() {
    // Entries of an earlier link are dropped, which also ends the life of pointers handed out by
    // getVertexAttrib().
    _vertexAttribs.clear();
    GLint count = 0, longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    // GL's longest length already counts the terminator, and it is 0 for a program without active
    // attributes. The buffer then still has two bytes, so name.data() is valid.
    std::vector<char> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        VertexAttrib attribute;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                          name.data());
        attribute.name = name.data();
        attribute.size = size;
        attribute.type = type;
        // The loop index only numbers the active attributes; the index used for vertex data has to
        // be asked for by name.
        attribute.index = static_cast<unsigned int>(glGetAttribLocation(_program, name.data()));
        _vertexAttribs[attribute.name] = attribute;
    }
}

void GLProgram::parseUniforms() {
    // Pointers from getUniform() end here too, as the entries they lead to are dropped.
    _userUniforms.clear();
    GLint count = 0, longest = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(static_cast<std::size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        Uniform uniform;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                           name.data());
        // Built-in uniforms are kept apart: their locations go to _builtIns in updateUniforms(),
        // and getUniform() does not find them.
        if (std::string(name.data()).compare(0, 3, "CC_") == 0)
            continue;
        // GL reports an array as "u_weights[0]". It is stored as "u_weights", with the number of
        // elements in size, and its location is that of the first element.
        uniform.name = arrayBaseName(name.data());
        uniform.size = size;
        uniform.type = type;
        uniform.location = glGetUniformLocation(_program, uniform.name.c_str());
        _userUniforms[uniform.name] = uniform;
    }
}

void GLProgram::use() { GL::useProgram(_program); }

// Has to run after every successful link, because a new link may move the locations. It leaves
// this program in use.
void GLProgram::updateUniforms() {
    if (!_program || !GL::isContextAvailable())
        return;
    for (int i = 0; i < UNIFORM_MAX; ++i)
        _builtIns[i] = glGetUniformLocation(_program, kBuiltInNames[i]);
    // glUniform1i() acts on the program in use, so this one is selected before the samplers are
    // set.
    use();
    // CC_Texture0 to CC_Texture3 read texture units 0 to 3. The sum relies on the four
    // UNIFORM_SAMPLER constants following one another. Samplers that the shader does not use have
    // location -1 and are passed over.
    for (int unit = 0; unit < 4; ++unit)
        if (_builtIns[UNIFORM_SAMPLER0 + unit] >= 0)
            glUniform1i(_builtIns[UNIFORM_SAMPLER0 + unit], unit);
}

void GLProgram::reset() {
    // Without a context no GL call can be made; the names are then just forgotten below.
    if (GL::isContextAvailable()) {
        deleteShaders();
        if (_program)
            GL::deleteProgram(_program);
    }
    _vertShader = _fragShader = _program = 0;
    _linked = false;
    // Old locations mean nothing for the next program, so the setters must see -1 until
    // updateUniforms() runs again.
    for (int& location : _builtIns)
        location = -1;
    _userUniforms.clear();
    _vertexAttribs.clear();
}

// The pointer leads into this program's table and holds until the next link() or reset(). An array
// is found by its bare name, without "[0]".
Uniform* GLProgram::getUniform(const std::string& name) {
    auto found = _userUniforms.find(name);
    return found == _userUniforms.end() ? nullptr : &found->second;
}

// Null for an attribute that the shader declares but does not use, since GL lists active ones
// only. The pointer is valid as long as one from getUniform().
VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    auto found = _vertexAttribs.find(name);
    return found == _vertexAttribs.end() ? nullptr : &found->second;
}

// Does not change a program that is already linked until it is linked again.
void GLProgram::bindAttribLocation(const std::string& attributeName, unsigned int index) const {
    if (_program && GL::isContextAvailable())
        glBindAttribLocation(_program, index, attributeName.c_str());
}

int GLProgram::getAttribLocation(const std::string& attributeName) const {
    if (!_program || !GL::isContextAvailable())
        return -1;
    return glGetAttribLocation(_program, attributeName.c_str());
}

// Asks GL on every call, and so finds the "CC_" uniforms that getUniform() leaves out. Callers
// that set a value each frame do well to keep the result.
int GLProgram::getUniformLocation(const std::string& attributeName) const {
    if (!_program || !GL::isContextAvailable())
        return -1;
    return glGetUniformLocation(_program, attributeName.c_str());
}

// Null is caught here because a std::string cannot be made from it.
int GLProgram::getUniformLocationForName(const char* name) const { return name ? getUniformLocation(name) : -1; }

// Uniform setters: nothing happens for location -1 or without a program.
#define VARNOKT_UNIFORM_GUARD                                                                                          \
    if (location < 0 || !_program || !GL::isContextAvailable())                                                        \
        return;                                                                                                        \
    use();

// As in all these setters, the guard makes this program the one in use before the value is set,
// and it stays in use afterwards.
void GLProgram::setUniformLocationWith1i(int location, int i1) {
    VARNOKT_UNIFORM_GUARD
    glUniform1i(location, i1);
}
void GLProgram::setUniformLocationWith2i(int location, int i1, int i2) {
    VARNOKT_UNIFORM_GUARD
    glUniform2i(location, i1, i2);
}
void GLProgram::setUniformLocationWith3i(int location, int i1, int i2, int i3) {
    VARNOKT_UNIFORM_GUARD
    glUniform3i(location, i1, i2, i3);
}
void GLProgram::setUniformLocationWith4i(int location, int i1, int i2, int i3, int i4) {
    VARNOKT_UNIFORM_GUARD
    glUniform4i(location, i1, i2, i3, i4);
}
// In the array setters n counts vectors, not numbers: here n = 3 reads six ints.
void GLProgram::setUniformLocationWith2iv(int location, const int* ints, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform2iv(location, static_cast<GLsizei>(n), ints);
}
void GLProgram::setUniformLocationWith3iv(int location, const int* ints, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform3iv(location, static_cast<GLsizei>(n), ints);
}
// Four ints for each vector, so n = 2 reads eight.
void GLProgram::setUniformLocationWith4iv(int location, const int* ints, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform4iv(location, static_cast<GLsizei>(n), ints);
}
void GLProgram::setUniformLocationWith1f(int location, float f1) {
    VARNOKT_UNIFORM_GUARD
    glUniform1f(location, f1);
}
void GLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
    VARNOKT_UNIFORM_GUARD
    glUniform2f(location, f1, f2);
}
void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
    VARNOKT_UNIFORM_GUARD
    glUniform3f(location, f1, f2, f3);
}
void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    VARNOKT_UNIFORM_GUARD
    glUniform4f(location, f1, f2, f3, f4);
}
// Here n is the plain number of floats, since each element is a single one.
void GLProgram::setUniformLocationWith1fv(int location, const float* floats, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform1fv(location, static_cast<GLsizei>(n), floats);
}
void GLProgram::setUniformLocationWith2fv(int location, const float* floats, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform2fv(location, static_cast<GLsizei>(n), floats);
}
void GLProgram::setUniformLocationWith3fv(int location, const float* floats, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform3fv(location, static_cast<GLsizei>(n), floats);
}
// Four floats for each vector: n = 2 reads eight.
void GLProgram::setUniformLocationWith4fv(int location, const float* floats, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniform4fv(location, static_cast<GLsizei>(n), floats);
}
// Reads four floats for each matrix. GL_FALSE means that the matrix setters take their numbers
// column by column, with no transposing.
void GLProgram::setUniformLocationWithMatrix2fv(int location, const float* matrices, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniformMatrix2fv(location, static_cast<GLsizei>(n), GL_FALSE, matrices);
}
// Nine floats for each matrix, with no padding between columns.
void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrices, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniformMatrix3fv(location, static_cast<GLsizei>(n), GL_FALSE, matrices);
}
// Sixteen floats for each matrix, so n = 2 reads 32.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned int n) {
    VARNOKT_UNIFORM_GUARD
    glUniformMatrix4fv(location, static_cast<GLsizei>(n), GL_FALSE, matrices);
}

#undef VARNOKT_UNIFORM_GUARD

// For callers without a matrix of their own: takes the director's model-view matrix.
void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW));
}

// Relies on updateUniforms() having run since the last link; before that every built-in location
// is -1 and nothing is set.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    if (!_program || !GL::isContextAvailable())
        return;
    const Mat4& projection = Director::getInstance()->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // No check is needed here or on the next line, because the setter ignores a location of -1.
    // The checks further down only save the work of computing a value nobody reads.
    setUniformLocationWithMatrix4fv(_builtIns[UNIFORM_P_MATRIX], projection.m, 1);
    setUniformLocationWithMatrix4fv(_builtIns[UNIFORM_MV_MATRIX], modelView.m, 1);
    if (_builtIns[UNIFORM_MVP_MATRIX] >= 0) {
        // The model-view matrix stands on the right, so it is applied to a vertex first and the
        // projection after it.
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_builtIns[UNIFORM_MVP_MATRIX], mvp.m, 1);
    }
    if (_builtIns[UNIFORM_TIME] >= 0 || _builtIns[UNIFORM_SIN_TIME] >= 0 || _builtIns[UNIFORM_COS_TIME] >= 0) {
        // Read once, so that the three uniforms describe the same moment. At t = 8, CC_Time is
        // (0.8, 8, 16, 32) and CC_SinTime holds the sines of 1, 2, 4 and 8; CC_CosTime uses the
        // same four angles.
        const float t = secondsSinceStart();
        setUniformLocationWith4f(_builtIns[UNIFORM_TIME], t / 10.0f, t, t * 2.0f, t * 4.0f);
        setUniformLocationWith4f(_builtIns[UNIFORM_SIN_TIME], std::sin(t / 8.0f), std::sin(t / 4.0f),
                                 std::sin(t / 2.0f), std::sin(t));
        setUniformLocationWith4f(_builtIns[UNIFORM_COS_TIME], std::cos(t / 8.0f), std::cos(t / 4.0f),
                                 std::cos(t / 2.0f), std::cos(t));
    }
    // Four new numbers from 0 to 1, both included, on each call. A program without this uniform
    // draws none, so it does not advance the sequence of std::rand().
    if (_builtIns[UNIFORM_RANDOM01] >= 0)
        setUniformLocationWith4f(_builtIns[UNIFORM_RANDOM01], std::rand() / float(RAND_MAX),
                                 std::rand() / float(RAND_MAX), std::rand() / float(RAND_MAX),
                                 std::rand() / float(RAND_MAX));
}

} // namespace engine

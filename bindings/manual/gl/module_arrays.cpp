// The gl wrappers that move tables and text: uploads read entries 1..n of
// a table into an array of n elements (missing entries read 0); read-backs
// come back as new array tables. Every n is checked against what GL will
// read or write before GL is called.

#include <cstring>
#include <string>
#include <vector>

#include "bindings/manual/gl/module.h"
#include "bindings/manual/gl/support.h"

using namespace glwrap;

namespace {

#define U(i) toUint(L, i)
#define I(i) toInt(L, i)

// n as the script gave it, before any check.
long long countAt(lua_State* L, int lo) { return truncated(lua_tonumber(L, lo)); }

// Callers pass n through requireEntries first, because a negative n would turn into an enormous
// size here. Lua entry i + 1 goes to element i: the table {1.5, 2} with n = 3 gives 1.5, 2, 0.
std::vector<GLfloat> floatsFrom(lua_State* L, int lo, long long n) {
    std::vector<GLfloat> out(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<GLfloat>(field(L, lo, static_cast<int>(i + 1)));
    return out;
}

std::vector<GLint> intsFrom(lua_State* L, int lo, long long n) {
    std::vector<GLint> out(static_cast<std::size_t>(n));
    // Going through uint32_t keeps the low 32 bits, so a script may write a bit pattern either
    // way: 4294967295 and -1 both end up as -1.
    for (long long i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<GLint>(static_cast<uint32_t>(truncated(field(L, lo, static_cast<int>(i + 1)))));
    return out;
}

std::vector<GLubyte> bytesFrom(lua_State* L, int lo, long long n) {
    std::vector<GLubyte> out(static_cast<std::size_t>(n));
    // The low 8 bits are kept, without clamping: 255 stays 255, 256 becomes 0 and -1 becomes 255.
    for (long long i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<GLubyte>(truncated(field(L, lo, static_cast<int>(i + 1))));
    return out;
}

// Table entries beyond this are refused: a script cannot ask for gigabytes.
constexpr long long kMaxEntries = 1LL << 26;

// Runs before the vectors are built, for two reasons: n becomes their size, and a Lua error that
// leaves by longjmp would skip their destructors. The cap of 67108864 entries holds a float array
// to 256 MiB and keeps n within an int, which the index casts depend on.
void requireEntries(lua_State* L, const char* glName, long long n, long long needed) {
    requireCount(L, glName, n, needed);
    if (n > kMaxEntries)
        refuse(L, glName, "n is %lld, more than the %lld entries a call may carry", n, kMaxEntries);
}

GLint intParameter(GLenum name) {
    // GL writes nothing when it does not know the name, so the answer is then 0, which the callers
    // asking for a buffer binding take as none bound.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

int gl_bufferData(lua_State* L) {
    checkArguments(L, "nntn", "glBufferData");
    const long long n = countAt(L, 2);
    // Nothing beyond n is needed, since the byte size given to GL is worked out from n itself: n =
    // 3 uploads 12 bytes. With n = 0 GL makes an empty store.
    requireEntries(L, "glBufferData", n, 0);
    const std::vector<GLfloat> values = floatsFrom(L, 3, n);
    glBufferData(U(1), static_cast<GLsizeiptr>(n * sizeof(GLfloat)), values.data(), U(4));
    return 0;
}

// The offset counts floats, like n.
int gl_bufferSubData(lua_State* L) {
    checkArguments(L, "nnnt", "glBufferSubData");
    const long long offset = countAt(L, 2), n = countAt(L, 3);
    // Tested before the offset is turned into bytes. An offset of 2 with n = 3 writes bytes 8 to
    // 19. A range running past the end of the buffer is left to GL, which reports GL_INVALID_VALUE
    // and changes nothing.
    if (offset < 0)
        refuse(L, "glBufferSubData", "the offset is %lld floats; it cannot be negative (n %lld)", offset, n);
    requireEntries(L, "glBufferSubData", n, 0);
    const std::vector<GLfloat> values = floatsFrom(L, 4, n);
    glBufferSubData(U(1), static_cast<GLintptr>(offset * static_cast<long long>(sizeof(GLfloat))),
                    static_cast<GLsizeiptr>(n * sizeof(GLfloat)), values.data());
    return 0;
}

// Compressed data are bytes; GL reads imageSize of them. imageSize stands at
// sizeAt, then the count and the table of bytes.
std::vector<GLubyte> compressedBytes(lua_State* L, const char* name, int sizeAt, long long* imageSize) {
    *imageSize = countAt(L, sizeAt);
    const long long n = countAt(L, sizeAt + 1);
    if (*imageSize < 0)
        refuse(L, name, "imageSize is %lld; it cannot be negative (n %lld)", *imageSize, n);
    // GL will read imageSize bytes from the vector, so the table must supply at least that many. A
    // larger n is allowed and the surplus is not uploaded.
    requireEntries(L, name, n, *imageSize);
    return bytesFrom(L, sizeAt + 2, n);
}

int gl_compressedTexImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnt", "glCompressedTexImage2D");
    long long imageSize = 0;
    // With sizeAt 7, imageSize is argument 7, n argument 8 and the table argument 9, matching the
    // last three letters of the kinds string.
    const std::vector<GLubyte> data = compressedBytes(L, "glCompressedTexImage2D", 7, &imageSize);
    // GL gets imageSize, not n. The cast cannot cut it off, because imageSize is at most n and n
    // is capped.
    glCompressedTexImage2D(U(1), I(2), U(3), I(4), I(5), I(6), static_cast<GLsizei>(imageSize), data.data());
    return 0;
}

int gl_compressedTexSubImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnnt", "glCompressedTexSubImage2D");
    long long imageSize = 0;
    // One place further on than in the full upload: the sub-image form has two offsets where the
    // other has a format and later a border, so its size, count and table are arguments 8 to 10.
    const std::vector<GLubyte> data = compressedBytes(L, "glCompressedTexSubImage2D", 8, &imageSize);
    glCompressedTexSubImage2D(U(1), I(2), I(3), I(4), I(5), I(6), U(7), static_cast<GLsizei>(imageSize), data.data());
    return 0;
}

// Bytes of a width x height upload under the unpack alignment; refuses a
// format and type this wrapper cannot size.
long long uploadBytes(lua_State* L, const char* glName, GLsizei width, GLsizei height, GLenum format, GLenum type) {
    // The alignment is read from GL because scripts change it with pixelStorei. It matters for
    // narrow rows: three RGB pixels of one byte per channel take 9 bytes, but at alignment 4 the
    // next row starts at byte 12. A negative result marks a format and type that cannot be sized.
    const long long bytes = imageBytes(width, height, format, type, intParameter(GL_UNPACK_ALIGNMENT));
    if (bytes < 0)
        refuse(L, glName, "format 0x%llx with type 0x%llx is not an upload this binding can size", format, type);
    return bytes;
}

// n = 0 allocates the image without data.
int gl__texImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnnt", "glTexImage2D");
    const long long n = countAt(L, 9);
    const GLsizei width = I(4), height = I(5);
    // Handled before any sizing, since with a null pointer GL reads no pixels. An image can
    // therefore be allocated even in a format that uploadBytes would refuse.
    if (n == 0) {
        glTexImage2D(U(1), I(2), I(3), width, height, I(6), U(7), U(8), nullptr);
        return 0;
    }
    // uploadBytes is evaluated as an argument, so an unknown format is refused before n is
    // compared with the size.
    requireEntries(L, "glTexImage2D", n, uploadBytes(L, "glTexImage2D", width, height, U(7), U(8)));
    const std::vector<GLubyte> pixels = bytesFrom(L, 10, n);
    glTexImage2D(U(1), I(2), I(3), width, height, I(6), U(7), U(8), pixels.data());
    return 0;
}

// An optional byte table follows n; without one, n zero bytes go up.
int gl__texSubImage2D(lua_State* L) {
    checkArguments(L, "nnnnnnnnno", "glTexSubImage2D");
    const long long n = countAt(L, 9);
    const GLsizei width = I(5), height = I(6);
    // Unlike gl__texImage2D there is no shortcut for n = 0: it passes only if the region needs no
    // bytes.
    requireEntries(L, "glTexSubImage2D", n, uploadBytes(L, "glTexSubImage2D", width, height, U(7), U(8)));
    const std::vector<GLubyte> pixels =
        lua_istable(L, 10) ? bytesFrom(L, 10, n) : std::vector<GLubyte>(static_cast<std::size_t>(n), 0);
    // An empty vector may return a pointer that is not null, so null is passed explicitly when
    // there is nothing to read.
    glTexSubImage2D(U(1), I(2), I(3), I(4), width, height, U(7), U(8), n ? pixels.data() : nullptr);
    return 0;
}

// n = 0 draws from the bound element buffer (refused without one); n > 0
// from the table's indices, with no element buffer bound for the call.
int gl_drawElements(lua_State* L) {
    checkArguments(L, "nnnno", "glDrawElements");
    const GLenum mode = U(1), type = U(3);
    const GLsizei count = I(2);
    const long long n = countAt(L, 4);
    // Bytes per index. It stays 0 for an unknown type, which returns below before the table is
    // looked at.
    std::size_t width = 0;
    if (type == GL_UNSIGNED_BYTE)
        width = 1;
    else if (type == GL_UNSIGNED_SHORT)
        width = 2;
    else if (type == GL_UNSIGNED_INT)
        width = 4;
    else
        return 0; // another index type draws nothing
    if (n == 0) {
        if (intParameter(GL_ELEMENT_ARRAY_BUFFER_BINDING) == 0)
            return luaL_error(L, "glDrawElements: n is 0 but no element buffer is bound to take the indices from");
        // With an element buffer bound, the pointer is a byte offset, so null means the indices
        // are read from the buffer's start.
        glDrawElements(mode, count, type, nullptr);
        return 0;
    }
    // GL reads count indices from the array, so n must cover them. A negative count asks for none
    // here and is left for GL to reject.
    requireEntries(L, "glDrawElements", n, count < 0 ? 0 : count);
    if (!lua_istable(L, 5))
        return luaL_error(L, "glDrawElements: n is %d but no index table was given", static_cast<int>(n));
    std::vector<unsigned char> indices(static_cast<std::size_t>(n) * width);
    for (long long i = 0; i < n; ++i) {
        // Indices are cut to the width of the type: 65537 sent as GL_UNSIGNED_SHORT becomes 1.
        const uint32_t index = static_cast<uint32_t>(truncated(field(L, 5, static_cast<int>(i + 1))));
        if (width == 1) {
            indices[static_cast<std::size_t>(i)] = static_cast<unsigned char>(index);
        } else if (width == 2) {
            const uint16_t value = static_cast<uint16_t>(index);
            // Copied as bytes because the vector holds chars of mixed use; this keeps the
            // machine's byte order, which GL expects. Index 3 fills bytes 6 and 7.
            std::memcpy(&indices[static_cast<std::size_t>(i) * 2], &value, 2);
        } else {
            std::memcpy(&indices[static_cast<std::size_t>(i) * 4], &index, 4);
        }
    }
    // While an element buffer is bound GL would take the address of indices for an offset into it.
    // The binding is put back after the draw, and no Lua call stands between the two that could
    // raise an error and skip that.
    const GLint bound = intParameter(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (bound)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(mode, count, type, indices.data());
    if (bound)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(bound));
    return 0;
}

int gl_readPixels(lua_State* L) {
    checkArguments(L, "nnnnnnn", "glReadPixels");
    const long long n = countAt(L, 7);
    const GLsizei width = I(3), height = I(4);
    // Reads follow the pack alignment, a separate setting from the unpack alignment used for
    // uploads.
    const long long bytes = imageBytes(width, height, U(5), U(6), intParameter(GL_PACK_ALIGNMENT));
    if (bytes < 0)
        refuse(L, "glReadPixels", "format 0x%llx with type 0x%llx is not a read this binding can size", U(5), U(6));
    // Here GL writes into the vector, so an n that is too small would let it run past the end.
    requireEntries(L, "glReadPixels", n, bytes);
    // Entries beyond what GL writes stay 0 and are returned too, so the table has n entries.
    std::vector<GLubyte> pixels(static_cast<std::size_t>(n), 0);
    glReadPixels(I(1), I(2), width, height, U(5), U(6), pixels.data());
    lua_createtable(L, static_cast<int>(n), 0);
    for (long long i = 0; i < n; ++i) {
        // Each entry is one raw byte whatever the pixel type, so a 16-bit pixel would fill two
        // entries.
        lua_pushnumber(L, pixels[static_cast<std::size_t>(i)]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Uniform arrays: GL reads count x size values.
template <int Size, bool Floats>
int uniformVector(lua_State* L, const char* glName) {
    checkArguments(L, "nnnt", glName);
    const GLint location = I(1);
    const long long count = countAt(L, 2), n = countAt(L, 3);
    if (count < 0)
        refuse(L, glName, "count is %lld; it cannot be negative (n %lld)", count, n);
    // The table holds single values while count is in vectors: count 2 with Size 3 needs n of at
    // least 6.
    requireEntries(L, glName, n, count * Size);
    const GLsizei c = static_cast<GLsizei>(count);
    // Floats and Size are fixed per instantiation, so exactly one GL call runs. All the branches
    // must still compile, which works because v has the type that suits its half. GL ignores
    // location -1 without an error.
    if (Floats) {
        const std::vector<GLfloat> v = floatsFrom(L, 4, n);
        if (Size == 1)
            glUniform1fv(location, c, v.data());
        if (Size == 2)
            glUniform2fv(location, c, v.data());
        if (Size == 3)
            glUniform3fv(location, c, v.data());
        if (Size == 4)
            glUniform4fv(location, c, v.data());
    } else {
        const std::vector<GLint> v = intsFrom(L, 4, n);
        if (Size == 1)
            glUniform1iv(location, c, v.data());
        if (Size == 2)
            glUniform2iv(location, c, v.data());
        if (Size == 3)
            glUniform3iv(location, c, v.data());
        if (Size == 4)
            glUniform4iv(location, c, v.data());
    }
    return 0;
}

int gl_uniform1fv(lua_State* L) { return uniformVector<1, true>(L, "glUniform1fv"); }
int gl_uniform2fv(lua_State* L) { return uniformVector<2, true>(L, "glUniform2fv"); }
int gl_uniform3fv(lua_State* L) { return uniformVector<3, true>(L, "glUniform3fv"); }
int gl_uniform4fv(lua_State* L) { return uniformVector<4, true>(L, "glUniform4fv"); }
// The integer forms also set samplers, which hold a texture unit number and cannot be set through
// the float forms.
int gl_uniform1iv(lua_State* L) { return uniformVector<1, false>(L, "glUniform1iv"); }
int gl_uniform2iv(lua_State* L) { return uniformVector<2, false>(L, "glUniform2iv"); }
int gl_uniform3iv(lua_State* L) { return uniformVector<3, false>(L, "glUniform3iv"); }
int gl_uniform4iv(lua_State* L) { return uniformVector<4, false>(L, "glUniform4iv"); }

// One matrix. The 2 x 2 and 3 x 3 forms take the transpose flag as a
// number (low 8 bits), the 4 x 4 form as a boolean.
template <int Side>
int uniformMatrix(lua_State* L, const char* glName) {
    checkArguments(L, Side == 4 ? "nbnt" : "nnnt", glName);
    const long long n = countAt(L, 3);
    // GL reads 4, 9 or 16 floats for the one matrix, by Side; further entries are ignored.
    requireEntries(L, glName, n, Side * Side);
    // Without transposing, entries are taken column by column, so in a 4 x 4 matrix a translation
    // stands at Lua indices 13 to 15.
    const GLboolean transpose = Side == 4 ? toFlag(L, 2) : toGLboolean(L, 2);
    const std::vector<GLfloat> v = floatsFrom(L, 4, n);
    if (Side == 2)
        glUniformMatrix2fv(I(1), 1, transpose, v.data());
    if (Side == 3)
        glUniformMatrix3fv(I(1), 1, transpose, v.data());
    if (Side == 4)
        glUniformMatrix4fv(I(1), 1, transpose, v.data());
    return 0;
}

int gl_uniformMatrix2fv(lua_State* L) { return uniformMatrix<2>(L, "glUniformMatrix2fv"); }
int gl_uniformMatrix3fv(lua_State* L) { return uniformMatrix<3>(L, "glUniformMatrix3fv"); }
int gl_uniformMatrix4fv(lua_State* L) { return uniformMatrix<4>(L, "glUniformMatrix4fv"); }

template <int Size>
int vertexAttribVector(lua_State* L, const char* glName) {
    checkArguments(L, "nnt", glName);
    const long long n = countAt(L, 2);
    // These calls have no count parameter: GL reads exactly Size floats, so a shorter n must be
    // stopped here. The value applies to the whole draw while the attribute's array is disabled,
    // and GL fills missing components with 0, 0, 1 for y, z and w.
    requireEntries(L, glName, n, Size);
    const std::vector<GLfloat> v = floatsFrom(L, 3, n);
    if (Size == 1)
        glVertexAttrib1fv(U(1), v.data());
    if (Size == 2)
        glVertexAttrib2fv(U(1), v.data());
    if (Size == 3)
        glVertexAttrib3fv(U(1), v.data());
    if (Size == 4)
        glVertexAttrib4fv(U(1), v.data());
    return 0;
}

int gl_vertexAttrib1fv(lua_State* L) { return vertexAttribVector<1>(L, "glVertexAttrib1fv"); }
int gl_vertexAttrib2fv(lua_State* L) { return vertexAttribVector<2>(L, "glVertexAttrib2fv"); }
int gl_vertexAttrib3fv(lua_State* L) { return vertexAttribVector<3>(L, "glVertexAttrib3fv"); }
int gl_vertexAttrib4fv(lua_State* L) { return vertexAttribVector<4>(L, "glVertexAttrib4fv"); }

// Pieces between spaces and commas, empty ones included.
void pushPieces(lua_State* L, const std::string& text) {
    lua_newtable(L);
    int index = 1;
    std::size_t start = 0;
    // Runs one step past the last character so that the final piece is stored too; the size test
    // comes first to keep that step from reading text. "A B " gives "A", "B" and "", and an empty
    // text gives a table with one empty string.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == ',') {
            lua_pushlstring(L, text.data() + start, i - start);
            lua_rawseti(L, -2, index++);
            start = i + 1;
        }
    }
}

// Without one string from GL (a core context), the names one by one,
// each followed by a space as in the classic string.
int gl_getSupportedExtensions(lua_State* L) {
    checkArguments(L, "", "glGetSupportedExtensions");
    const GLubyte* all = glGetString(GL_EXTENSIONS);
    std::string text;
    if (all) {
        text = reinterpret_cast<const char*>(all);
    } else if (glGetStringi) {
        // The failed glGetString left an error flag behind. Emptying the flags keeps a later
        // getError from reporting it, though errors the script caused earlier and has not read are
        // dropped as well.
        while (glGetError() != GL_NO_ERROR) {
        }
        const GLint count = intParameter(GL_NUM_EXTENSIONS);
        for (GLint i = 0; i < count; ++i)
            if (const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))
                text += std::string(reinterpret_cast<const char*>(name)) + " ";
    }
    pushPieces(L, text);
    return 1;
}

// size, type and name of an active variable; a failed query gives -1,
// 4294967295 and the empty string.
template <bool Attribute>
int activeVariable(lua_State* L, const char* glName) {
    checkArguments(L, "nn", glName);
    const GLuint program = U(1), index = U(2);
    GLint length = 0;
    glGetProgramiv(program, Attribute ? GL_ACTIVE_ATTRIBUTE_MAX_LENGTH : GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    // The extra element leaves room for a terminator and keeps the vector from being empty when
    // the length query fails or answers 0.
    std::vector<GLchar> name(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    GLint size = -1;
    GLenum type = 0xFFFFFFFFu;
    if (Attribute)
        glGetActiveAttrib(program, index, static_cast<GLsizei>(name.size()), nullptr, &size, &type, name.data());
    else
        glGetActiveUniform(program, index, static_cast<GLsizei>(name.size()), nullptr, &size, &type, name.data());
    name.back() = 0;
    // Scripts receive three results in this order: a plain vec3 named pos gives 1, 35665
    // (GL_FLOAT_VEC3) and "pos".
    tolua_pushnumber(L, size);
    tolua_pushnumber(L, type);
    lua_pushstring(L, name.data());
    return 3;
}

int gl__getActiveAttrib(lua_State* L) { return activeVariable<true>(L, "glGetActiveAttrib"); }
int gl__getActiveUniform(lua_State* L) { return activeVariable<false>(L, "glGetActiveUniform"); }

int gl__getAttachedShaders(lua_State* L) {
    checkArguments(L, "n", "glGetAttachedShaders");
    GLint count = 0;
    glGetProgramiv(U(1), GL_ATTACHED_SHADERS, &count);
    std::vector<GLuint> shaders(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    GLsizei written = 0;
    // A program without shaders skips the call and returns an empty table, not nil.
    if (!shaders.empty())
        glGetAttachedShaders(U(1), count, &written, shaders.data());
    lua_createtable(L, static_cast<int>(shaders.size()), 0);
    for (std::size_t i = 0; i < shaders.size(); ++i) {
        tolua_pushnumber(L, shaders[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Chooses in textOf both the length to ask for and the call that fetches the text; they must
// belong together.
enum class Text { ProgramLog, ShaderLog, ShaderSource };

template <Text What>
int textOf(lua_State* L, const char* glName) {
    checkArguments(L, "n", glName);
    const GLuint object = U(1);
    GLint length = 0;
    if (What == Text::ProgramLog)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, What == Text::ShaderLog ? GL_INFO_LOG_LENGTH : GL_SHADER_SOURCE_LENGTH, &length);
    // The length GL reports includes the terminator and is 0 when there is no text. The added
    // element then gives a buffer of one zero, which becomes the empty string.
    std::vector<GLchar> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    const auto size = static_cast<GLsizei>(text.size());
    if (What == Text::ProgramLog)
        glGetProgramInfoLog(object, size, nullptr, text.data());
    else if (What == Text::ShaderLog)
        glGetShaderInfoLog(object, size, nullptr, text.data());
    else
        glGetShaderSource(object, size, nullptr, text.data());
    text.back() = 0;
    lua_pushstring(L, text.data());
    return 1;
}

int gl__getProgramInfoLog(lua_State* L) { return textOf<Text::ProgramLog>(L, "glGetProgramInfoLog"); }
int gl__getShaderInfoLog(lua_State* L) { return textOf<Text::ShaderLog>(L, "glGetShaderInfoLog"); }
int gl__getShaderSource(lua_State* L) { return textOf<Text::ShaderSource>(L, "glGetShaderSource"); }

// The uniform's values by its location: the active uniform at that
// location (not the one whose index it is) gives the type and count.
int gl__getUniform(lua_State* L) {
    checkArguments(L, "nn", "glGetUniformfv");
    const GLuint program = U(1);
    const GLint location = I(2);
    GLint active = 0, length = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &length);
    std::vector<GLchar> name(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    GLenum type = 0xFFFFFFFFu;
    // GL cannot be asked for the type at a location, so the active uniforms are searched by index
    // and each name is turned back into a location. A negative location skips the search and ends
    // in the error below.
    for (GLint i = 0; i < active && location >= 0; ++i) {
        GLint size = -1;
        GLenum candidate = 0xFFFFFFFFu;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size,
                           &candidate, name.data());
        name.back() = 0;
        // For an array GL reports the name with [0], so the location of the first element matches
        // and those of later elements do not.
        if (glGetUniformLocation(program, name.data()) == location) {
            type = candidate;
            break;
        }
    }
    int count = 0;
    bool floats = true;
    // count is how many numbers the type holds, at most 16 for a 4 x 4 matrix, which is also the
    // length of the arrays GL fills below.
    switch (type) {
        case GL_FLOAT:
            count = 1;
            break;
        case GL_FLOAT_VEC2:
            count = 2;
            break;
        case GL_FLOAT_VEC3:
            count = 3;
            break;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
            count = 4;
            break;
        case GL_FLOAT_MAT3:
            count = 9;
            break;
        case GL_FLOAT_MAT4:
            count = 16;
            break;
        case GL_INT:
            count = 1;
            floats = false;
            break;
        case GL_INT_VEC2:
            count = 2;
            floats = false;
            break;
        case GL_INT_VEC3:
            count = 3;
            floats = false;
            break;
        case GL_INT_VEC4:
            count = 4;
            floats = false;
            break;
        // Reached when no uniform matched and for types not listed, such as samplers and booleans.
        // Refusing avoids returning a table of guessed length.
        default:
            tolua_error(L, "#ferror in function 'glGetUniformfv'.", nullptr);
            return 0;
    }
    GLfloat fvalues[16] = {};
    GLint ivalues[16] = {};
    // The form follows the declared type, so integers are not rounded on their way through a
    // float.
    if (floats)
        glGetUniformfv(program, location, fvalues);
    else
        glGetUniformiv(program, location, ivalues);
    // A single number also comes back in a table, with one entry, so scripts can read each type
    // the same way.
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushnumber(L, floats ? static_cast<lua_Number>(fvalues[i]) : static_cast<lua_Number>(ivalues[i]));
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

#undef U
#undef I

} // namespace

void gl_register_array_functions(lua_State* L) {
    // Walked as an array of known length, so it needs no closing null pair. The gl module must be
    // open on the stack, since the loop below writes into it.
    const luaL_Reg functions[] = {
        {"getSupportedExtensions", gl_getSupportedExtensions},
        {"bufferData", gl_bufferData},
        {"bufferSubData", gl_bufferSubData},
        {"compressedTexImage2D", gl_compressedTexImage2D},
        {"compressedTexSubImage2D", gl_compressedTexSubImage2D},
        {"drawElements", gl_drawElements},
        {"_getActiveAttrib", gl__getActiveAttrib},
        {"_getActiveUniform", gl__getActiveUniform},
        {"_getAttachedShaders", gl__getAttachedShaders},
        {"_getProgramInfoLog", gl__getProgramInfoLog},
        {"_getShaderInfoLog", gl__getShaderInfoLog},
        {"_getShaderSource", gl__getShaderSource},
        {"_getUniform", gl__getUniform},
        {"readPixels", gl_readPixels},
        {"_texImage2D", gl__texImage2D},
        {"_texSubImage2D", gl__texSubImage2D},
        {"uniform1fv", gl_uniform1fv},
        {"uniform1iv", gl_uniform1iv},
        {"uniform2fv", gl_uniform2fv},
        {"uniform2iv", gl_uniform2iv},
        {"uniform3fv", gl_uniform3fv},
        {"uniform3iv", gl_uniform3iv},
        {"uniform4fv", gl_uniform4fv},
        {"uniform4iv", gl_uniform4iv},
        {"uniformMatrix2fv", gl_uniformMatrix2fv},
        {"uniformMatrix3fv", gl_uniformMatrix3fv},
        {"uniformMatrix4fv", gl_uniformMatrix4fv},
        {"vertexAttrib1fv", gl_vertexAttrib1fv},
        {"vertexAttrib2fv", gl_vertexAttrib2fv},
        {"vertexAttrib3fv", gl_vertexAttrib3fv},
        {"vertexAttrib4fv", gl_vertexAttrib4fv},
    };
    for (const luaL_Reg& entry : functions)
        tolua_function(L, entry.name, entry.func);
}

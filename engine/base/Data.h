/*
 * Wraps a byte vector and treats empty as null: a buffer of no bytes reports isNull and gives a
 * null pointer. Bytes come in by copy or by move, and can be moved out again without copying.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// An owned byte buffer (file contents, image data).
class Data {
public:
    static const Data Null;

    Data() = default;

    const unsigned char* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    unsigned char* getBytes() { return _bytes.empty() ? nullptr : _bytes.data(); }
    std::size_t getSize() const { return _bytes.size(); }
    bool isNull() const { return _bytes.empty(); }

    // A null pointer or a zero size empties the buffer instead of failing.
    void copy(const unsigned char* bytes, std::size_t size) {
        if (bytes && size)
            _bytes.assign(bytes, bytes + size);
        else
            _bytes.clear();
    }
    void fastSet(std::vector<unsigned char>&& bytes) { _bytes = std::move(bytes); }
    void clear() {
        _bytes.clear();
        // Clearing a vector keeps its capacity, so this asks for the memory back too.
        _bytes.shrink_to_fit();
    }
    // Hands the bytes over and leaves this buffer empty.
    std::vector<unsigned char> takeBuffer() {
        std::vector<unsigned char> out;
        out.swap(_bytes);
        return out;
    }

    bool operator==(const Data& other) const { return _bytes == other._bytes; }

private:
    std::vector<unsigned char> _bytes;
};

} // namespace engine

/*
 * Decompresses a complete in-memory zlib or gzip buffer through a fixed 16 KiB stack chunk,
 * appending each piece to the caller's vector; a failure leaves that vector empty.
 */
#include "engine/base/Inflate.h"

#include <zlib.h>

namespace engine {

bool inflateData(const unsigned char* data, std::size_t size, std::size_t maxOutput, std::vector<unsigned char>& out,
                 bool* overCap) {
    out.clear();
    if (overCap)
        *overCap = false;
    // zlib takes the input length as a uInt, so larger sizes are refused before the narrowing
    // cast.
    if (!data || size == 0 || size > 0x7FFFFFFFu)
        return false;
    z_stream stream{};
    // 15 window bits, +32: detect a zlib or a gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    unsigned char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const std::size_t produced = sizeof(chunk) - stream.avail_out;
        // Tested before the append, so out never grows past the cap: with 20000 allowed, a first
        // chunk of 16384 fits and a second one would make 32768, which fails.
        if (out.size() + produced > maxOutput) {
            if (overCap)
                *overCap = true;
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR; // truncated
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace engine

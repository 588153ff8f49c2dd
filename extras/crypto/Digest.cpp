/*
 * Computes MD5, SHA-1 and HMAC-SHA1 through OpenSSL and prints bytes as hexadecimal. Data in
 * memory is hashed in a single call, while a file is read in pieces through a digest context.
 * Digests come back as raw bytes, and toHex turns them into text as a separate step. Failure shows
 * in the result of md5File (no value) and hmacSha1 (zero).
 */
#include "extras/crypto/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/WholeFile.h"

namespace engine {
namespace extra {

namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// N must be the digest length of the chosen type, 16 for MD5 and 20 for SHA-1, because EVP_Digest
// writes the full digest and is not told the array's size.
template <std::size_t N>
std::array<unsigned char, N> oneShot(const EVP_MD* type, const void* data, std::size_t length) {
    std::array<unsigned char, N> digest{};
    unsigned int written = 0;
    EVP_Digest(data, length, digest.data(), &written, type, nullptr);
    return digest;
}

} // namespace

Md5Digest md5(const void* data, std::size_t length) { return oneShot<16>(EVP_md5(), data, length); }

Sha1Digest sha1(const void* data, std::size_t length) { return oneShot<20>(EVP_sha1(), data, length); }

std::optional<Md5Digest> md5File(const std::string& path) {
    std::string problem;
    const int fd = engine::openRegularFile(path, engine::kWholeFileMaxBytes, problem);
    if (fd < 0) {
        if (!engine::isMissingFileProblem(problem))
            engine::log("Crypto: cannot read '%s': %s", path.c_str(), problem.c_str());
        return std::nullopt;
    }
    // Once fdopen succeeds the stream owns the descriptor, and fclose closes both. On failure it
    // is still ours and is closed by hand.
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        return std::nullopt;
    }
    DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;
    unsigned char chunk[1024];
    std::size_t got = 0;
    // A 2500 byte file arrives as 1024, 1024 and 452 bytes. A zero count means either the end or
    // an error, so the stream is asked which after the loop.
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        EVP_DigestUpdate(context.get(), chunk, got);
    // A directory opens but cannot be read: that is no digest of the file.
    if (std::ferror(file.get()))
        return std::nullopt;
    Md5Digest digest{};
    unsigned int written = 0;
    EVP_DigestFinal_ex(context.get(), digest.data(), &written);
    return digest;
}

std::size_t hmacSha1(const void* key, std::size_t keyLength, const void* message, std::size_t messageLength,
                     unsigned char* out, std::size_t capacity) {
    // HMAC writes the whole digest whatever the caller's capacity is, so it goes into a full-size
    // buffer first. A capacity of 12 then copies 12 bytes, and one of 32 copies 20. On failure out
    // is left untouched.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int written = 0;
    // OpenSSL wants a non-null key pointer even for an empty key.
    static const unsigned char emptyKey = 0;
    if (!HMAC(EVP_sha1(), keyLength ? key : &emptyKey, static_cast<int>(keyLength),
              static_cast<const unsigned char*>(message), messageLength, digest, &written))
        return 0;
    std::size_t count = capacity < written ? capacity : written;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = digest[i];
    return count;
}

std::string toHex(const unsigned char* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        // The byte A7 gives "a" and then "7". Bytes are unsigned, so both indexes stay within 0 to
        // 15.
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

} // namespace extra
} // namespace engine

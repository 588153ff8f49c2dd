// Image headers that claim huge sizes are refused before memory is taken,
// with one log line naming the file and the reason; small images of every
// PNG colour kind still decode to the pixels written. The PNG files are
// assembled here from zlib and CRC-32 alone, not by the decoder's library.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/textures/Image.h"
#include "engine/textures/ImageJpeg.h"

namespace {

// Builds image files byte by byte, has Image load them from a temporary folder, and checks the
// result, the log and the memory used. The PNG helpers stack up: putBigEndian writes numbers,
// putChunk frames a body with length and checksum, and pngFile joins the chunks into a whole file.
// The fixture owns the folder and collects log lines through a sink that stays in place for the
// length of a test. The refusal tests also compare the process's peak memory before and after
// loading.
void putBigEndian(std::string& out, std::uint32_t value) {
    // The highest byte goes first, as PNG wants it: 16384 (0x4000) is written as 00 00 40 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void putChunk(std::string& png, const char* type, const std::string& body) {
    putBigEndian(png, static_cast<std::uint32_t>(body.size()));
    // The checksum covers the type and the body but not the length, and the length counts the body
    // alone. IEND thus has length 0 and a checksum over its four letters.
    const std::string typed = type + body;
    png += typed;
    putBigEndian(png, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// rows: the filtered scan lines (a filter byte 0 then the samples), extra chunks before IDAT.
std::string pngFile(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, const std::string& rows,
                    const std::vector<std::pair<const char*, std::string>>& extra = {}) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // The three zeros are the compression, filter and interlace methods, which bring the header
    // body to 13 bytes.
    header += {static_cast<char>(bitDepth), static_cast<char>(colorType), 0, 0, 0};
    putChunk(png, "IHDR", header);
    for (const auto& chunk : extra)
        putChunk(png, chunk.first, chunk.second);
    // This is the worst case for the packed size; compress replaces it with the real one, and the
    // string is then cut to that, since left-over zeros would end up inside IDAT.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return png;
}

// A high-water mark in kB on Linux. It does not fall when memory is given back, so a large buffer
// that was taken and freed in between still shows in the difference.
long peakMemoryKb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct HostileImages : ::testing::Test {
    std::string folder;
    std::vector<std::string> logged;
    int sink = 0;
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it cannot be a pointer to a literal.
        char pattern[] = "/tmp/varnokt-images-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink captures the fixture, so it has to be gone before the fixture is.
        engine::removeLogSink(sink);
        (void)!std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(folder + name, std::ios::binary) << bytes;
        return folder + name;
    }
};

TEST_F(HostileImages, HugeHeadersAreRefusedBeforeMemoryIsTaken) {
    // A few bytes of real image data behind each header.
    const std::string someRows = pngFile(1, 1, 8, 2, std::string(4, '\0')).substr(33);
    // The first two cases exceed the cap on one side or on both. The third sits exactly on it,
    // which is allowed, so it has to be refused for its missing data instead.
    const struct {
        const char* name;
        std::uint32_t width, height;
        int colorType;
        std::string reason;
    } cases[] = {
        {"wide.png", 65535, 16384, 6, "larger than the image size cap (65535x16384 pixels, cap 16384x16384)"},
        {"huge.png", 100000, 100000, 2, "larger than the image size cap (100000x100000 pixels, cap 16384x16384)"},
        {"at-cap.png", 16384, 16384, 6,
         "the image data is too short for its size (16384x16384 pixels, cap 16384x16384)"},
    };
    const long before = peakMemoryKb();
    for (const auto& c : cases) {
        std::string header;
        putBigEndian(header, c.width);
        putBigEndian(header, c.height);
        header += {8, static_cast<char>(c.colorType), 0, 0, 0};
        std::string png("\x89PNG\r\n\x1a\n", 8);
        putChunk(png, "IHDR", header);
        // These bytes start after the first 33 of a 1x1 file: 8 of signature and 25 of IHDR (4
        // length, 4 type, 13 body, 4 checksum). The header built above takes their place.
        png += someRows;
        EXPECT_LT(png.size(), 80u) << c.name;
        const std::string path = write(c.name, png);
        // Cleared for each case so that the count below covers this load alone.
        logged.clear();
        auto* image = new engine::Image();
        EXPECT_FALSE(image->initWithImageFile(path)) << c.name;
        image->release();
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_EQ(logged[0], "Image: cannot decode '" + path + "': " + c.reason);
    }
    // The limit is 64 MB, while the pixels of the 16384x16384 RGBA case would fill 1 GB.
    EXPECT_LT(peakMemoryKb() - before, 64 * 1024) << "kB more at the peak";
}

TEST_F(HostileImages, AJpegThatEndsEarlyIsRefusedWhateverItsHeaderClaims) {
    // A real 8x8 JPEG whose frame header then claims 16384x16384, cut after its scan header.
    const std::vector<unsigned char> grey(8 * 8 * 3, 128);
    const std::string path = folder + "real.jpg";
    ASSERT_TRUE(engine::encodeJpeg(path, grey.data(), 8, 8, 3));
    std::ifstream in(path, std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto frame = jpeg.find("\xFF\xC0");
    const auto scan = jpeg.find("\xFF\xDA");
    // Both positions are used as indices below, which would run out of bounds if a marker were not
    // found.
    ASSERT_NE(frame, std::string::npos);
    ASSERT_NE(scan, std::string::npos);
    // After the marker (2 bytes), the length (2) and the precision (1) come the height at +5 and
    // the width at +7, high byte first: 0x40 0x00 is 16384.
    jpeg[frame + 5] = jpeg[frame + 7] = '\x40';
    jpeg[frame + 6] = jpeg[frame + 8] = '\0';
    // A scan header for three components takes 14 bytes with its marker, so at most six bytes
    // follow it.
    jpeg.resize(scan + 20);
    const long before = peakMemoryKb();
    logged.clear();
    auto* image = new engine::Image();
    EXPECT_FALSE(image->initWithImageFile(write("cut.jpg", jpeg)));
    image->release();
    ASSERT_EQ(logged.size(), 1u);
    // The text in brackets is a libjpeg warning, after which that library would normally carry on
    // with filler; the loader has to treat it as a failure.
    EXPECT_EQ(logged[0], "Image: cannot decode '" + folder +
                             "cut.jpg': corrupt JPEG data (Corrupt JPEG data: premature end of data segment)");
    EXPECT_LT(peakMemoryKb() - before, 64 * 1024) << "kB more at the peak";
}

TEST_F(HostileImages, SmallImagesOfEachColourKindDecodeToTheirPixels) {
    // The strings carry explicit lengths because they contain zero bytes, starting with the filter
    // byte, and a plain literal would end there.
    const struct {
        const char* name;
        std::string png;
        bool alpha;
        // In the palette case the row byte 0x40 is binary 01 and padding, so indices 0 and 1:
        // opaque red, then blue with alpha 128. The next row, 0x80, gives them in reverse. A
        // 16-bit grey of 0xABCD comes out as 0xAB in each of the three channels.
        std::vector<unsigned char> pixels; // RGB or RGBA, top row first
    } cases[] = {
        {"rgba",
         pngFile(2, 1, 8, 6, std::string("\0\x10\x20\x30\x40\x50\x60\x70\x80", 9)),
         true,
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}},
        // Two rows of two 1-bit palette indices; index 1 is half transparent.
        {"palette with transparency",
         pngFile(2, 2, 1, 3, std::string("\0\x40\0\x80", 4),
                 {{"PLTE", std::string("\xFF\0\0\0\0\xFF", 6)}, {"tRNS", "\xFF\x80"}}),
         true,
         {255, 0, 0, 255, 0, 0, 255, 128, 0, 0, 255, 128, 255, 0, 0, 255}},
        {"grey 16 bits",
         pngFile(1, 2, 16, 0, std::string("\0\xAB\xCD\0\x12\x34", 6)),
         false,
         {0xAB, 0xAB, 0xAB, 0x12, 0x12, 0x12}},
    };
    for (const auto& c : cases) {
        auto* image = new engine::Image();
        // Each case overwrites the same file, and the image must be read anew each time.
        ASSERT_TRUE(image->initWithImageFile(write("small.png", c.png))) << c.name << ": " << image->getDecodeProblem();
        EXPECT_EQ(image->hasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(image->getData(), c.pixels) << c.name;
        image->release();
    }
}

} // namespace

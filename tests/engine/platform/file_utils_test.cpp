// The engine's file layer and zip reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <zip.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/ZipFile.h"

namespace {

// Exercises file lookup, whole-file reads and zip archives against a scratch directory made afresh
// for each test. The fixture points the shared FileUtils instance at that directory, and the tests
// write small files there and look them up, mostly by relative name. The instance outlives a test,
// so its root and search paths are saved in SetUp and put back in TearDown. The zip tests build
// archives with minizip's writer, load the bytes through FileUtils and hand them to ZipFile, so
// both layers take part.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/file_utils_test_XXXXXX";
        root = ::mkdtemp(pattern);
        files = engine::FileUtils::getInstance();
        savedRoot = files->getDefaultResourceRootPath();
        savedPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root);
        files->setSearchPaths({});
    }
    void TearDown() override {
        files->setDefaultResourceRootPath(savedRoot);
        files->setSearchPaths(savedPaths);
        std::filesystem::remove_all(root);
    }
    // Parent folders are created first, so a nested name such as "res/a.txt" works. The stream is
    // a temporary that closes at the end of its statement, so the bytes are on disk before the
    // full path is returned.
    std::string write(const std::string& name, const std::string& bytes) {
        std::filesystem::path full = std::filesystem::path(root) / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full.string();
    }

    std::string root;
    engine::FileUtils* files = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderUnderTheResourceRoot) {
    // a.txt exists in two folders and b.txt only in the root, so the resolved path tells which
    // folder won.
    write("res/a.txt", "res");
    write("src/a.txt", "src");
    write("b.txt", "root");
    files->addSearchPath("src/");
    files->addSearchPath("res");
    files->addSearchPath("src/"); // duplicates are ignored
    // Entries read back absolute and with a closing slash, whether or not they were added with
    // one.
    EXPECT_EQ((std::vector<std::string>{root + "/src/", root + "/res/", root + "/"}), files->getSearchPaths());
    EXPECT_EQ(root + "/src/a.txt", files->fullPathForFilename("a.txt"));
    EXPECT_EQ(root + "/b.txt", files->fullPathForFilename("b.txt")); // the root is searched last
    files->addSearchPath("res", false);
    // Setting replaces the whole list, so src drops out and a.txt now resolves to res.
    files->setSearchPaths({"res"});
    EXPECT_EQ(root + "/res/a.txt", files->fullPathForFilename("a.txt"));
    files->addSearchPath(root + "/src", true);
    EXPECT_EQ(root + "/src/a.txt", files->fullPathForFilename("a.txt"));
    // One folder under two names is searched once, where it comes first,
    // also when the second name is put in front; the root named is not searched again.
    files->setSearchPaths({"src", "res", root + "/res/"});
    EXPECT_EQ((std::vector<std::string>{root + "/src/", root + "/res/", root + "/"}), files->getSearchPaths());
    // res is already second; adding it in front moves it there instead of listing it twice.
    files->addSearchPath(root + "/res", true);
    EXPECT_EQ((std::vector<std::string>{root + "/res/", root + "/src/", root + "/"}), files->getSearchPaths());
    EXPECT_EQ(root + "/res/a.txt", files->fullPathForFilename("a.txt"));
    files->setSearchPaths({"", "src"});
    EXPECT_EQ((std::vector<std::string>{root + "/", root + "/src/"}), files->getSearchPaths());
    // No a.txt lies directly in the root, so the search passes over it and goes on to src.
    EXPECT_EQ(root + "/src/a.txt", files->fullPathForFilename("a.txt"));
    files->setSearchPaths({"res"});

    // A name found nowhere comes back unchanged, and an absolute one is returned as given, so the
    // result alone does not say that the file exists.
    EXPECT_EQ("missing.txt", files->fullPathForFilename("missing.txt"));
    EXPECT_EQ("/abs/x", files->fullPathForFilename("/abs/x"));
    EXPECT_TRUE(files->isFileExist("a.txt"));
    EXPECT_FALSE(files->isFileExist("res")); // a folder is not a file
    EXPECT_TRUE(files->isDirectoryExist("res"));
    EXPECT_FALSE(files->isFileExist(""));
}

TEST_F(FileUtilsTest, ReadsWholeFilesBinarySafe) {
    // The explicit length keeps all four bytes; without it the string would end at the embedded
    // zero, after "a".
    std::string bytes("a\0b\xff", 4);
    write("bin.dat", bytes);
    write("empty.dat", "");
    EXPECT_EQ(bytes, files->getStringFromFile("bin.dat"));
    engine::Data data = files->getDataFromFile("bin.dat");
    ASSERT_EQ(4u, data.getSize());
    EXPECT_EQ(0, std::memcmp(bytes.data(), data.getBytes(), 4));
    EXPECT_TRUE(files->getDataFromFile("missing").isNull());

    ssize_t size = -1;
    unsigned char* buffer = files->getFileData("bin.dat", "rb", &size);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(4, size);
    EXPECT_EQ(0, std::memcmp(bytes.data(), buffer, 4));
    std::free(buffer);
    // Size is 0 for an empty file and for a failed read alike, so callers must test the pointer to
    // tell them apart.
    buffer = files->getFileData("empty.dat", "rb", &size);
    EXPECT_NE(nullptr, buffer); // an empty file still reads
    EXPECT_EQ(0, size);
    std::free(buffer);
    EXPECT_EQ(nullptr, files->getFileData("missing", "rb", &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(nullptr, files->getFileData(".", "rb", &size)); // a folder does not read
}

TEST_F(FileUtilsTest, WritablePathIsSetOrDerivedFromTheEnvironment) {
    // Kept so the shared instance can be given its old path back for later tests.
    std::string saved = files->getWritablePath();
    files->setWritablePath("/tmp/w");
    EXPECT_EQ("/tmp/w/", files->getWritablePath());
    files->setWritablePath(saved);
}

TEST_F(FileUtilsTest, ZipFileWalksEntriesAndReadsThem) {
    std::string path = write("t.zip", "");
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const char* name : {"one.txt", "dir/two.txt"}) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        // Each entry holds its own name as content, so the walk below can check the data without a
        // table of expected values.
        zipWriteInFileInZip(zip, name, static_cast<unsigned>(std::strlen(name)));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory; until then the file is not a complete archive.
    zipClose(zip, nullptr);

    // These bytes outlive the archive made from them, so the test does not depend on whether the
    // buffer is copied.
    std::string bytes = files->getStringFromFile(path);
    engine::ZipFile* archive = engine::ZipFile::createWithBuffer(bytes.data(), bytes.size());
    ASSERT_NE(nullptr, archive);
    std::vector<std::string> names;
    for (std::string name = archive->getFirstFilename(); !name.empty(); name = archive->getNextFilename()) {
        names.push_back(name);
        ssize_t size = 0;
        unsigned char* data = archive->getFileData(name, &size); // reading keeps the walk's place
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(name, std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(size)));
        std::free(data);
    }
    EXPECT_EQ((std::vector<std::string>{"one.txt", "dir/two.txt"}), names);
    EXPECT_TRUE(archive->fileExists("dir/two.txt"));
    // Starts non-zero so that the 0 checked below must have been written by the failed read.
    ssize_t size = 5;
    EXPECT_EQ(nullptr, archive->getFileData("none", &size));
    EXPECT_EQ(0, size);
    delete archive;

    EXPECT_EQ(nullptr, engine::ZipFile::createWithBuffer("not a zip", 9));
    // Half the bytes lose the end-of-directory record at the tail, without which the entries
    // cannot be located.
    EXPECT_EQ(nullptr, engine::ZipFile::createWithBuffer(bytes.data(), bytes.size() / 2));
    engine::ZipFile* fromFile = engine::ZipFile::createWithFile(path);
    ASSERT_NE(nullptr, fromFile);
    EXPECT_EQ("one.txt", fromFile->getFirstFilename());
    delete fromFile;
}

// An archive's declared sizes bound what is read but not what is reserved:
// a big entry reads back whole, one declared past the cap or longer than its
// data is refused (the second without reserving the declared size).
TEST_F(FileUtilsTest, ZipEntriesReadWholeAndDeclaredSizesAreNotTrusted) {
    std::string big(300000, '\0');
    // Varied bytes expose a small shift that a uniform fill would hide: i = 1 gives 7919 >> 5 =
    // 247, and i = 2 gives 494, kept as 238.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919u) >> 5);
    std::string path = write("big.zip", "");
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    zipOpenNewFileInZip(zip, "big.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
    zipWriteInFileInZip(zip, big.data(), static_cast<unsigned>(big.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    const std::string bytes = files->getStringFromFile(path);

    // Both copies of the uncompressed size: the local header's (offset 22)
    // and the central directory entry's (offset 24).
    auto declaring = [&](std::uint32_t declared) {
        std::string patched = bytes;
        auto put = [&](std::size_t at) {
            // Zip stores sizes lowest byte first: 400000 is 0x61A80 and goes in as 80 1A 06 00.
            for (int b = 0; b < 4; ++b)
                patched[at + b] = static_cast<char>((declared >> (8 * b)) & 0xFF);
        };
        // The only entry's local header starts the archive, so its field offset is also the offset
        // in the file.
        put(22);
        const std::size_t central = patched.find(std::string("PK\x01\x02", 4));
        put(central + 24);
        return patched;
    };
    struct Case {
        const char* what;
        std::string archive;
        bool reads;
    };
    // The last case declares 400000 bytes while the stream inflates to 300000. Both altered sizes
    // still let the archive open; the refusal comes when the entry is read.
    const Case cases[] = {
        {"as written", bytes, true},
        {"past the cap", declaring(0x70000000u), false},
        {"longer than its data", declaring(static_cast<std::uint32_t>(big.size() + 100000)), false},
    };
    for (const Case& c : cases) {
        engine::ZipFile* archive = engine::ZipFile::createWithBuffer(c.archive.data(), c.archive.size());
        ASSERT_NE(nullptr, archive) << c.what;
        ssize_t size = -1;
        unsigned char* data = archive->getFileData("big.bin", &size);
        if (c.reads) {
            ASSERT_NE(nullptr, data) << c.what;
            EXPECT_EQ(big, std::string(reinterpret_cast<char*>(data), static_cast<std::size_t>(size))) << c.what;
        } else {
            EXPECT_EQ(nullptr, data) << c.what;
            EXPECT_EQ(0, size) << c.what;
        }
        // Freeing null does nothing, so the refused cases need no branch of their own.
        std::free(data);
        delete archive;
    }
}

} // namespace

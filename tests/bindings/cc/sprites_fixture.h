#pragma once
// The bindings fixture with the file layer pointed at tests/data/sprites and
// a fresh temporary writable folder; the file layer's paths, the caches and
// the user defaults are put back afterwards, so tests do not see each other.

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/bindings/bindings_fixture.h"
#include "engine/base/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace bindings_test {

class SpritesFixture : public BindingsTest {
protected:
    void SetUp() override {
        BindingsTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        _savedSearchPaths = files->getSearchPaths();
        _savedOrders = files->getSearchResolutionsOrder();
        _savedWritable = files->getWritablePath();
        _savedRoot = files->getDefaultResourceRootPath();
        char pattern[] = "/tmp/varnokt-sprites-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tempDir = std::string(pattern) + "/";
        dataDir = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/sprites/";
        files->setSearchPaths({dataDir});
        files->setWritablePath(tempDir);
        engine::UserDefault::destroyInstance();
    }

    void TearDown() override {
        BindingsTest::TearDown();
        engine::SpriteFrameCache::destroyInstance();
        engine::Director::getInstance()->purgeCachedData();
        engine::UserDefault::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->removeDirectory(tempDir);
        files->setSearchPaths(_savedSearchPaths);
        files->setSearchResolutionsOrder(_savedOrders);
        files->setFilenameLookupDictionary({});
        files->setWritablePath(_savedWritable);
        files->setDefaultResourceRootPath(_savedRoot);
    }

    std::string dataDir; // ends in "/"
    std::string tempDir; // ends in "/"

private:
    std::vector<std::string> _savedSearchPaths;
    std::vector<std::string> _savedOrders;
    std::string _savedWritable;
    std::string _savedRoot;
};

} // namespace bindings_test

// Skeleton nodes drawn by the renderer: each region lands on its posed
// bone's place, in its region's colour times its slot's.

#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/textures/TextureCache.h"
#include "support/gl_frame.h"

namespace {

class SkeletonPixels : public gltest::GLFrame {};

TEST_F(SkeletonPixels, RegionsFollowTheirBonesInTheirSlotsColours) {
    director(64, 64);
    engine::FileUtils::getInstance()->addSearchPath(VARNOKT_SOURCE_DIR "/tests/data/skeleton");
    auto* hero = engine::spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas");
    ASSERT_NE(hero, nullptr);
    engine::Director::getInstance()->getTextureCache()->addImage("hero.png")->setAliasTexParameters();
    hero->setPosition(20, 20);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(hero);
    drawFrame(scene);
    expectPixel(30, 21, {255, 0, 0, 255}); // the arm, turned upright at x 29-31, y 20-24
    expectPixel(30, 25, {0, 0, 127, 255}); // the fist on the hand, blue at the slot's half green and blue
    expectPixel(20, 40, {0, 255, 0, 255}); // the flag at the flag bone
    expectPixel(40, 21, {0, 0, 0, 255});   // nothing else
    expectPixel(26, 21, {0, 0, 0, 255});

    hero->setAnimation(0, "wave", true);
    hero->update(0.25f); // the arm turns to 85 degrees: the fist moves right by about 0.44
    drawFrame(scene);
    expectPixel(30, 25, {0, 0, 127, 255});
}

} // namespace

// Showing a frame of a cached animation; kept apart because it reaches
// into the animation classes.
#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"

namespace engine {

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation) {
        log("Sprite::setDisplayFrameWithAnimationName: no animation named '%s'", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= frames.size()) {
        log("Sprite::setDisplayFrameWithAnimationName: animation '%s' has no frame %d", animationName.c_str(),
            static_cast<int>(frameIndex));
        return;
    }
    setSpriteFrame(frames.at(static_cast<std::size_t>(frameIndex))->getSpriteFrame());
}

} // namespace engine

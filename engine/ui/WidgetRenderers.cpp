/*
 * Puts images into widget renderers and sizes those renderers. An image comes from the sprite
 * frame cache or from a file, depending on the texture kind. The nine-slice path reports success
 * to its caller, while the plain sprite path returns nothing. Fitting is a separate step that
 * takes the image size from the caller, so it belongs after loading.
 */
#include "engine/ui/WidgetRenderers.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace ui {

bool loadScale9Image(Scale9Sprite* renderer, const std::string& fileName, WidgetTextureResType texType) {
    if (!renderer || fileName.empty())
        return false;
    // The widget sets its own cap insets after loading.
    const Rect capInsets = Rect::ZERO;
    if (texType == WidgetTextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName);
        if (!frame) {
            log("widget image: no sprite frame named '%s'", fileName.c_str());
            return false;
        }
        renderer->setSpriteFrame(frame, capInsets);
        return renderer->hasImage();
    }
    // This sprite just carries the texture and its rectangle over to the renderer.
    Sprite* sprite = Sprite::create(fileName);
    if (!sprite) {
        log("widget image: cannot load '%s'", fileName.c_str());
        return false;
    }
    return renderer->updateWithSprite(sprite, sprite->getTextureRect(), false, capInsets);
}

bool loadWidgetImage(Scale9Sprite* renderer, const std::string& fileName, WidgetTextureResType texType,
                     bool scale9Enabled, const Rect& capInsets) {
    const bool loaded = loadScale9Image(renderer, fileName, texType);
    // Applied even when the load failed, so the renderer's mode still matches the widget's
    // setting.
    renderer->setScale9Enabled(scale9Enabled);
    if (scale9Enabled)
        renderer->setCapInsets(capInsets);
    return loaded;
}

void loadSpriteImage(Sprite* renderer, const std::string& fileName, WidgetTextureResType texType) {
    if (texType == WidgetTextureResType::PLIST) {
        renderer->setSpriteFrame(fileName);
        return;
    }
    renderer->setTexture(fileName);
    // The rectangle is set from the new texture, so one left by an earlier, smaller image does not
    // crop it.
    if (Texture2D* texture = renderer->getTexture())
        renderer->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void fitRenderer(Scale9Sprite* renderer, const Size& imageSize, const Size& widgetSize, bool followImage) {
    if (!renderer)
        return;
    // For a 64 by 32 image in a 200 by 80 widget, following gives the renderer 64 by 32, otherwise
    // 200 by 80. The position is (100, 40) either way.
    renderer->setPreferredSize(followImage ? imageSize : widgetSize);
    renderer->setPosition(widgetSize.width * 0.5f, widgetSize.height * 0.5f);
}

} // namespace ui
} // namespace engine

/*
 * Gives actions a few sprite operations on a plain Node pointer: a dynamic_cast tells whether the
 * node is a sprite, and a null node fails it too, so both cases are passed over quietly.
 */
#include "engine/actions/SpriteHooks.h"

#include "engine/sprites/Sprite.h"

namespace engine {

void spriteSetFlippedX(Node* node, bool flipped) {
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        sprite->setFlippedX(flipped);
}

void spriteSetFlippedY(Node* node, bool flipped) {
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        sprite->setFlippedY(flipped);
}

void spriteSetSpriteFrame(Node* node, SpriteFrame* frame) {
    // A frame without a sprite frame (an empty animation frame) changes nothing.
    if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && frame)
        sprite->setSpriteFrame(frame);
}

SpriteFrame* spriteGetSpriteFrame(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

} // namespace engine

#pragma once

// The few sprite operations that actions need (flips, displayed frame),
// kept apart so the action headers do not pull in the sprite classes.

namespace engine {

class Node;
class SpriteFrame;

// Each does nothing when the node is not a sprite.
void spriteSetFlippedX(Node* node, bool flipped);
void spriteSetFlippedY(Node* node, bool flipped);
void spriteSetSpriteFrame(Node* node, SpriteFrame* frame);
// The sprite's displayed frame, or null.
SpriteFrame* spriteGetSpriteFrame(Node* node);

} // namespace engine

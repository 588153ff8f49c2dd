#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

// The script touch state of one engine node: enabled, capturing, swallowing,
// single- or multi-touch. The touch dispatcher calls its capture and target
// operations; each one builds an event table and hands it to the scripts'
// function cc.Node.EventDispatcher. The node is not retained: the event node
// is detached when its node dies (LuaNodeManager hears it).
class LuaEventNode : public engine::Ref {
public:
    using Touches = std::vector<engine::Touch*>;

    static LuaEventNode* create(engine::Node* node);
    ~LuaEventNode() override = default;

    // The event node of the nearest engine ancestor that has one.
    virtual LuaEventNode* getParent();
    virtual bool isVisible();
    virtual bool isRunning();

    virtual void registerWithTouchManager();
    virtual void unregisterWithTouchManager();

    virtual bool isTouchCaptureEnabled() { return _touchCaptureEnabled; }
    virtual void setTouchCaptureEnabled(bool value) { _touchCaptureEnabled = value; }
    virtual bool isTouchSwallowEnabled() { return _touchSwallowEnabled; }
    virtual void setTouchSwallowEnabled(bool value) { _touchSwallowEnabled = value; }

    virtual bool onCaptureTouchBegan(engine::Touch* touch, LuaEventNode* target);
    virtual bool onCaptureTouchMoved(engine::Touch* touch, LuaEventNode* target);
    virtual void onCaptureTouchEnded(engine::Touch* touch, LuaEventNode* target);
    virtual void onCaptureTouchCancelled(engine::Touch* touch, LuaEventNode* target);
    virtual void onCaptureTouchesBegan(const Touches& touches, LuaEventNode* target);
    virtual void onCaptureTouchesMoved(const Touches& touches, LuaEventNode* target);
    virtual void onCaptureTouchesEnded(const Touches& touches, LuaEventNode* target);
    virtual void onCaptureTouchesCancelled(const Touches& touches, LuaEventNode* target);
    virtual void onCaptureTouchesAdded(const Touches& touches, LuaEventNode* target);
    virtual void onCaptureTouchesRemoved(const Touches& touches, LuaEventNode* target);

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return _touchMode; }

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesBegan(const Touches& touches, engine::Event* event);
    virtual void onTouchesMoved(const Touches& touches, engine::Event* event);
    virtual void onTouchesEnded(const Touches& touches, engine::Event* event);
    virtual void onTouchesCancelled(const Touches& touches, engine::Event* event);
    virtual void onTouchesAdded(const Touches& touches, engine::Event* event);
    virtual void onTouchesRemoved(const Touches& touches, engine::Event* event);

    // Build and send one script event; false when no script took it.
    virtual bool executeTouchesEvent(int kind, const Touches& touches, int phase);
    virtual bool executeTouchEvent(int kind, engine::Touch* touch, int phase);

    engine::Node* getNode() const { return _node; }
    // The node, or the one it had before it was detached.
    engine::Node* getLookupNode() const { return _node ? _node : _detachedNode; }
    void detachNode();

protected:
    explicit LuaEventNode(engine::Node* node) : _node(node) {}

private:
    engine::Node* _node;
    engine::Node* _detachedNode = nullptr;
    bool _touchCaptureEnabled = true;
    bool _touchSwallowEnabled = true;
    bool _touchEnabled = false;
    int _touchMode = 1;
};

#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

namespace engine {

class ActionManager;
class Console;
class DisplayStats;
class TextureCache;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;

// The one director: owns the scene stack and runs the frame loop. Each frame
// it ticks the scheduler, switches to a pending scene, swaps the view and
// drains the autorelease pool.
class Director : public Ref {
public:
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _3D };
    enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

    static Director* getInstance();
    // Drops the director and everything it holds; the next getInstance makes
    // a fresh one (tests, and the end of the program).
    static void destroyInstance();

    // Scenes. The new scene takes over at the start of the next frame.
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void popToSceneStackLevel(int level);
    void replaceScene(Scene* scene);
    std::size_t getSceneStackSize() const { return _scenesStack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // Frame timing.
    double getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(double interval);
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return !_invalid; }
    // Pausing stops the scheduler from ticking; frames still run.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // Ends the program: the next mainLoop purges the director and closes the view.
    void end();
    bool isEnded() const { return _ended; }

    // One frame with the real time since the previous one.
    void mainLoop();
    // One frame with a given delta (headless runs and tests).
    void mainLoop(float dt);
    void drawScene();

    // Shared managers. The director holds a reference to each one it is given.
    Scheduler* getScheduler() const { return _scheduler; }
    void setScheduler(Scheduler* scheduler);
    // The action manager and event dispatcher are set by their owners once
    // they exist; the director keeps the pointer and does not own it.
    ActionManager* getActionManager() const { return _actionManager; }
    void setActionManager(ActionManager* actionManager) { _actionManager = actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    void setEventDispatcher(EventDispatcher* dispatcher) { _eventDispatcher = dispatcher; }

    // The colour each frame starts from.
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* view);

    // Window metrics, in points (the view's design size; zero without a view).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Between window coordinates (origin top left) and the scene's (bottom left).
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    // Distance of the eye from the scene in the default 3D projection.
    float getZEye() const;

    // Projection and the three matrix stacks nodes draw with. A stack never
    // pops its last matrix.
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    // The GL viewport from the view's resolution policy (frame pixels).
    void setViewport();
    Renderer* getRenderer() const { return _renderer; }
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& matrix);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void resetMatrixStack();

    // Drawing switches.
    void setAlphaBlending(bool on);
    bool isAlphaBlending() const { return _alphaBlending; }
    void setDepthTest(bool on);
    bool isDepthTest() const { return _depthTest; }
    // The corner figures (DisplayStats.h), drawn over every frame while on.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    // The figures as last drawn; null before the first frame with them on.
    const DisplayStats* getDisplayStatsFigures() const { return _stats.get(); }
    void setDefaultValues();
    void setGLDefaultValues();

    // Back to the state of a new director without ending the program.
    bool init();
    // On the next frame: drops the scenes and scheduled work, keeps running.
    void restart();
    // Cached textures and similar data that can be made again.
    void purgeCachedData();

    Console* getConsole();
    TextureCache* getTextureCache();

    Node* getNotificationNode() const { return _notificationNode; }
    // Called once, after the next frame is drawn and before it is shown (the
    // frame can still be read back). Dropped uncalled when the director goes.
    void runAfterNextDraw(std::function<void()> call) { _afterDraw.push_back(std::move(call)); }
    void setNotificationNode(Node* node);

    ~Director() override;

private:
    Director();
    void runFrame(float dt);
    void calculateDeltaTime();
    void setNextScene();
    // A transition still running is ended and its scene made the running
    // one, unless next is that scene (the transition's own hand-over).
    void completeRunningTransition(Scene* next = nullptr);
    void purgeDirector();
    void retainScene(Scene* scene);
    void releaseScene(Scene* scene);
    void dropScenes();
    void restartDirector();
    std::vector<Mat4>& stack(MATRIX_STACK_TYPE type);

    Scheduler* _scheduler = nullptr;
    Renderer* _renderer = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    GLView* _openGLView = nullptr;
    Node* _notificationNode = nullptr;
    std::vector<std::function<void()>> _afterDraw;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Console* _console = nullptr;
    TextureCache* _textureCache = nullptr;

    float _contentScaleFactor = 1.0f;
    Projection _projection = Projection::DEFAULT;
    std::vector<Mat4> _modelViewStack{Mat4::IDENTITY};
    std::vector<Mat4> _projectionStack{Mat4::IDENTITY};
    std::vector<Mat4> _textureStack{Mat4::IDENTITY};
    bool _alphaBlending = true;
    bool _depthTest = false;
    bool _displayStats = false;
    std::unique_ptr<DisplayStats> _stats;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::vector<Scene*> _scenesStack; // each held with one reference
    bool _sendCleanupToScene = false;

    double _animationInterval = 1.0 / 60.0;
    float _deltaTime = 0.0f;
    float _frameRate = 0.0f;
    float _secondsPerFrame = 0.0f;
    unsigned int _totalFrames = 0;
    bool _nextDeltaTimeZero = false;
    bool _invalid = false;
    bool _paused = false;
    bool _purgeInNextLoop = false;
    bool _restartInNextLoop = false;
    bool _ended = false;
    std::chrono::steady_clock::time_point _lastUpdate;
};

} // namespace engine

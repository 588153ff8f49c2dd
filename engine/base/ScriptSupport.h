#pragma once

namespace engine {

class Ref;

// The engine's only road into a script host: the host implements this
// protocol and hands itself to the ScriptEngineManager. The engine never
// includes the host's headers.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    // An engine object that was seen by scripts is being destroyed.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Takes ownership; a previous engine is deleted first.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    ~ScriptEngineManager();

private:
    ScriptEngineProtocol* _scriptEngine = nullptr;
};

} // namespace engine

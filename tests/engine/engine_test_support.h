/*
 * Gives engine tests a clean starting state and lets them watch the engine from outside. The
 * fixture clears pool, director and dispatcher on both sides of a test, so nothing leaks from one
 * test into the next. One helper node logs its life-cycle calls as "name:what" strings into a
 * vector the test owns, which must outlive the node. A recording script engine, installed for the
 * life of a scope object, keeps what it is sent for later checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"

namespace enginetest {

// Each test starts and ends with a drained pool, a fresh director and no
// listeners left in the shared dispatcher.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void drain() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

    // The first drain frees autoreleased objects while the old director still exists.
    // getInstance() after destroyInstance() builds the fresh director, whose dispatcher is then
    // emptied, and the last drain frees whatever these steps left in the pool.
    static void reset() {
        drain();
        engine::Director::destroyInstance();
        if (auto* dispatcher = engine::EventDispatcher::forDirector(engine::Director::getInstance()))
            dispatcher->removeAllEventListeners();
        drain();
    }
};

// A node that writes its life-cycle calls into a shared journal.
class JournalNode : public engine::Node {
public:
    // The node comes back autoreleased: unless something retains it, the next drain() destroys it.
    static JournalNode* create(const std::string& name, std::vector<std::string>* journal) {
        auto* node = new JournalNode(journal);
        node->setName(name);
        node->autorelease();
        return node;
    }

    // Each override calls the base class first, so entries that the base call causes stand in the
    // journal before this node's own.
    void onEnter() override {
        Node::onEnter();
        write("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        write("enterDone");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        write("exitStart");
    }
    void onExit() override {
        Node::onExit();
        write("exit");
    }
    void cleanup() override {
        Node::cleanup();
        write("cleanup");
    }
    void update(float delta) override {
        Node::update(delta);
        write("update");
    }

private:
    explicit JournalNode(std::vector<std::string>* journal) : _journal(journal) {}
    void write(const std::string& what) { _journal->push_back(getName() + ":" + what); }

    std::vector<std::string>* _journal;
};

// A script engine that records the events the engine sends it.
class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    struct Sent {
        int type;
        void* object;
        int value; // node action, or schedule handler
    };

    void removeScriptObjectByObject(engine::Ref* object) override {}
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    void removePlainScriptObject(void* object) override { removedPlainObjects.push_back(object); }

    // The type is checked before the record is read, because it tells which data struct the event
    // carries. A node event holds its action behind a const int pointer, and std::get throws if
    // the variant holds something else. Menu clicks keep value 0, and other types keep a null
    // object as well.
    int sendEvent(engine::ScriptEvent* event) override {
        Sent sent{event->type, nullptr, 0};
        if (event->type == engine::SCRIPT_EVENT_NODE || event->type == engine::SCRIPT_EVENT_MENU_CLICKED) {
            const auto* data = event->record<engine::ObjectEventData>();
            sent.object = data->nativeObject;
            if (event->type == engine::SCRIPT_EVENT_NODE)
                sent.value = *std::get<const int*>(data->value);
        } else if (event->type == engine::SCRIPT_EVENT_SCHEDULE) {
            sent.value = event->record<engine::ScheduleEventData>()->handler;
        }
        events.push_back(sent);
        return answer;
    }

    std::vector<Sent> events;
    std::vector<int> removedHandlers;
    std::vector<void*> removedPlainObjects;
    // Returned from sendEvent for every event; a test sets it to play a script's reply.
    int answer = 0;
};

// Installs a recording script engine for the life of the object.
class ScopedScriptEngine {
public:
    ScopedScriptEngine() : engine(new RecordingScriptEngine()) {
        engine::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    }
    ~ScopedScriptEngine() { engine::ScriptEngineManager::getInstance()->removeScriptEngine(); }
    // Shares its name with the namespace. This compiles because lookup of a name before :: ignores
    // variables.
    RecordingScriptEngine* engine;
};

} // namespace enginetest

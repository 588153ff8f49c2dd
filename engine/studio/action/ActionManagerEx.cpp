/*
 * Stores actions in one list per file name and plays or stops them by name. The lists hold
 * references to their actions, and the play and stop calls all go through getActionByName. Actions
 * are stopped before they are dropped, whether by replacement, by releaseActions or by the
 * destructor.
 */
#include "engine/studio/action/ActionManagerEx.h"

namespace engine {
namespace studio {

namespace {
ActionManagerEx* g_actionManagerEx = nullptr;
} // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    if (!g_actionManagerEx)
        g_actionManagerEx = new ActionManagerEx();
    return g_actionManagerEx;
}

void ActionManagerEx::destroyInstance() {
    if (g_actionManagerEx) {
        // Done explicitly because release destroys the manager only if nobody else holds a
        // reference.
        g_actionManagerEx->releaseActions();
        g_actionManagerEx->release();
        g_actionManagerEx = nullptr;
    }
}

ActionManagerEx::~ActionManagerEx() { releaseActions(); }

// Gives "Main.json" for "ui/menu/Main.json", so files of the same name in different folders share
// a list. Null gives the empty key.
std::string ActionManagerEx::fileKey(const char* jsonName) {
    std::string name = jsonName ? jsonName : "";
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

void ActionManagerEx::addActionObject(const std::string& jsonName, ActionObject* action) {
    if (!action)
        return;
    auto& list = _actionDic[fileKey(jsonName.c_str())];
    // A file read again replaces its action of the same name.
    for (ActionObject* existing : list)
        if (std::string(existing->getName()) == action->getName()) {
            // Stopped while the list still holds its reference.
            existing->stop();
            list.eraseObject(existing);
            // The erase invalidates the loop's iterators, so the loop must end here.
            break;
        }
    list.pushBack(action);
}

ActionObject* ActionManagerEx::getActionByName(const char* jsonName, const char* actionName) {
    // Uses find rather than the index operator, so asking for an unknown file adds no empty list.
    auto it = _actionDic.find(fileKey(jsonName));
    if (it == _actionDic.end() || !actionName)
        return nullptr;
    for (ActionObject* action : it->second)
        if (std::string(action->getName()) == actionName)
            return action;
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName) {
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action)
        action->play();
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const char* jsonName, const char* actionName, CallFunc* func) {
    ActionObject* action = getActionByName(jsonName, actionName);
    // When no action is found, func is not used and the caller gets null.
    if (action)
        action->play(func);
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const char* jsonName, const char* actionName) {
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action)
        action->stop();
    return action;
}

void ActionManagerEx::releaseActions() {
    for (auto& entry : _actionDic)
        for (ActionObject* action : entry.second)
            action->stop();
    _actionDic.clear();
}

} // namespace studio
} // namespace engine

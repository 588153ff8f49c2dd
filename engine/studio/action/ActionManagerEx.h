#pragma once

#include <string>
#include <unordered_map>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Vector.h"
#include "engine/studio/action/ActionObject.h"

namespace engine {
namespace studio {

// The UI actions of every widget file read so far, under (file, name).
class ActionManagerEx : public Ref {
public:
    static ActionManagerEx* getInstance();
    static void destroyInstance();
    ActionManagerEx() = default;
    ~ActionManagerEx() override;

    // The file is named by its last path component, as scripts name it.
    void addActionObject(const std::string& jsonName, ActionObject* action);
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName, CallFunc* func);
    ActionObject* stopActionByName(const char* jsonName, const char* actionName);
    void releaseActions();

private:
    static std::string fileKey(const char* jsonName);

    std::unordered_map<std::string, Vector<ActionObject*>> _actionDic;
};

} // namespace studio
} // namespace engine

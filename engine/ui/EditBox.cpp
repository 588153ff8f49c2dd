#include "engine/ui/EditBox.h"

#include "engine/base/RefOwnership.h"
#include "engine/base/ScriptSupport.h"

namespace engine {
namespace ui {

EditBox::~EditBox() { unregisterScriptEditBoxHandler(); }

EditBox* EditBox::create() {
    auto* box = new EditBox();
    box->init();
    return autoreleased(box);
}

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptEditBoxHandler == 0)
        return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
        engine->removeScriptHandler(_scriptEditBoxHandler);
    _scriptEditBoxHandler = 0;
}

Widget* EditBox::createCloneInstance() { return EditBox::create(); }

} // namespace ui
} // namespace engine

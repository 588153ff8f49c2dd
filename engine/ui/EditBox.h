#pragma once

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A text input box. Its input comes later; for now it keeps the script
// handler scripts give it, and frees it when replaced, unregistered or
// destroyed.
class EditBox : public Widget {
public:
    EditBox() = default;
    ~EditBox() override;
    static EditBox* create();

    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

protected:
    Widget* createCloneInstance() override;

    int _scriptEditBoxHandler = 0;
};

} // namespace ui
} // namespace engine

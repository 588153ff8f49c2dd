#include "engine/ui/Button.h"

#include "engine/base/RefOwnership.h"

namespace engine {
namespace ui {

namespace {

template <class T>
T* created(T* object) {
    object->init();
    return autoreleased(object);
}

} // namespace

Button::Button() { setTouchEnabled(true); }
Button* Button::create() { return created(new Button()); }
Widget* Button::createCloneInstance() { return Button::create(); }

CheckBox::CheckBox() { setTouchEnabled(true); }
CheckBox* CheckBox::create() { return created(new CheckBox()); }
Widget* CheckBox::createCloneInstance() { return CheckBox::create(); }

Slider::Slider() { setTouchEnabled(true); }
Slider* Slider::create() { return created(new Slider()); }
Widget* Slider::createCloneInstance() { return Slider::create(); }

LoadingBar* LoadingBar::create() { return created(new LoadingBar()); }
Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

} // namespace ui
} // namespace engine

#include "engine/ui/TextWidgets.h"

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

Text* Text::create() { return created(new Text()); }
Widget* Text::createCloneInstance() { return Text::create(); }

TextAtlas* TextAtlas::create() { return created(new TextAtlas()); }
Widget* TextAtlas::createCloneInstance() { return TextAtlas::create(); }

TextBMFont* TextBMFont::create() { return created(new TextBMFont()); }
Widget* TextBMFont::createCloneInstance() { return TextBMFont::create(); }

TextField::TextField() { setTouchEnabled(true); }
TextField* TextField::create() { return created(new TextField()); }
Widget* TextField::createCloneInstance() { return TextField::create(); }

} // namespace ui
} // namespace engine

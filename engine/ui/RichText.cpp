#include "engine/ui/RichText.h"

#include "engine/base/RefOwnership.h"

namespace engine {
namespace ui {

RichText* RichText::create() {
    auto* text = new RichText();
    text->init();
    return autoreleased(text);
}

Widget* RichText::createCloneInstance() { return RichText::create(); }

} // namespace ui
} // namespace engine

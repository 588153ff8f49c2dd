/*
 * Lists the engine classes an editor file can name, each paired with a function that makes one.
 * The list is only built and returned here. buildEditorTree asks the object factory for an entry's
 * class by such a name, so a changed string makes files that use the old one lose those entries.
 */
#include "engine/studio/EditorClasses.h"

#include "engine/2d/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/studio/ComAttribute.h"
#include "engine/studio/ComAudio.h"
#include "engine/studio/ComController.h"
#include "engine/studio/ComRender.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextWidgets.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace studio {

namespace {
// Wraps a class's create() in a function without captures, cast to Ref* so that every class fits
// the one factory signature. T must derive from Ref and have a create() without arguments.
template <class T>
ObjectFactory::TInfo editorClass(const char* name) {
    return ObjectFactory::TInfo(name, [] { return static_cast<Ref*>(T::create()); });
}
} // namespace

// The components at the end of the list bring their own createInstance and need no wrapper.
std::vector<ObjectFactory::TInfo> editorEngineClasses() {
    return {
        editorClass<Node>("Node"),
        editorClass<Sprite>("Sprite"),
        editorClass<ui::Widget>("Widget"),
        editorClass<ui::Layout>("Layout"),
        editorClass<ui::HBox>("HBox"),
        editorClass<ui::VBox>("VBox"),
        editorClass<ui::RelativeBox>("RelativeBox"),
        editorClass<ui::ScrollView>("ScrollView"),
        editorClass<ui::ListView>("ListView"),
        editorClass<ui::PageView>("PageView"),
        editorClass<ui::Button>("Button"),
        editorClass<ui::CheckBox>("CheckBox"),
        editorClass<ui::Slider>("Slider"),
        editorClass<ui::LoadingBar>("LoadingBar"),
        editorClass<ui::ImageView>("ImageView"),
        editorClass<ui::Text>("Text"),
        editorClass<ui::TextAtlas>("TextAtlas"),
        editorClass<ui::TextBMFont>("TextBMFont"),
        editorClass<ui::TextField>("TextField"),
        ObjectFactory::TInfo("ComAttribute", &ComAttribute::createInstance),
        ObjectFactory::TInfo("ComAudio", &ComAudio::createInstance),
        ObjectFactory::TInfo("ComController", &ComController::createInstance),
        ObjectFactory::TInfo("ComRender", &ComRender::createInstance),
    };
}

} // namespace studio
} // namespace engine

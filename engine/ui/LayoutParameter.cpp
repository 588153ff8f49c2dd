/*
 * Creates and copies the settings that tell a layout how to place one child. clone fixes the
 * sequence: the virtual createCloneInstance chooses the class, then copyProperties fills the copy,
 * each override calling its base first. A further derived kind must override both, or its clones
 * lose their type or their added fields.
 */
#include "engine/ui/LayoutParameter.h"

#include "engine/base/RefOwnership.h"

namespace engine {
namespace ui {

LayoutParameter* LayoutParameter::create() { return autoreleased(new LayoutParameter()); }

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return create(); }

// The type field is not copied, since each constructor sets its own.
void LayoutParameter::copyProperties(LayoutParameter* model) {
    if (model)
        _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create() { return autoreleased(new LinearLayoutParameter()); }

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind, or null, leaves the gravity as it was; another kind still passes on
    // its margin.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() { return autoreleased(new RelativeLayoutParameter()); }

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        // The copy answers to the same relative name, so within one layout a reference finds
        // whichever of the two comes first.
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

} // namespace ui
} // namespace engine

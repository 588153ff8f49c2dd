#pragma once
// Rich text and its elements. Their layout comes later; for now the rich
// text keeps its elements in order.

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, CUSTOM };

    RichElement() = default;
    Type getType() const { return _type; }
    int getTag() const { return _tag; }

protected:
    Type _type = Type::TEXT;
    int _tag = 0;
};

class RichElementText : public RichElement {
public:
    RichElementText() { _type = Type::TEXT; }
};

class RichElementImage : public RichElement {
public:
    RichElementImage() { _type = Type::IMAGE; }
};

class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode() { _type = Type::CUSTOM; }
};

class RichText : public Widget {
public:
    RichText() = default;
    static RichText* create();

    void pushBackElement(RichElement* element) { _richElements.pushBack(element); }
    const Vector<RichElement*>& getElements() const { return _richElements; }

protected:
    Widget* createCloneInstance() override;

    Vector<RichElement*> _richElements;
};

} // namespace ui
} // namespace engine

/*
 * Implements the clickable items of a menu: a plain one with a callback, and variants that show a
 * label, a set of images or one of several sub-items. The create functions pass through finish(),
 * which runs the init method and either autoreleases or deletes the object. A menu drives an item
 * with selected(), unselected() and activate(); the variants add their own visual change and call
 * the base version for the flag or the callback. Enabled state guards activation and also decides
 * the look of labels and images. Fonts for new font items come from file-wide defaults that are
 * copied at creation.
 */
#include "engine/menus/MenuItem.h"

#include <cstdio>

#include "engine/2d/Protocols.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

namespace {

// Tags of the image children of a sprite item and of the shown sub-item.
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisableTag = 0x3;
constexpr int kCurrentItem = 0xc0c05001;

// Applied to the scale saved at selection: an item at 1.0 grows to 1.2, one at 0.5 to 0.6.
constexpr float kZoomFactor = 1.2f;

// Default for font items created from now on; existing items keep the size they copied.
int g_fontSize = 32;
std::string& globalFontName() {
    // A local static is built on first use, so the name is ready even if another global's
    // constructor asks for it.
    static std::string name = "Marker Felt";
    return name;
}

// Initialises a new object; autoreleased on success, deleted on failure.
template <class T, class Init>
T* finish(T* object, Init initialise) {
    // Until init succeeds nobody else owns the object, so a plain delete is right here; after
    // autorelease() it would not be.
    if (!initialise(object)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace

// ---- MenuItem -----------------------------------------------------------------

MenuItem* MenuItem::create() { return create(ccMenuCallback()); }

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    return finish(new MenuItem(), [&](MenuItem* item) { return item->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

Rect MenuItem::rect() const {
    // In the parent's coordinates, from the unscaled content size: an item at (100, 50) sized 40
    // by 20 with a centred anchor gives origin (80, 40).
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

void MenuItem::activate() {
    if (!_enabled)
        return;
    // The callback or the script may drop the last reference to the item.
    retain();
    // The C++ callback runs before the script handler, and both run in one activation when both
    // are set.
    if (_callback)
        _callback(this);
    if (_luaID != 0) {
        ObjectEventData data(this);
        ScriptEvent event(SCRIPT_EVENT_MENU_CLICKED, &data);
        ScriptEngineManager::sendEventToScript(event);
    }
    // May destroy the item, so nothing after this line may use its members.
    release();
}

// Keeps only the flag; the subclasses call this and then change what is shown.
void MenuItem::selected() { _selected = true; }

void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

std::string MenuItem::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<MenuItem | tag = %d>", _tag);
    return text;
}

// ---- MenuItemLabel ----------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback) {
    return finish(new MenuItemLabel(), [&](MenuItemLabel* item) { return item->initWithLabel(label, callback); });
}

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, ccMenuCallback()); }

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback) {
    MenuItem::initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    setDisabledColor(Color3B(126, 126, 126));
    // Comes after the base init, and adds the label as a child and takes over its size.
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Setting the same label again must stop here, or the code below would add it a second time
    // and then remove it.
    if (label == _label)
        return;
    if (label) {
        // With its anchor at the bottom left, the label covers the item exactly, since the item
        // takes the label's size.
        label->setAnchorPoint(Vec2(0.0f, 0.0f));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    // Compares against the old label, so _label is changed only after this. Passing null removes
    // the old label and leaves the item's size as it was.
    if (_label)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text) {
    // The label may be any node, so text is set only if it supports it; otherwise the call does
    // nothing.
    if (auto* shown = dynamic_cast<LabelProtocol*>(_label)) {
        shown->setString(text);
        // New text changes the label's size, and the touch area comes from the item's own size.
        setContentSize(_label->getContentSize());
    }
}

std::string MenuItemLabel::getString() const {
    auto* shown = dynamic_cast<const LabelProtocol*>(_label);
    return shown ? shown->getString() : std::string();
}

void MenuItemLabel::activate() {
    if (!_enabled)
        return;
    // Drops the zoom before the callback runs, even if the item was not unselected first.
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!_enabled)
        return;
    // Saves the scale on the first call only. A repeated selected() would otherwise store the
    // zoomed 1.2 as the original and grow the item to 1.44.
    if (!_selected)
        _originalScale = getScale();
    MenuItem::selected();
    setScale(_originalScale * kZoomFactor);
}

void MenuItemLabel::unselected() {
    if (!_enabled)
        return;
    MenuItem::unselected();
    setScale(_originalScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Swaps colours only on a real change. Disabling twice would otherwise save the disabled
    // colour as the backup and lose the label's own.
    if (_enabled != enabled && _label) {
        if (!enabled) {
            _colorBackup = _label->getColor();
            _label->setColor(_disabledColor);
        } else {
            _label->setColor(_colorBackup);
        }
    }
    // Runs last because the test above compares the new value with the old _enabled.
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemAtlasFont ---------------------------------------------------------------

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                             int itemHeight, char startCharMap) {
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, ccMenuCallback());
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                             int itemHeight, char startCharMap, const ccMenuCallback& callback) {
    return finish(new MenuItemAtlasFont(), [&](MenuItemAtlasFont* item) {
        return item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, callback);
    });
}

bool MenuItemAtlasFont::initWithString(const std::string& value, const std::string& charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, const ccMenuCallback& callback) {
    LabelAtlas* label = LabelAtlas::create();
    if (!label)
        return false;
    if (!initWithLabel(label, callback))
        return false;
    setString(value);
    return true;
}

// ---- MenuItemFont ------------------------------------------------------------------------

void MenuItemFont::setFontSize(int size) { g_fontSize = size; }

int MenuItemFont::getFontSize() { return g_fontSize; }

// Like the font size, this changes the default for later items only; setFontNameObj() changes one
// existing item.
void MenuItemFont::setFontName(const std::string& name) { globalFontName() = name; }

const std::string& MenuItemFont::getFontName() { return globalFontName(); }

MenuItemFont* MenuItemFont::create() { return create(std::string(), ccMenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& value) { return create(value, ccMenuCallback()); }

MenuItemFont* MenuItemFont::create(const std::string& value, const ccMenuCallback& callback) {
    return finish(new MenuItemFont(), [&](MenuItemFont* item) { return item->initWithString(value, callback); });
}

bool MenuItemFont::initWithString(const std::string& value, const ccMenuCallback& callback) {
    // Copies the defaults, so each item can later change its font without touching the others.
    _fontName = globalFontName();
    _fontSize = g_fontSize;
    Label* label = Label::create();
    if (!label)
        return false;
    label->setSystemFontName(_fontName);
    label->setSystemFontSize(static_cast<float>(_fontSize));
    if (!initWithLabel(label, callback))
        return false;
    // Needs the label to be in place, because setString() works through _label and then refits the
    // item to the text.
    setString(value);
    return true;
}

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    applyFontToLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    applyFontToLabel();
}

void MenuItemFont::applyFontToLabel() {
    // setLabel() may have put another kind of node here. The new font is then only remembered in
    // the fields.
    auto* label = dynamic_cast<Label*>(_label);
    if (!label)
        return;
    label->setSystemFontName(_fontName);
    label->setSystemFontSize(static_cast<float>(_fontSize));
    // A different font changes the label's size, so the item's touch area has to follow.
    setContentSize(label->getContentSize());
}

// ---- MenuItemSprite -------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback) {
    // Without a disabled image the normal one stays visible while the item is disabled.
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback) {
    return finish(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback) {
    // Runs first because it sets _enabled, which the image setters read when they decide what to
    // show.
    MenuItem::initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // The same node must not go through the swap, as it would be added and then removed as the old
    // image.
    if (image == slot)
        return;
    if (image) {
        addChild(image, 0, tag);
        // Bottom-left anchor, so that the image lines up with the item's own corner.
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (slot)
        removeChild(slot, true);
    // slot is a reference to the member itself, and it must be updated before the visibility pass,
    // which reads the members. A null image just empties the slot.
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normalImage, image, kNormalTag);
    // The item's size follows the normal image alone; with none set, the previous size stays.
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image, kSelectedTag); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabledImage, image, kDisableTag); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Without a normal image only the flag changes and the other images are left alone.
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        // With no selected image the normal one stays up, so pressing never leaves the item blank.
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    // Returns to the normal image whatever was shown before; a missing image is skipped.
    if (_normalImage)
        _normalImage->setVisible(true);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // An unchanged value returns early, so a repeated call does not reset the image of a pressed
    // item.
    if (_enabled == enabled)
        return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The disabled image needs both a disabled item and an image to show. The normal image takes
    // the opposite value, so one of the two is visible whenever the normal image exists.
    bool showDisabled = !_enabled && _disabledImage;
    if (_normalImage)
        _normalImage->setVisible(!showDisabled);
    // Hidden in both cases; only selected() brings it up.
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(showDisabled);
}

// ---- MenuItemImage ------------------------------------------------------------------------------

namespace {

// Menu items load no image files: a file name gives an empty sprite.
Node* spriteForFile(const std::string& fileName) { return fileName.empty() ? nullptr : Sprite::create(); }

// A null frame gives a null node, which makes the matching setter remove the current image.
Node* spriteForFrame(SpriteFrame* frame) { return frame ? Sprite::create() : nullptr; }

} // namespace

MenuItemImage* MenuItemImage::create() {
    return finish(new MenuItemImage(), [](MenuItemImage* item) { return item->init(); });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, std::string(), ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
    return create(normalImage, selectedImage, disabledImage, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
    return finish(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::init() { return initWithNormalImage(std::string(), std::string(), std::string(), nullptr); }

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback) {
    // Loading aside, this is an ordinary sprite item: the three nodes may each be null and go to
    // the same setup.
    return initWithNormalSprite(spriteForFile(normalImage), spriteForFile(selectedImage), spriteForFile(disabledImage),
                                callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(spriteForFrame(frame)); }

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) { setSelectedImage(spriteForFrame(frame)); }

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) { setDisabledImage(spriteForFrame(frame)); }

// ---- MenuItemToggle -------------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create() {
    return finish(new MenuItemToggle(), [](MenuItemToggle* item) { return item->initWithItem(nullptr); });
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return finish(new MenuItemToggle(), [&](MenuItemToggle* toggle) { return toggle->initWithItem(item); });
}

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& menuItems) {
    return finish(new MenuItemToggle(),
                  [&](MenuItemToggle* toggle) { return toggle->initWithCallback(callback, menuItems); });
}

bool MenuItemToggle::initWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    // A null item gives a toggle with no sub-items, which can be filled later.
    if (item)
        items.pushBack(item);
    return initWithCallback(ccMenuCallback(), items);
}

bool MenuItemToggle::initWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& menuItems) {
    MenuItem::initWithCallback(callback);
    _subItems = menuItems;
    // An index no list can reach. It makes setSelectedIndex(0) count as a change; with an empty
    // list that call is refused and the value stays, meaning nothing is shown.
    _selectedIndex = UINT_MAX;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    // Only extends the list. The shown sub-item changes through setSelectedIndex() or activate().
    if (item)
        _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items) {
    if (_selectedItem) {
        // Detached before the list is replaced, since the list may hold the last reference.
        // Passing false keeps the item's actions and callbacks, so it can be shown again.
        _selectedItem->removeFromParentAndCleanup(false);
        _selectedItem = nullptr;
    }
    _subItems = items;
    // Clears the choice, so the new list shows nothing until an index is set or the toggle is
    // activated.
    _selectedIndex = UINT_MAX;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    // Out-of-range indices are ignored and the current sub-item stays.
    if (index == _selectedIndex || index >= _subItems.size())
        return;
    _selectedIndex = index;
    if (_selectedItem)
        _selectedItem->removeFromParentAndCleanup(false);
    _selectedItem = _subItems.at(index);
    if (!_selectedItem)
        return;
    // A node can have one parent only, so a sub-item that still sits elsewhere is taken out before
    // it is added here.
    if (_selectedItem->getParent())
        _selectedItem->removeFromParentAndCleanup(false);
    addChild(_selectedItem, 0, kCurrentItem);
    const Size& size = _selectedItem->getContentSize();
    setContentSize(size);
    // Centres the sub-item, whose anchor is at its middle by default: a size of 40 by 20 puts it
    // at (20, 10).
    _selectedItem->setPosition(size.width / 2, size.height / 2);
}

MenuItem* MenuItemToggle::getSelectedItem() {
    // Looks the item up by index, so it returns null while the index is unset.
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate() {
    if (!_enabled)
        return;
    if (!_subItems.empty()) {
        // Steps through the list and wraps: with three sub-items the index goes 0, 1, 2, 0. An
        // unset index starts at 0.
        unsigned int next = _selectedIndex >= _subItems.size() ? 0 : (_selectedIndex + 1) % _subItems.size();
        setSelectedIndex(next);
    }
    // The callback runs after the step, so it already sees the new choice.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Passes the pressed look on to the shown sub-item. On release Menu calls unselected() before
    // activate(), so the old sub-item loses its highlight before the toggle moves on.
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    MenuItem::setEnabled(enabled);
    // Reaches the hidden sub-items too, so whichever one is shown next matches the toggle's state.
    for (MenuItem* item : _subItems)
        if (item)
            item->setEnabled(enabled);
}

void MenuItemToggle::cleanup() {
    // Sub-items not shown are not children, so clean them here.
    for (MenuItem* item : _subItems)
        if (item && item != _selectedItem)
            item->cleanup();
    // The shown sub-item is a child and is cleaned here; skipping it in the loop avoids doing so
    // twice.
    MenuItem::cleanup();
}

} // namespace engine

// The numbers behind the engine's enumerations and the constants the modules
// register, as scripts see them, against the committed table the API
// reference is written from (docs/api/data/host_numbers.txt, read by
// scripts/write_api_docs.py). The compiler gives the enumerations' numbers,
// the real program started headless its constants; a stale table fails.
// VARNOKT_WRITE_API_DATA=1 rewrites the table instead.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host_process.h"

#include "bindings/manual/network/xml_http_request_native.h"
#include "engine/2d/Node.h"
#include "engine/3d/BillBoard.h"
#include "engine/3d/Light.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AsyncTaskPool.h"
#include "engine/base/Director.h"
#include "engine/base/Types.h"
#include "engine/drawing/ProgressTimer.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/Control.h"
#include "engine/extension/ScrollView.h"
#include "engine/extension/TableView.h"
#include "engine/network/WebSocket.h"
#include "engine/platform/GLView.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/TMXMapInfo.h"
#include "engine/transitions/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/UIEnums.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

// One line of the enumeration half of the table: the type and enumerator as spelled in the source,
// and the number behind them. It is an aggregate that ROW fills in declaration order, so moving a
// field here means changing the macro as well.
struct NumberRow {
    // Points at a string literal made by ROW, which lives as long as the program, so a row neither
    // copies nor frees it. The text keeps its full qualification, which tells
    // engine::network::WebSocket::State apart from engine::extension::Control::State.
    const char* type;
    // The enumerator without its type. It does not identify a row by itself: NONE, LEFT and
    // DEFAULT each occur under several types, so a reader of the table needs both columns.
    const char* name;
    // Wide enough for enumerations of different underlying types. A flag in the top bit of an
    // unsigned 32-bit type, 0x80000000, stays 2147483648 here, where a 32-bit int would show it as
    // negative.
    long long value;
};

// Takes the label and the number from the same two tokens, so they cannot drift apart:
// ROW(engine::TextHAlignment, LEFT) gives "engine::TextHAlignment", "LEFT" and the compiler's
// value of engine::TextHAlignment::LEFT. The cast is needed because scoped enumerations do not
// convert to integers by themselves. The strings use the tokens as written, but the cast sees them
// after macro expansion, so a header that defines a macro with an enumerator's name, as X11 does
// with None, would break that row.
#define ROW(type, name) NumberRow{#type, #name, static_cast<long long>(type::name)}

// Lists the enumerators whose numbers go into the table. An enumerator that is renamed or removed
// in the engine stops this from compiling, and a changed number shows up as a stale table. A newly
// added enumerator is noticed by neither, so its row has to be added by hand. The order of the
// rows is the order of the lines in the table file, so moving a row also makes the committed file
// differ.
const std::vector<NumberRow>& enumerationRows() {
    // Built on the first call and kept until the program ends. A vector keeps duplicates, so two
    // enumerators of one type that share a number each keep their own line.
    static const std::vector<NumberRow> rows = {
    ROW(ScriptHandlerMgr::HandlerType, NODE_EVENT),
    ROW(ScriptHandlerMgr::HandlerType, MENU_ITEM_TAP),
    ROW(ScriptHandlerMgr::HandlerType, CALL_FUNC),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_3),
    ROW(ScriptHandlerMgr::HandlerType, LAYER_TOUCHES),
    ROW(ScriptHandlerMgr::HandlerType, LAYER_KEYPAD),
    ROW(ScriptHandlerMgr::HandlerType, LAYER_ACCELEROMETER),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_0),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_1),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_2),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_3),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_4),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_5),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_6),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_7),
    ROW(ScriptHandlerMgr::HandlerType, CONTROL_EVENT_8),
    ROW(ScriptHandlerMgr::HandlerType, WEBSOCKET_OPEN),
    ROW(ScriptHandlerMgr::HandlerType, WEBSOCKET_MESSAGE),
    ROW(ScriptHandlerMgr::HandlerType, WEBSOCKET_CLOSE),
    ROW(ScriptHandlerMgr::HandlerType, WEBSOCKET_ERROR),
    ROW(ScriptHandlerMgr::HandlerType, GL_NODE_DRAW),
    ROW(ScriptHandlerMgr::HandlerType, SCROLLVIEW_SCROLL),
    ROW(ScriptHandlerMgr::HandlerType, SCROLLVIEW_ZOOM),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_TOUCHED),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_HIGHLIGHT),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_UNHIGHLIGHT),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_WILL_RECYCLE),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_SIZE_FOR_INDEX),
    ROW(ScriptHandlerMgr::HandlerType, TABLECELL_AT_INDEX),
    ROW(ScriptHandlerMgr::HandlerType, TABLEVIEW_CELL_COUNT),
    ROW(ScriptHandlerMgr::HandlerType, XHR_READY_STATE_CHANGE),
    ROW(ScriptHandlerMgr::HandlerType, ASSETSMANAGER_PROGRESS),
    ROW(ScriptHandlerMgr::HandlerType, ASSETSMANAGER_SUCCESS),
    ROW(ScriptHandlerMgr::HandlerType, ASSETSMANAGER_ERROR),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_34),
    ROW(ScriptHandlerMgr::HandlerType, ARMATURE_EVENT),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_ACCELERATION),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_CUSTOM),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_KEYBOARD_PRESSED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_KEYBOARD_RELEASED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCH_BEGAN),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCH_MOVED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCH_ENDED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCH_CANCELLED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCHES_BEGAN),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCHES_MOVED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCHES_ENDED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_TOUCHES_CANCELLED),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_MOUSE_DOWN),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_MOUSE_UP),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_MOUSE_MOVE),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_MOUSE_SCROLL),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_52),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_PHYSICS_CONTACT_BEGIN),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_PHYSICS_CONTACT_PRESOLVE),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_PHYSICS_CONTACT_POSTSOLVE),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_PHYSICS_CONTACT_SEPARATE),
    ROW(ScriptHandlerMgr::HandlerType, EVENT_FOCUS),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_58),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_59),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_60),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_61),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_62),
    ROW(ScriptHandlerMgr::HandlerType, HANDLER_UNUSED_63),
    ROW(ScriptHandlerMgr::HandlerType, SPINE_ANIMATION_START),
    ROW(ScriptHandlerMgr::HandlerType, SPINE_ANIMATION_END),
    ROW(ScriptHandlerMgr::HandlerType, SPINE_ANIMATION_COMPLETE),
    ROW(ScriptHandlerMgr::HandlerType, SPINE_ANIMATION_EVENT),
    ROW(ScriptHandlerMgr::HandlerType, CUSTOM_HANDLER_BASE),
    ROW(engine::ui::WidgetTouchEventType, BEGAN),
    ROW(engine::ui::WidgetTouchEventType, MOVED),
    ROW(engine::ui::WidgetTouchEventType, ENDED),
    ROW(engine::ui::WidgetTouchEventType, CANCELED),
    ROW(engine::ui::TextFieldEventType, ATTACH_WITH_IME),
    ROW(engine::ui::TextFieldEventType, DETACH_WITH_IME),
    ROW(engine::ui::TextFieldEventType, INSERT_TEXT),
    ROW(engine::ui::TextFieldEventType, DELETE_BACKWARD),
    ROW(engine::ui::ListViewEventType, ON_SELECTED_ITEM_START),
    ROW(engine::ui::ListViewEventType, ON_SELECTED_ITEM_END),
    ROW(engine::ui::ScrollViewEventType, SCROLL_TO_TOP),
    ROW(engine::ui::ScrollViewEventType, SCROLL_TO_BOTTOM),
    ROW(engine::ui::ScrollViewEventType, SCROLL_TO_LEFT),
    ROW(engine::ui::ScrollViewEventType, SCROLL_TO_RIGHT),
    ROW(engine::ui::ScrollViewEventType, SCROLLING),
    ROW(engine::ui::ScrollViewEventType, BOUNCE_TOP),
    ROW(engine::ui::ScrollViewEventType, BOUNCE_BOTTOM),
    ROW(engine::ui::ScrollViewEventType, BOUNCE_LEFT),
    ROW(engine::ui::ScrollViewEventType, BOUNCE_RIGHT),
    ROW(engine::ui::PageViewEventType, TURNING),
    ROW(engine::ui::CheckBoxEventType, SELECTED),
    ROW(engine::ui::CheckBoxEventType, UNSELECTED),
    ROW(engine::ui::SliderEventType, ON_PERCENTAGE_CHANGED),
    ROW(engine::ui::WidgetTextureResType, LOCAL),
    ROW(engine::ui::WidgetTextureResType, PLIST),
    ROW(engine::ui::WidgetBrightStyle, NONE),
    ROW(engine::ui::WidgetBrightStyle, NORMAL),
    ROW(engine::ui::WidgetBrightStyle, HIGHLIGHT),
    ROW(engine::ui::WidgetSizeType, ABSOLUTE),
    ROW(engine::ui::WidgetSizeType, PERCENT),
    ROW(engine::ui::WidgetPositionType, ABSOLUTE),
    ROW(engine::ui::WidgetPositionType, PERCENT),
    ROW(engine::ui::WidgetFocusDirection, LEFT),
    ROW(engine::ui::WidgetFocusDirection, RIGHT),
    ROW(engine::ui::WidgetFocusDirection, UP),
    ROW(engine::ui::WidgetFocusDirection, DOWN),
    ROW(engine::ui::LayoutType, ABSOLUTE),
    ROW(engine::ui::LayoutType, VERTICAL),
    ROW(engine::ui::LayoutType, HORIZONTAL),
    ROW(engine::ui::LayoutType, RELATIVE),
    ROW(engine::ui::LayoutClippingType, STENCIL),
    ROW(engine::ui::LayoutClippingType, SCISSOR),
    ROW(engine::ui::LayoutBackGroundColorType, NONE),
    ROW(engine::ui::LayoutBackGroundColorType, SOLID),
    ROW(engine::ui::LayoutBackGroundColorType, GRADIENT),
    ROW(engine::ui::LayoutParameterType, NONE),
    ROW(engine::ui::LayoutParameterType, LINEAR),
    ROW(engine::ui::LayoutParameterType, RELATIVE),
    ROW(engine::ui::LinearGravity, NONE),
    ROW(engine::ui::LinearGravity, LEFT),
    ROW(engine::ui::LinearGravity, TOP),
    ROW(engine::ui::LinearGravity, RIGHT),
    ROW(engine::ui::LinearGravity, BOTTOM),
    ROW(engine::ui::LinearGravity, CENTER_VERTICAL),
    ROW(engine::ui::LinearGravity, CENTER_HORIZONTAL),
    ROW(engine::ui::RelativeAlign, NONE),
    ROW(engine::ui::RelativeAlign, PARENT_TOP_LEFT),
    ROW(engine::ui::RelativeAlign, PARENT_TOP_CENTER_HORIZONTAL),
    ROW(engine::ui::RelativeAlign, PARENT_TOP_RIGHT),
    ROW(engine::ui::RelativeAlign, PARENT_LEFT_CENTER_VERTICAL),
    ROW(engine::ui::RelativeAlign, CENTER_IN_PARENT),
    ROW(engine::ui::RelativeAlign, PARENT_RIGHT_CENTER_VERTICAL),
    ROW(engine::ui::RelativeAlign, PARENT_LEFT_BOTTOM),
    ROW(engine::ui::RelativeAlign, PARENT_BOTTOM_CENTER_HORIZONTAL),
    ROW(engine::ui::RelativeAlign, PARENT_RIGHT_BOTTOM),
    ROW(engine::ui::RelativeAlign, LOCATION_ABOVE_LEFTALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_ABOVE_CENTER),
    ROW(engine::ui::RelativeAlign, LOCATION_ABOVE_RIGHTALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_LEFT_OF_TOPALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_LEFT_OF_CENTER),
    ROW(engine::ui::RelativeAlign, LOCATION_LEFT_OF_BOTTOMALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_RIGHT_OF_TOPALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_RIGHT_OF_CENTER),
    ROW(engine::ui::RelativeAlign, LOCATION_RIGHT_OF_BOTTOMALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_BELOW_LEFTALIGN),
    ROW(engine::ui::RelativeAlign, LOCATION_BELOW_CENTER),
    ROW(engine::ui::RelativeAlign, LOCATION_BELOW_RIGHTALIGN),
    ROW(engine::ui::HorizontalEdge, None),
    ROW(engine::ui::HorizontalEdge, Left),
    ROW(engine::ui::HorizontalEdge, Right),
    ROW(engine::ui::HorizontalEdge, Center),
    ROW(engine::ui::VerticalEdge, None),
    ROW(engine::ui::VerticalEdge, Bottom),
    ROW(engine::ui::VerticalEdge, Top),
    ROW(engine::ui::VerticalEdge, Center),
    ROW(engine::ui::ScrollDirection, NONE),
    ROW(engine::ui::ScrollDirection, VERTICAL),
    ROW(engine::ui::ScrollDirection, HORIZONTAL),
    ROW(engine::ui::ScrollDirection, BOTH),
    ROW(engine::ui::ListViewGravity, LEFT),
    ROW(engine::ui::ListViewGravity, RIGHT),
    ROW(engine::ui::ListViewGravity, CENTER_HORIZONTAL),
    ROW(engine::ui::ListViewGravity, TOP),
    ROW(engine::ui::ListViewGravity, BOTTOM),
    ROW(engine::ui::ListViewGravity, CENTER_VERTICAL),
    ROW(engine::ui::LoadingBar::Direction, LEFT),
    ROW(engine::ui::LoadingBar::Direction, RIGHT),
    ROW(engine::ui::EditBox::InputMode, ANY),
    ROW(engine::ui::EditBox::InputMode, EMAIL_ADDRESS),
    ROW(engine::ui::EditBox::InputMode, NUMERIC),
    ROW(engine::ui::EditBox::InputMode, PHONE_NUMBER),
    ROW(engine::ui::EditBox::InputMode, URL),
    ROW(engine::ui::EditBox::InputMode, DECIMAL),
    ROW(engine::ui::EditBox::InputMode, SINGLE_LINE),
    ROW(engine::ui::EditBox::InputFlag, PASSWORD),
    ROW(engine::ui::EditBox::InputFlag, SENSITIVE),
    ROW(engine::ui::EditBox::InputFlag, INITIAL_CAPS_WORD),
    ROW(engine::ui::EditBox::InputFlag, INITIAL_CAPS_SENTENCE),
    ROW(engine::ui::EditBox::InputFlag, INITIAL_CAPS_ALL_CHARACTERS),
    ROW(engine::ui::EditBox::InputFlag, LOWERCASE_ALL_CHARACTERS),
    ROW(engine::ui::EditBox::KeyboardReturnType, DEFAULT),
    ROW(engine::ui::EditBox::KeyboardReturnType, DONE),
    ROW(engine::ui::EditBox::KeyboardReturnType, SEND),
    ROW(engine::ui::EditBox::KeyboardReturnType, SEARCH),
    ROW(engine::ui::EditBox::KeyboardReturnType, GO),
    ROW(engine::ui::EditBox::KeyboardReturnType, NEXT),
    ROW(engine::EventKeyboard::KeyCode, KEY_NONE),
    ROW(engine::EventKeyboard::KeyCode, KEY_PAUSE),
    ROW(engine::EventKeyboard::KeyCode, KEY_SCROLL_LOCK),
    ROW(engine::EventKeyboard::KeyCode, KEY_PRINT),
    ROW(engine::EventKeyboard::KeyCode, KEY_SYSREQ),
    ROW(engine::EventKeyboard::KeyCode, KEY_BREAK),
    ROW(engine::EventKeyboard::KeyCode, KEY_ESCAPE),
    ROW(engine::EventKeyboard::KeyCode, KEY_BACK),
    ROW(engine::EventKeyboard::KeyCode, KEY_BACKSPACE),
    ROW(engine::EventKeyboard::KeyCode, KEY_TAB),
    ROW(engine::EventKeyboard::KeyCode, KEY_BACK_TAB),
    ROW(engine::EventKeyboard::KeyCode, KEY_RETURN),
    ROW(engine::EventKeyboard::KeyCode, KEY_CAPS_LOCK),
    ROW(engine::EventKeyboard::KeyCode, KEY_SHIFT),
    ROW(engine::EventKeyboard::KeyCode, KEY_CTRL),
    ROW(engine::EventKeyboard::KeyCode, KEY_ALT),
    ROW(engine::EventKeyboard::KeyCode, KEY_MENU),
    ROW(engine::EventKeyboard::KeyCode, KEY_LEFT_ARROW),
    ROW(engine::EventKeyboard::KeyCode, KEY_RIGHT_ARROW),
    ROW(engine::EventKeyboard::KeyCode, KEY_UP_ARROW),
    ROW(engine::EventKeyboard::KeyCode, KEY_DOWN_ARROW),
    ROW(engine::EventKeyboard::KeyCode, KEY_SPACE),
    ROW(engine::EventKeyboard::KeyCode, KEY_0),
    ROW(engine::EventKeyboard::KeyCode, KEY_A),
    ROW(engine::EventKeyboard::KeyCode, KEY_ENTER),
    ROW(engine::EventTouch::EventCode, BEGAN),
    ROW(engine::EventTouch::EventCode, MOVED),
    ROW(engine::EventTouch::EventCode, ENDED),
    ROW(engine::EventTouch::EventCode, CANCELLED),
    ROW(engine::EventMouse::MouseEventType, MOUSE_NONE),
    ROW(engine::EventMouse::MouseEventType, MOUSE_DOWN),
    ROW(engine::EventMouse::MouseEventType, MOUSE_UP),
    ROW(engine::EventMouse::MouseEventType, MOUSE_MOVE),
    ROW(engine::EventMouse::MouseEventType, MOUSE_SCROLL),
    ROW(engine::EventListener::Type, UNKNOWN),
    ROW(engine::EventListener::Type, TOUCH_ONE_BY_ONE),
    ROW(engine::EventListener::Type, TOUCH_ALL_AT_ONCE),
    ROW(engine::EventListener::Type, KEYBOARD),
    ROW(engine::EventListener::Type, MOUSE),
    ROW(engine::EventListener::Type, ACCELERATION),
    ROW(engine::EventListener::Type, FOCUS),
    ROW(engine::EventListener::Type, GAME_CONTROLLER),
    ROW(engine::EventListener::Type, CUSTOM),
    ROW(engine::TextHAlignment, LEFT),
    ROW(engine::TextHAlignment, CENTER),
    ROW(engine::TextHAlignment, RIGHT),
    ROW(engine::TextVAlignment, TOP),
    ROW(engine::TextVAlignment, CENTER),
    ROW(engine::TextVAlignment, BOTTOM),
    ROW(engine::ResolutionPolicy, EXACT_FIT),
    ROW(engine::ResolutionPolicy, NO_BORDER),
    ROW(engine::ResolutionPolicy, SHOW_ALL),
    ROW(engine::ResolutionPolicy, FIXED_HEIGHT),
    ROW(engine::ResolutionPolicy, FIXED_WIDTH),
    ROW(engine::ResolutionPolicy, UNKNOWN),
    ROW(engine::Director::Projection, _2D),
    ROW(engine::Director::Projection, _3D),
    ROW(engine::Director::Projection, CUSTOM),
    ROW(engine::Director::Projection, DEFAULT),
    ROW(engine::Director::MATRIX_STACK_TYPE, MATRIX_STACK_MODELVIEW),
    ROW(engine::Director::MATRIX_STACK_TYPE, MATRIX_STACK_PROJECTION),
    ROW(engine::Director::MATRIX_STACK_TYPE, MATRIX_STACK_TEXTURE),
    ROW(engine::TransitionScene::Orientation, LEFT_OVER),
    ROW(engine::TransitionScene::Orientation, RIGHT_OVER),
    ROW(engine::TransitionScene::Orientation, UP_OVER),
    ROW(engine::TransitionScene::Orientation, DOWN_OVER),
    ROW(engine::ProgressTimer::Type, RADIAL),
    ROW(engine::ProgressTimer::Type, BAR),
    ROW(engine::CameraFlag, DEFAULT),
    ROW(engine::CameraFlag, USER1),
    ROW(engine::CameraFlag, USER2),
    ROW(engine::CameraFlag, USER3),
    ROW(engine::CameraFlag, USER4),
    ROW(engine::CameraFlag, USER5),
    ROW(engine::CameraFlag, USER6),
    ROW(engine::CameraFlag, USER7),
    ROW(engine::CameraFlag, USER8),
    ROW(engine::LightFlag, LIGHT0),
    ROW(engine::LightFlag, LIGHT1),
    ROW(engine::LightFlag, LIGHT2),
    ROW(engine::LightFlag, LIGHT3),
    ROW(engine::LightFlag, LIGHT4),
    ROW(engine::LightFlag, LIGHT5),
    ROW(engine::LightFlag, LIGHT6),
    ROW(engine::LightFlag, LIGHT7),
    ROW(engine::Texture2D::PixelFormat, AUTO),
    ROW(engine::Texture2D::PixelFormat, BGRA8888),
    ROW(engine::Texture2D::PixelFormat, RGBA8888),
    ROW(engine::Texture2D::PixelFormat, RGB888),
    ROW(engine::Texture2D::PixelFormat, RGB565),
    ROW(engine::Texture2D::PixelFormat, A8),
    ROW(engine::Texture2D::PixelFormat, I8),
    ROW(engine::Texture2D::PixelFormat, AI88),
    ROW(engine::Texture2D::PixelFormat, RGBA4444),
    ROW(engine::Texture2D::PixelFormat, RGB5A1),
    ROW(engine::Texture2D::PixelFormat, PVRTC4),
    ROW(engine::Texture2D::PixelFormat, PVRTC4A),
    ROW(engine::Texture2D::PixelFormat, PVRTC2),
    ROW(engine::Texture2D::PixelFormat, PVRTC2A),
    ROW(engine::Texture2D::PixelFormat, ETC),
    ROW(engine::Texture2D::PixelFormat, S3TC_DXT1),
    ROW(engine::Texture2D::PixelFormat, S3TC_DXT3),
    ROW(engine::Texture2D::PixelFormat, S3TC_DXT5),
    ROW(engine::Texture2D::PixelFormat, ATC_RGB),
    ROW(engine::Texture2D::PixelFormat, ATC_EXPLICIT_ALPHA),
    ROW(engine::Texture2D::PixelFormat, ATC_INTERPOLATED_ALPHA),
    ROW(engine::Texture2D::PixelFormat, DEFAULT),
    ROW(engine::Texture2D::PixelFormat, NONE),
    ROW(engine::Image::Format, JPG),
    ROW(engine::Image::Format, PNG),
    ROW(engine::Image::Format, TIFF),
    ROW(engine::Image::Format, WEBP),
    ROW(engine::Image::Format, PVR),
    ROW(engine::Image::Format, ETC),
    ROW(engine::Image::Format, S3TC),
    ROW(engine::Image::Format, ATITC),
    ROW(engine::Image::Format, TGA),
    ROW(engine::Image::Format, RAW_DATA),
    ROW(engine::Image::Format, UNKNOWN),
    ROW(engine::AsyncTaskPool::TaskType, TASK_IO),
    ROW(engine::AsyncTaskPool::TaskType, TASK_NETWORK),
    ROW(engine::AsyncTaskPool::TaskType, TASK_OTHER),
    ROW(engine::AsyncTaskPool::TaskType, TASK_MAX_TYPE),
    ROW(engine::BillBoard::Mode, VIEW_POINT_ORIENTED),
    ROW(engine::BillBoard::Mode, VIEW_PLANE_ORIENTED),
    ROW(engine::TMXTileFlags_, kTMXTileHorizontalFlag),
    ROW(engine::TMXTileFlags_, kTMXTileVerticalFlag),
    ROW(engine::TMXTileFlags_, kTMXTileDiagonalFlag),
    ROW(engine::TMXTileFlags_, kTMXFlipedAll),
    ROW(engine::TMXTileFlags_, kTMXFlippedMask),
    ROW(engine::extension::Control::EventType, TOUCH_DOWN),
    ROW(engine::extension::Control::EventType, DRAG_INSIDE),
    ROW(engine::extension::Control::EventType, DRAG_OUTSIDE),
    ROW(engine::extension::Control::EventType, DRAG_ENTER),
    ROW(engine::extension::Control::EventType, DRAG_EXIT),
    ROW(engine::extension::Control::EventType, TOUCH_UP_INSIDE),
    ROW(engine::extension::Control::EventType, TOUCH_UP_OUTSIDE),
    ROW(engine::extension::Control::EventType, TOUCH_CANCEL),
    ROW(engine::extension::Control::EventType, VALUE_CHANGED),
    ROW(engine::extension::Control::State, NORMAL),
    ROW(engine::extension::Control::State, HIGH_LIGHTED),
    ROW(engine::extension::Control::State, DISABLED),
    ROW(engine::extension::Control::State, SELECTED),
    ROW(engine::extension::ScrollView::Direction, NONE),
    ROW(engine::extension::ScrollView::Direction, HORIZONTAL),
    ROW(engine::extension::ScrollView::Direction, VERTICAL),
    ROW(engine::extension::ScrollView::Direction, BOTH),
    ROW(engine::extension::TableView::VerticalFillOrder, TOP_DOWN),
    ROW(engine::extension::TableView::VerticalFillOrder, BOTTOM_UP),
    ROW(engine::extension::AssetsManager::ErrorCode, CREATE_FILE),
    ROW(engine::extension::AssetsManager::ErrorCode, NETWORK),
    ROW(engine::extension::AssetsManager::ErrorCode, NO_NEW_VERSION),
    ROW(engine::extension::AssetsManager::ErrorCode, UNCOMPRESS),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ERROR_NO_LOCAL_MANIFEST),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ERROR_DOWNLOAD_MANIFEST),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ERROR_PARSE_MANIFEST),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, NEW_VERSION_FOUND),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ALREADY_UP_TO_DATE),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, UPDATE_PROGRESSION),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ASSET_UPDATED),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ERROR_UPDATING),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, UPDATE_FINISHED),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, UPDATE_FAILED),
    ROW(engine::extension::EventAssetsManagerEx::EventCode, ERROR_DECOMPRESS),
    ROW(engine::extension::AssetsManagerEx::State, UNCHECKED),
    ROW(engine::extension::AssetsManagerEx::State, PREDOWNLOAD_VERSION),
    ROW(engine::extension::AssetsManagerEx::State, DOWNLOADING_VERSION),
    ROW(engine::extension::AssetsManagerEx::State, VERSION_LOADED),
    ROW(engine::extension::AssetsManagerEx::State, PREDOWNLOAD_MANIFEST),
    ROW(engine::extension::AssetsManagerEx::State, DOWNLOADING_MANIFEST),
    ROW(engine::extension::AssetsManagerEx::State, MANIFEST_LOADED),
    ROW(engine::extension::AssetsManagerEx::State, NEED_UPDATE),
    ROW(engine::extension::AssetsManagerEx::State, UPDATING),
    ROW(engine::extension::AssetsManagerEx::State, UP_TO_DATE),
    ROW(engine::extension::AssetsManagerEx::State, FAIL_TO_UPDATE),
    ROW(engine::experimental::AudioEngine::AudioState, ERROR),
    ROW(engine::experimental::AudioEngine::AudioState, INITIALIZING),
    ROW(engine::experimental::AudioEngine::AudioState, PLAYING),
    ROW(engine::experimental::AudioEngine::AudioState, PAUSED),
    ROW(LuaMinXmlHttpRequest::ResponseType, STRING),
    ROW(LuaMinXmlHttpRequest::ResponseType, ARRAY_BUFFER),
    ROW(LuaMinXmlHttpRequest::ResponseType, BLOB),
    ROW(LuaMinXmlHttpRequest::ResponseType, DOCUMENT),
    ROW(LuaMinXmlHttpRequest::ResponseType, JSON),
    ROW(engine::network::WebSocket::State, CONNECTING),
    ROW(engine::network::WebSocket::State, OPEN),
    ROW(engine::network::WebSocket::State, CLOSING),
    ROW(engine::network::WebSocket::State, CLOSED),
    };
    // Returning a reference is fine because the vector is static; the caller iterates over it
    // without copying the rows.
    return rows;
}

#undef ROW

// Every number field of the globals and of the tables one or two levels
// under them, but Lua's and LuaJIT's own.
const char kDumpConstants[] = R"(
local lines, seen = {}, {}
local skip = {_G = true, package = true, math = true, jit = true, string = true, table = true,
              io = true, os = true, debug = true, coroutine = true, bit = true}
local function walk(t, path, depth)
  if seen[t] or depth > 2 then return end
  seen[t] = true
  for k, v in pairs(t) do
    if type(k) == 'string' and not (depth == 0 and skip[k]) then
      if type(v) == 'number' then
        lines[#lines + 1] = path .. k .. ' ' .. (v == math.huge and 'inf' or string.format('%.17g', v))
      elseif type(v) == 'table' then
        walk(v, path .. k .. '.', depth + 1)
      end
    end
  end
end
walk(_G, '', 0)
table.sort(lines)
for _, line in ipairs(lines) do release_print('constant ' .. line) end
release_print('constants done')
)";

// Leads into the source tree, not the build directory or the test's own temporary root, so rewrite
// mode changes the committed file itself. VARNOKT_SOURCE_DIR has to be defined by the build as a
// string.
std::string tablePath() { return std::string(VARNOKT_SOURCE_DIR) + "/docs/api/data/host_numbers.txt"; }

// Puts together the complete text the table file should have: a fixed header, the enumeration rows
// in their listed order, then the constants found in the log of a finished run. The result is used
// both for comparing and for rewriting, so the two modes cannot disagree about the format. The
// constants are neither sorted nor filtered here; they keep the order in which the script printed
// them, and the script sorts them because the order of pairs is not defined.
std::string liveTable(const std::string& hostLog) {
    // Collects the whole table in memory, so nothing is written to disk unless the caller decides
    // to rewrite the file.
    std::ostringstream text;
    // The header takes part in the comparison like the other lines, so a changed word here makes
    // the committed table stale too. Adjacent literals join into one string of four lines, and
    // each line needs its own leading # and closing newline; without the last newline the first
    // enum row would end up inside the header.
    text << "# Numbers scripts see, written by tests/shell/api_numbers_test.cpp; read by\n"
            "# scripts/write_api_docs.py. \"enum TYPE NAME VALUE\": an engine enumeration\n"
            "# that crosses to scripts as a plain number; \"constant PATH VALUE\": a number\n"
            "# field a module registers.\n";
    // Writes four fields separated by single spaces. A row of type engine::TextHAlignment, name
    // LEFT and value 0 would read "enum engine::TextHAlignment LEFT 0". Neither the type nor the
    // name of a row contains a space, so the line can be split on spaces again.
    for (const NumberRow& row : enumerationRows())
        text << "enum " << row.type << " " << row.name << " " << row.value << "\n";
    // The log holds everything the program printed, so it is read line by line and the lines that
    // do not come from the dump script are passed over.
    std::istringstream log(hostLog);
    // The tag that release_print output carries in the log, followed by the word the dump script
    // puts before each number. The trailing space matters: it keeps the closing "constants done"
    // line from matching, since there the word goes on with an s.
    const std::string marker = "[LUA-print] constant ";
    // getline drops the newline and also returns a last line that has none, so an entry at the
    // very end of the log still counts.
    for (std::string line; std::getline(log, line);) {
        // Searches the whole line instead of just its start, so text that the log may put before
        // the tag does no harm.
        const std::size_t at = line.find(marker);
        // Keeps what follows the marker. For "[LUA-print] constant a.b 3" the marker is found at 0
        // and is 21 characters long, which leaves "a.b 3" and gives the table line "constant a.b
        // 3".
        if (at != std::string::npos)
            text << "constant " << line.substr(at + marker.size()) << "\n";
    }
    // Ends with a newline after the last entry, which the committed file must have as well,
    // because the two are compared as whole strings.
    return text.str();
}

// Adds nothing to the base fixture. It exists for its name, which gtest uses as the suite name, so
// this test can be selected and reported apart from other tests built on HostProcessTest.
struct ApiNumbersTest : hosttest::HostProcessTest {};

// Runs the dump script in the real program, waits for it to exit, turns its log into the table
// text and then either compares that with the committed file or rewrites the file. The checks on
// the run come before both, so a run that failed or was cut short cannot replace the table. Both
// halves are gathered in one go: the enumeration values belong to this test binary, the constants
// to the started program, so the two must be built from the same sources to give a meaningful
// table.
TEST_F(ApiNumbersTest, TheCommittedTableHoldsTheHostsNumbers) {
    // The directory passed to the program as its -workdir; the script written below becomes the
    // main script of that project.
    const std::string game = project("game");
    // The script walks the globals three names deep: a number at a.b.c is printed, while one at
    // a.b.c.d is not, because walk returns at depth 3. Tables already visited are skipped, which
    // ends cycles such as a table that refers to itself. Numbers are printed with 17 significant
    // digits, enough to tell any two doubles apart: 42 stays 42, and 0.1 becomes
    // 0.10000000000000001.
    hosttest::writeFile(game + "/src/ignore_update/main.lua", kDumpConstants);
    // Under the address sanitizer Mesa keeps a few blocks past exit; the
    // status stays the program's own.
    hosttest::HostProcess host({"-workdir", game}, root + "/host.log", block, 2, {{"LSAN_OPTIONS", "exitcode=0"}});
    // wait must come before the log is used as data, since the program may still be printing until
    // it ends. A fatal check is used because the log of a failed run says nothing about the table,
    // and the log is shown to explain the failure.
    ASSERT_EQ(host.wait(), 0) << host.log();
    // An exit status of 0 does not prove that the script got to its end. This line is printed
    // after the last constant, so finding it shows the list is complete; without the check a dump
    // that broke off would look like a table with constants missing.
    ASSERT_NE(host.log().find("[LUA-print] constants done"), std::string::npos) << host.log();
    // Built once, so the text written in rewrite mode is the same text a normal run would compare.
    const std::string live = liveTable(host.log());
    // getenv returns null when the variable is not set, so the pointer is tested before a string
    // is made from it. The value has to be exactly 1: an empty value, 0 or yes leaves the test in
    // comparing mode.
    if (const char* write = std::getenv("VARNOKT_WRITE_API_DATA"); write && std::string(write) == "1") {
        // Replaces the committed table with the text from this run. The difference then shows up
        // in the working tree, where it can be looked over before it is committed.
        hosttest::writeFile(tablePath(), live);
        // Leaves the test here, so the comparison below does not run. The result is reported as
        // skipped and not as passed, because in this mode nothing has been verified.
        GTEST_SKIP() << "wrote " << tablePath();
    }
    // Compares the whole file as one string, so a missing row, a different order or another line
    // ending fails just like a changed number. The message names two steps because the API
    // reference is generated from the table: rewriting the table alone would leave the reference
    // with the old numbers.
    EXPECT_EQ(hosttest::readFile(tablePath()), live)
        << "docs/api/data/host_numbers.txt is stale: run this test with VARNOKT_WRITE_API_DATA=1, then "
           "scripts/write_api_docs.py";
}

} // namespace

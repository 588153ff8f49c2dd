// Clipping containers drawn into the offscreen frame: layouts of both
// kinds, the widget scroll, list and page views and the extension scroll
// view show only their rectangle, nested ones only the overlap, inside
// render textures too; and whatever is drawn after them is whole, also in
// the frames that follow (the scissor and stencil state are put back).
#include <functional>

#include "engine/2d/Layer.h"
#include "engine/drawing/RenderTexture.h"
#include "engine/extension/ScrollView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4B;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using gltest::Rgba;

const Rgba kClipRed{255, 0, 0, 255}, kClipGreen{0, 255, 0, 255}, kClipBlue{0, 0, 255, 255}, kClipBlack{0, 0, 0, 255};

// A red 200 x 200 layer whose bottom left is at (x, y) of its parent.
engine::LayerColor* redSheet(float x, float y) {
    engine::LayerColor* sheet = engine::LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
    sheet->setPosition(x, y);
    return sheet;
}

// A clipping layout of 40 x 30 at (20, 20) of the frame, holding a red sheet that overflows it on every side.
Layout* clippingLayout(Layout::ClippingType type) {
    Layout* layout = Layout::create();
    layout->setContentSize(Size(40, 30));
    layout->setPosition(Vec2(20, 20));
    layout->setClippingEnabled(true);
    layout->setClippingType(type);
    layout->addChild(redSheet(-100, -100));
    return layout;
}

// A widget filled with one colour: a layout with a solid background.
Layout* solid(const Size& size, const Color4B& color) {
    Layout* layout = Layout::create();
    layout->setContentSize(size);
    layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(engine::Color3B(color.r, color.g, color.b));
    return layout;
}

struct ContainerClipCase {
    const char* name;
    // The container, placed so that its rectangle is (20, 20) - (60, 50) of a 100 x 80 frame.
    std::function<engine::Node*()> make;
    // Points that show red (inside) and black (clipped away).
    std::vector<std::pair<int, int>> inside, outside;
};

const ContainerClipCase kContainerClipCases[] = {
    {"StencilLayout",
     [] { return clippingLayout(Layout::ClippingType::STENCIL); },
     {{21, 21}, {58, 48}, {40, 35}},
     {{18, 35}, {62, 35}, {40, 18}, {40, 52}, {12, 5}, {90, 70}}},
    {"ScissorLayout",
     [] { return clippingLayout(Layout::ClippingType::SCISSOR); },
     {{21, 21}, {58, 48}, {40, 35}},
     {{18, 35}, {62, 35}, {40, 18}, {40, 52}, {12, 5}, {90, 70}}},
    {"NestedLayoutsShowTheOverlap",
     [] {
         // The outer clips to (20, 20) - (60, 50); the inner, at (30, 10) of it, to (50, 30) - (80, 70).
         Layout* outer = Layout::create();
         outer->setContentSize(Size(40, 30));
         outer->setPosition(Vec2(20, 20));
         outer->setClippingEnabled(true);
         Layout* inner = clippingLayout(Layout::ClippingType::SCISSOR);
         inner->setContentSize(Size(30, 40));
         inner->setPosition(Vec2(30, 10));
         outer->addChild(inner);
         return outer;
     },
     {{51, 31}, {58, 48}},
     {{45, 35}, {65, 40}, {55, 25}, {55, 55}}},
    {"ScrollView",
     [] {
         auto* view = engine::ui::ScrollView::create();
         view->setContentSize(Size(40, 30));
         view->setPosition(Vec2(20, 20));
         view->setInnerContainerSize(Size(40, 90));
         view->addChild(redSheet(-100, -100));
         return view;
     },
     {{21, 21}, {58, 48}},
     {{18, 35}, {62, 35}, {40, 18}, {40, 52}}},
    {"ListView",
     [] {
         auto* list = engine::ui::ListView::create();
         list->setContentSize(Size(40, 30));
         list->setPosition(Vec2(20, 20));
         for (int i = 0; i < 6; ++i)
             list->pushBackCustomItem(solid(Size(60, 12), Color4B(255, 0, 0, 255)));
         list->setItemsMargin(0);
         return list;
     },
     {{21, 21}, {58, 48}},
     {{18, 35}, {62, 35}, {40, 18}, {40, 52}}},
    {"PageViewShowsNoNeighbour",
     [] {
         auto* pages = engine::ui::PageView::create();
         pages->setContentSize(Size(40, 30));
         pages->setPosition(Vec2(20, 20));
         pages->addPage(solid(Size(40, 30), Color4B(255, 0, 0, 255)));
         pages->addPage(solid(Size(40, 30), Color4B(0, 0, 255, 255)));
         pages->addPage(solid(Size(40, 30), Color4B(0, 0, 255, 255)));
         return pages;
     },
     {{21, 21}, {58, 48}},
     {{62, 35}, {75, 35}, {95, 35}}},
    {"ExtensionScrollView",
     [] {
         engine::Node* content = redSheet(-100, -100);
         auto* view = engine::extension::ScrollView::create(Size(40, 30), engine::Node::create());
         view->getContainer()->addChild(content);
         view->setPosition(20, 20);
         return view;
     },
     {{21, 21}, {58, 48}},
     {{18, 35}, {62, 35}, {40, 18}, {40, 52}}},
};

class ClippingContainers : public gltest::GLFrame, public ::testing::WithParamInterface<ContainerClipCase> {};

TEST_P(ClippingContainers, ShowOnlyTheirRectangleAndLeaveLaterSiblingsWhole) {
    director(100, 80);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(GetParam().make());
    // Drawn after the container, over the frame's corners and across the container's right edge.
    engine::LayerColor* sibling = engine::LayerColor::create(Color4B(0, 255, 0, 255), 30, 10);
    sibling->setPosition(55, 65);
    scene->addChild(sibling);
    engine::LayerColor* corner = engine::LayerColor::create(Color4B(0, 255, 0, 255), 8, 8);
    scene->addChild(corner);
    for (int frame = 0; frame < 2; ++frame) { // a leaked clip shows from the second frame on
        SCOPED_TRACE(frame);
        drawFrame(scene);
        for (const auto& p : GetParam().inside)
            expectPixel(p.first, p.second, kClipRed);
        for (const auto& p : GetParam().outside)
            expectPixel(p.first, p.second, kClipBlack);
        expectPixel(56, 66, kClipGreen);
        expectPixel(84, 74, kClipGreen);
        expectPixel(1, 1, kClipGreen);
    }
}

INSTANTIATE_TEST_SUITE_P(Render, ClippingContainers, ::testing::ValuesIn(kContainerClipCases),
                         [](const ::testing::TestParamInfo<ContainerClipCase>& info) { return info.param.name; });

// Turned a quarter of a half turn about its centre (40, 35): the stencil kind
// clips to the turned rectangle itself, the scissor kind to its upright
// bounding box (half-diagonal 25: 15..65 x 10..60).
TEST_F(ClippingContainers, TurnedLayoutsClipToTheirShapeOrToItsBoundingBox) {
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        const bool stencil = type == Layout::ClippingType::STENCIL;
        SCOPED_TRACE(stencil ? "stencil" : "scissor");
        director(100, 80);
        engine::Scene* scene = engine::Scene::create();
        Layout* layout = clippingLayout(type);
        layout->setAnchorPoint(Vec2(0.5f, 0.5f));
        layout->setPosition(Vec2(40, 35));
        layout->setRotation(45.0f);
        scene->addChild(layout);
        scene->addChild(engine::LayerColor::create(Color4B(0, 255, 0, 255), 8, 8));
        drawFrame(scene);
        expectPixel(40, 35, kClipRed);
        expectPixel(40, 52, kClipRed); // inside the turned rectangle too (it reaches 35 + 24.7)
        // Corners of the bounding box lie outside the turned rectangle.
        expectPixel(18, 12, stencil ? kClipBlack : kClipRed);
        expectPixel(62, 58, stencil ? kClipBlack : kClipRed);
        expectPixel(12, 35, kClipBlack);
        expectPixel(1, 1, kClipGreen);
        drawFrame(scene);
        expectPixel(1, 1, kClipGreen);
        TearDown();
        SetUp();
    }
}

// Two frame pixels a design point: the rectangle is scaled with the design.
TEST_F(ClippingContainers, ClipFollowsTheDesignResolution) {
    director(200, 160, 100, 80);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(clippingLayout(Layout::ClippingType::SCISSOR)); // points 20..60 x 20..50
    drawFrame(scene);
    expectPixel(41, 41, kClipRed);
    expectPixel(118, 98, kClipRed);
    expectPixel(38, 60, kClipBlack);
    expectPixel(122, 60, kClipBlack);
    expectPixel(60, 102, kClipBlack);
}

// Drawn into a 64 x 48 render texture cleared blue and shown whole at the
// frame's origin: both kinds clip in the target's pixels, and a layer drawn
// into the target after them is whole.
TEST_F(ClippingContainers, LayoutsClipInsideRenderTextures) {
    for (auto type : {Layout::ClippingType::STENCIL, Layout::ClippingType::SCISSOR}) {
        SCOPED_TRACE(type == Layout::ClippingType::STENCIL ? "stencil" : "scissor");
        director(100, 80);
        engine::Scene* scene = engine::Scene::create();
        engine::RenderTexture* rt = engine::RenderTexture::create(64, 48);
        Layout* layout = clippingLayout(type); // 20..60 x 20..50 of the target, cut at its top (48)
        Layout* turned = clippingLayout(type);
        turned->setContentSize(Size(10, 10));
        turned->setAnchorPoint(Vec2(0.5f, 0.5f));
        turned->setPosition(Vec2(8, 8));
        turned->setRotation(45.0f);
        engine::LayerColor* after = engine::LayerColor::create(Color4B(0, 255, 0, 255), 64, 4);
        after->setPosition(0, 44);
        rt->beginWithClear(0, 0, 1, 1);
        layout->visit();
        turned->visit();
        after->visit();
        rt->end();
        rt->setPosition(32, 24);
        scene->addChild(rt);
        drawFrame(scene);
        expectPixel(21, 21, kClipRed);
        expectPixel(58, 42, kClipRed);
        expectPixel(18, 30, kClipBlue);
        expectPixel(62, 30, kClipBlue);
        expectPixel(40, 18, kClipBlue);
        expectPixel(40, 46, kClipGreen); // the layer after is whole
        expectPixel(2, 46, kClipGreen);
        expectPixel(8, 8, kClipRed);
        // The turned square's corner of its bounding box: clipped away by the stencil only.
        expectPixel(2, 2, type == Layout::ClippingType::STENCIL ? kClipBlue : kClipRed);
        expectPixel(80, 70, kClipBlack); // the frame outside the target
        TearDown();
        SetUp();
    }
}

} // namespace

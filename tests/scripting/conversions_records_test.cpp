/*
 * Tests the conversions between engine records and Lua tables, in both directions. Records first
 * go through a pusher and its reader in one shared round-trip helper. Pushers are then checked
 * alone, by Lua expressions evaluated on the pushed table, and readers alone, on handwritten
 * tables with missing, textual or out-of-range fields. Index 1 is hard-coded in nearly all of the
 * reads, so each step has to take its value off the stack before the next one pushes.
 */
#include <memory>
#include <string>

#include "conversions_fixture.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/tolua/tolua_fix.h"

using namespace conversions_test;
using namespace engine;

namespace {

class RecordConversions : public ConversionsTest {
protected:
    // Pushes value, reads it back into a default-constructed T; checks the stack.
    template <class T, class Pusher, class Reader>
    T roundTrip(const T& value, Pusher pusher, Reader reader) {
        // The stack must be empty on entry, because the checks and the read below use index 1. A
        // value left by an earlier step would be read in place of this one.
        pusher(L, value);
        EXPECT_EQ(lua_gettop(L), 1);
        EXPECT_EQ(lua_type(L, 1), LUA_TTABLE);
        // The value-initialised target holds none of the pushed data, so a reader that returned
        // true without writing would fail the caller's comparison.
        T back{};
        EXPECT_TRUE(reader(L, 1, &back, "test"));
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
        return back;
    }
};

} // namespace

TEST_F(RecordConversions, PlainRecordsSurviveARoundTrip) {
    // Exact comparison works because Lua numbers are doubles: a float widens to a double and
    // narrows back without loss, even for values such as 0.1f that are not exact in binary.
    EXPECT_EQ(roundTrip(Vec2(1.5f, -2), vec2_to_luaval, luaval_to_vec2), Vec2(1.5f, -2));
    EXPECT_EQ(roundTrip(Vec3(1, 2, 3), vec3_to_luaval, luaval_to_vec3), Vec3(1, 2, 3));
    EXPECT_EQ(roundTrip(Vec4(1, 2, 3, 4), vec4_to_luaval, luaval_to_vec4), Vec4(1, 2, 3, 4));
    EXPECT_EQ(roundTrip(Quaternion(0.1f, 0.2f, 0.3f, 0.9f), quaternion_to_luaval, luaval_to_quaternion),
              Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(roundTrip(Size(640, 480), size_to_luaval, luaval_to_size), Size(640, 480));
    EXPECT_EQ(roundTrip(Rect(1, 2, 30, 40), rect_to_luaval, luaval_to_rect), Rect(1, 2, 30, 40));
    // The channels differ from each other, so two swapped keys would show; 255 checks the upper
    // end of a byte.
    EXPECT_EQ(roundTrip(Color3B(1, 128, 255), color3b_to_luaval, luaval_to_color3b), Color3B(1, 128, 255));
    EXPECT_EQ(roundTrip(Color4B(255, 0, 128, 7), color4b_to_luaval, luaval_to_color4b), Color4B(255, 0, 128, 7));
    EXPECT_EQ(roundTrip(Color4F(0.25f, 0.5f, 1, 0), color4f_to_luaval, luaval_to_color4f), Color4F(0.25f, 0.5f, 1, 0));
    EXPECT_EQ(roundTrip(BlendFunc::ALPHA_NON_PREMULTIPLIED, blendfunc_to_luaval, luaval_to_blendfunc),
              BlendFunc::ALPHA_NON_PREMULTIPLIED);
    const AffineTransform t = AffineTransformMake(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(roundTrip(t, affinetransform_to_luaval, luaval_to_affinetransform), t);

    const PhysicsMaterial material(1.5f, 0.25f, 0.75f);
    const PhysicsMaterial back = roundTrip(material, physics_material_to_luaval, luaval_to_physics_material);
    EXPECT_EQ(back.density, 1.5f);
    EXPECT_EQ(back.restitution, 0.25f);
    EXPECT_EQ(back.friction, 0.75f);

    // Rotation and translation together give a matrix that differs from its transpose, so a mix-up
    // of rows and columns would be caught. The identity could not show that.
    Mat4 m;
    Mat4::createRotation(Vec3(1, 1, 0), 0.5f, &m);
    m.translate(3, 4, 5);
    EXPECT_EQ(roundTrip(m, mat4_to_luaval, luaval_to_mat4), m);
}

TEST_F(RecordConversions, PushersUseTheDocumentedKeys) {
    color4b_to_luaval(L, Color4B(255, 0, 128, 7));
    // The argument is Lua source in which v is the value on top of the stack. The call also
    // removes that value, so the next push starts from an empty stack.
    EXPECT_EQ(inspectTop("v.r..','..v.g..','..v.b..','..v.a"), "255,0,128,7");
    blendfunc_to_luaval(L, BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(inspectTop("v.src..','..v.dst"), "1,771");
    rect_to_luaval(L, Rect(1, 2, 3, 4));
    EXPECT_EQ(inspectTop("v.x..','..v.y..','..v.width..','..v.height"), "1,2,3,4");
    affinetransform_to_luaval(L, AffineTransform::IDENTITY);
    // The six fields are joined without separators: a=1, b=0, c=0, d=1, tx=0, ty=0 give 100100.
    EXPECT_EQ(inspectTop("v.a..v.b..v.c..v.d..v.tx..v.ty"), "100100");
    mat4_to_luaval(L, Mat4::IDENTITY);
    // The matrix goes out as a plain list of 16 numbers, with the ones of the identity at
    // positions 1, 6, 11 and 16.
    EXPECT_EQ(inspectTop("#v..':'..table.concat(v, '')"), "16:1000010000100001");
    const Vec2 points[] = {Vec2(1, 2), Vec2(3, 4)};
    // A count of 0 still pushes a table. A script can therefore take its length or loop over it
    // without testing for nil.
    vec2_array_to_luaval(L, points, 0);
    EXPECT_EQ(inspectTop("type(v) == 'table' and next(v) == nil"), "true");
    vec2_array_to_luaval(L, points, 2);
    EXPECT_EQ(inspectTop("#v..':'..v[2].x..v[2].y"), "2:34");

    Uniform uniform;
    uniform.location = 3;
    uniform.size = 1;
    uniform.type = 0x8B5C;
    uniform.name = "u_matrix";
    uniform_to_luaval(L, uniform);
    // Lua prints numbers in decimal, so the type 0x8B5C is expected as 35676, and 0x1406 in the
    // records below as 5126.
    EXPECT_EQ(inspectTop("v.location..','..v.size..','..v.type..','..v.name"), "3,1,35676,u_matrix");
    VertexAttrib attrib;
    attrib.index = 2;
    attrib.size = 4;
    attrib.type = 0x1406;
    attrib.name = "a_color";
    vertexattrib_to_luaval(L, attrib);
    EXPECT_EQ(inspectTop("v.index..','..v.size..','..v.type..','..v.name"), "2,4,5126,a_color");
    MeshVertexAttrib mesh;
    mesh.size = 3;
    mesh.type = 0x1406;
    mesh.vertexAttrib = 1;
    mesh.attribSizeBytes = 12;
    mesh_vertex_attrib_to_luaval(L, mesh);
    EXPECT_EQ(inspectTop("v.size..','..v.type..','..v.vertexAttrib..','..v.attribSizeBytes"), "3,5126,1,12");

    vec2_to_luaval(nullptr, Vec2()); // a null state pushes nothing
    // Zero also shows that each inspectTop call above took its value away.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RecordConversions, RecordFieldsReadZeroWhenMissingOrNotNumbers) {
    struct Case {
        const char* table;
        Vec2 expected;
    };
    // Fields are judged one by one: '3' converts to 3, 'abc' and {} read as 0, and the extra z is
    // ignored. In the last case y comes from __index, so a raw table read would give 0 instead of
    // 5.
    const Case cases[] = {
        {"{}", Vec2(0, 0)},
        {"{x = '3'}", Vec2(3, 0)},
        {"{x = 'abc', y = {}}", Vec2(0, 0)},
        {"{x = 1, y = 2, z = 9}", Vec2(1, 2)},
        {"setmetatable({}, {__index = function(t, k) return k == 'y' and 5 or nil end})", Vec2(0, 5)}};
    for (const Case& c : cases) {
        pushExpression(c.table);
        // The 7s tell a field that was set to 0 from one that was never written. Any table
        // overwrites both, while the refusals further down must leave them alone.
        Vec2 out(7, 7);
        EXPECT_TRUE(luaval_to_vec2(L, 1, &out)) << c.table;
        EXPECT_EQ(out, c.expected) << c.table;
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
    }

    for (const char* notATable : {"5", "'x'", "nil", "true"}) {
        pushExpression(notATable);
        Vec2 out(7, 7);
        Rect rect(1, 2, 3, 4);
        Color4F colour(1, 1, 1, 1);
        EXPECT_FALSE(luaval_to_vec2(L, 1, &out)) << notATable;
        EXPECT_FALSE(luaval_to_rect(L, 1, &rect)) << notATable;
        EXPECT_FALSE(luaval_to_color4f(L, 1, &colour)) << notATable;
        EXPECT_EQ(out, Vec2(7, 7));
        EXPECT_EQ(rect, Rect(1, 2, 3, 4));
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
    }

    // A relative index names the table even though the reader pushes keys.
    pushExpression("{width = 4, height = 5}");
    Size size;
    EXPECT_TRUE(luaval_to_size(L, -1, &size));
    EXPECT_EQ(size, Size(4, 5));
    lua_pop(L, 1);
}

TEST_F(RecordConversions, ColourComponentsKeepTheLowByte) {
    // The fraction is dropped and the low 8 bits are kept, with no clamping: 256 gives 0, -1 gives
    // 255, 12.9 gives 12, and 300 gives 300 - 256 = 44.
    pushExpression("{r = 256, g = -1, b = 12.9, a = 300}");
    Color3B c3;
    Color4B c4;
    ASSERT_TRUE(luaval_to_color3b(L, 1, &c3));
    ASSERT_TRUE(luaval_to_color4b(L, 1, &c4));
    EXPECT_EQ(c3, Color3B(0, 255, 12));
    EXPECT_EQ(c4, Color4B(0, 255, 12, 44));
    lua_pop(L, 1);

    // Blend factors keep 32 bits instead of 8, so -1 wraps to 4294967295 and 771 passes whole,
    // here even from a string.
    pushExpression("{src = -1, dst = '771'}");
    BlendFunc blend;
    ASSERT_TRUE(luaval_to_blendfunc(L, 1, &blend));
    EXPECT_EQ(blend.src, 4294967295u);
    EXPECT_EQ(blend.dst, 771u);
    lua_pop(L, 1);
}

TEST_F(RecordConversions, AffineTransformNeedsEveryKey) {
    // Only ty is missing. Unlike the vector reader, which reads a missing field as 0, this one
    // returns false, and by then it has changed its output. A caller must not expect the old
    // transform to survive a refusal.
    pushExpression("{a = 1, b = 2, c = 3, d = 4, tx = 5}");
    AffineTransform t = AffineTransformMake(9, 9, 9, 9, 9, 9);
    EXPECT_FALSE(luaval_to_affinetransform(L, 1, &t));
    // The five fields read before the missing one stay written.
    EXPECT_EQ(t, AffineTransformMake(1, 2, 3, 4, 5, 9));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(RecordConversions, Mat4NeedsExactly16Entries) {
    struct Case {
        const char* table;
        bool accepted;
    };
    // The length decides, not the contents: 15 and 17 numbers are refused, while 16 entries pass
    // even though one of them is the text 'x'.
    const Case cases[] = {{"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15}", false},
                          {"{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17}", false},
                          {"{}", false},
                          {"7", false},
                          {"{1,2,3,4,'x',6,7,8,9,10,11,12,13,14,15,'16'}", true}};
    for (const Case& c : cases) {
        pushExpression(c.table);
        Mat4 m = Mat4::ZERO;
        // The lists that are refused for their length start with 1, so a 42 that is still there
        // shows that nothing was copied before the length was checked.
        m.m[0] = 42;
        EXPECT_EQ(luaval_to_mat4(L, 1, &m), c.accepted) << c.table;
        if (c.accepted) {
            // Lua index n lands in m.m[n - 1], so 'x' at index 5 is m.m[4] and '16' at index 16 is
            // m.m[15].
            EXPECT_EQ(m.m[0], 1);
            EXPECT_EQ(m.m[4], 0); // the string that does not convert reads 0
            EXPECT_EQ(m.m[15], 16);
        } else {
            EXPECT_EQ(m.m[0], 42) << c.table;
        }
        EXPECT_EQ(lua_gettop(L), 1);
        lua_pop(L, 1);
    }
}

TEST_F(RecordConversions, ArrayOfVec2) {
    Vec2* points = nullptr;
    int count = 0;

    pushExpression("{}");
    // An empty list is a success with a null pointer and a count of 0, so a null pointer alone
    // does not mean failure.
    EXPECT_TRUE(luaval_to_array_of_vec2(L, 1, &points, &count));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
    lua_pop(L, 1);

    // The second entry is not a table: nothing survives (ASan checks the free).
    pushExpression("{{x = 1}, 5}");
    EXPECT_FALSE(luaval_to_array_of_vec2(L, 1, &points, &count));
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
    lua_pop(L, 1);

    pushExpression("{{x = 1, y = 2}, {y = 4}, {x = '5', y = 6}}");
    ASSERT_TRUE(luaval_to_array_of_vec2(L, 1, &points, &count));
    // The reader hands over an array that the caller must free with delete[]. Ownership is taken
    // before the next ASSERT, which would leave the test at once and leak the array.
    std::unique_ptr<Vec2[]> owned(points);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[0], Vec2(1, 2));
    EXPECT_EQ(points[1], Vec2(0, 4));
    EXPECT_EQ(points[2], Vec2(5, 6));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);

    lua_pushnumber(L, 1);
    // owned has its own copy of the pointer, so the array is still released whatever this call
    // writes to points.
    EXPECT_FALSE(luaval_to_array_of_vec2(L, 1, &points, &count));
    lua_pop(L, 1);
}

TEST_F(RecordConversions, ContactDataPushesOnlyTheReportedPoints) {
    PhysicsContactData data;
    data.points[0] = Vec2(1, 2);
    data.points[1] = Vec2(3, 4);
    // The third point lies beyond count and must stay out of the script's list. The expected text
    // reads as 2 points, x of the second 3, no third point, normal y 1 and POINT_MAX 4.
    data.points[2] = Vec2(99, 99);
    data.count = 2;
    data.normal = Vec2(0, 1);
    physics_contactdata_to_luaval(L, &data);
    EXPECT_EQ(
        inspectTop("#v.points..':'..v.points[2].x..':'..tostring(v.points[3])..':'..v.normal.y..':'..v.POINT_MAX"),
        "2:3:nil:1:4");

    // A null record pushes nil, not nothing, so the stack still grows by one value.
    physics_contactdata_to_luaval(L, nullptr);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));
    lua_pop(L, 1);
}

namespace {
// A stand-in with the ray-cast record's shape; the shape is an engine object.
struct FakeRayCastInfo {
    // The null default serves the first push below, where the script must see nil for the shape.
    TestSprite* shape = nullptr;
    Vec2 start, end, contact, normal;
    float fraction = 0;
};
} // namespace

TEST_F(RecordConversions, RayCastResultPushesItsShapeUnderTheMostDerivedClass) {
    FakeRayCastInfo info;
    info.start = Vec2(1, 1);
    info.end = Vec2(2, 2);
    info.contact = Vec2(3, 3);
    info.normal = Vec2(0, -1);
    info.fraction = 0.5f;
    physics_raycastinfo_to_luaval(L, info);
    // The end point is stored as ended because end is a reserved word in Lua, and v.end would not
    // parse. The pieces are nil, 1, 2, 3, -1 and 0.5.
    EXPECT_EQ(inspectTop("tostring(v.shape)..v.start.x..v.ended.y..v.contact.x..v.normal.y..v.fraction"),
              "nil123-10.5");

    auto* shape = new TestSprite();
    info.shape = shape;
    physics_raycastinfo_to_luaval(L, info);
    EXPECT_EQ(inspectTop("tolua.type(v.shape)"), "cc.Sprite");
    EXPECT_NE(shape->_luaID, 0); // recorded in the reference maps
    // The reference from new is given up last, because the check above still reads _luaID through
    // the pointer.
    shape->release();
}

// Our JSON model format (docs/formats/model3d.md), read with RapidJSON. Every
// value's kind is checked before it is read; the first fault refuses the file.

#include <rapidjson/document.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/3d/ModelData.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

using rapidjson::Value;

// The one exception type that parseModelJsonIn catches, so a fault found deep inside a reader ends
// the whole load without each level passing back an error. Other exceptions go through to the
// caller.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, which lets callers use a value straight after checking it, with no else branch.
[[noreturn]] void fail(const std::string& where, const std::string& why) { throw ModelError(where + ": " + why); }

// Takes whole numbers as well as decimals. The kind is tested first because GetDouble may be
// called only on a number.
float number(const Value& v, const std::string& where) {
    if (!v.IsNumber() || !std::isfinite(v.GetDouble()))
        fail(where, "expected a finite number");
    return static_cast<float>(v.GetDouble());
}

// The reference points into the document, so it is good only while the document lives. The caller
// must have checked that object is a JSON object, which FindMember requires.
const Value& member(const Value& object, const char* key, const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        fail(where, std::string("missing \"") + key + "\"");
    return it->value;
}

// A count of 0 accepts an array of any length, including an empty one. Otherwise the length must
// match exactly, which lets callers index the result without testing its size.
std::vector<float> numbers(const Value& v, size_t count, const std::string& where) {
    if (!v.IsArray() || (count && v.Size() != count))
        fail(where, count ? "expected an array of " + std::to_string(count) + " numbers" : "expected an array");
    std::vector<float> out;
    out.reserve(v.Size());
    for (const auto& item : v.GetArray())
        out.push_back(number(item, where));
    return out;
}

// The fallback covers only a missing key; a key that is present with the wrong kind or length is
// still a fault. The fault names the full place, for example "bones[2].scale".
Vec3 vec3Or(const Value& object, const char* key, const Vec3& fallback, const std::string& where) {
    if (!object.HasMember(key))
        return fallback;
    const auto n = numbers(object[key], 3, where + "." + key);
    return Vec3(n[0], n[1], n[2]);
}

// Scales the four values to unit length, so a file may hold (0, 0, 0, 2) and get (0, 0, 0, 1). A
// length under 1e-6 is refused before the division. n must hold at least four values, which the
// callers ensure through numbers and its count.
Quaternion quaternion(const std::vector<float>& n, const std::string& where) {
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] + n[3] * n[3]);
    if (len < 1e-6f)
        fail(where, "a rotation must not be zero");
    return Quaternion(n[0] / len, n[1] / len, n[2] / len, n[3] / len);
}

// Reads the skeleton in file order and derives each inverse bind pose from the rest poses, so the
// file need not hold them. A model without a bone list is valid and simply has no bones.
void readBones(const Value& root, ModelData& model) {
    if (!root.HasMember("bones"))
        return;
    const Value& bones = root["bones"];
    if (!bones.IsArray())
        fail("bones", "expected an array");
    std::set<std::string> names;
    // Rest transform of each bone in model space, at the same index as the bone itself.
    std::vector<Mat4> world;
    for (rapidjson::SizeType i = 0; i < bones.Size(); ++i) {
        const std::string where = "bones[" + std::to_string(i) + "]";
        const Value& b = bones[i];
        if (!b.IsObject())
            fail(where, "expected an object");
        const Value& name = member(b, "name", where);
        // insert reports false for a name already taken. Names must differ because animations
        // refer to bones by name.
        if (!name.IsString() || !names.insert(name.GetString()).second)
            fail(where, "a bone needs a name of its own");
        BoneData bone;
        bone.name = name.GetString();
        if (b.HasMember("parent")) {
            if (!b["parent"].IsInt())
                fail(where + ".parent", "expected an integer");
            bone.parent = b["parent"].GetInt();
            // Bone 2 may name parent 0 or 1, or -1 for a root. Looking only backwards means the
            // parent's world matrix is already there and rules out cycles.
            if (bone.parent < -1 || bone.parent >= static_cast<int>(i))
                fail(where + ".parent", "a parent must come before its children");
        }
        bone.rest.translation = vec3Or(b, "translation", Vec3(), where);
        bone.rest.scale = vec3Or(b, "scale", Vec3(1, 1, 1), where);
        if (b.HasMember("rotation"))
            bone.rest.rotation = quaternion(numbers(b["rotation"], 4, where + ".rotation"), where + ".rotation");
        const Mat4 local = bone.rest.matrix();
        // Parent on the left, so the bone's own transform applies first. A root moved 1 along x
        // with a child moved 2 puts the child at 3.
        world.push_back(bone.parent < 0 ? local : world[bone.parent] * local);
        // Takes a point from model space into the bone's rest space; in the example above it moves
        // by -3 along x.
        bone.inverseBindPose = world.back().getInversed();
        model.bones.push_back(bone);
    }
}

// Number of floats the attribute takes in a vertex; 0 means the name is unknown, which readMeshes
// turns into a fault.
int attribSize(const std::string& name) {
    if (name == "position" || name == "normal")
        return 3;
    if (name == "texcoord")
        return 2;
    if (name == "color" || name == "blendweight" || name == "blendindex")
        return 4;
    return 0;
}

// Call only with a name attribSize has accepted: whatever matches none of the tests ends up in the
// blend index slot.
int attribSlot(const std::string& name) {
    if (name == "position")
        return kMeshPosition;
    if (name == "color")
        return kMeshColor;
    if (name == "texcoord")
        return kMeshTexCoord;
    if (name == "normal")
        return kMeshNormal;
    return name == "blendweight" ? kMeshBlendWeight : kMeshBlendIndex;
}

// Checks each mesh as it is read, so that later code can rely on whole vertices and on indices
// that stay inside the vertex data. folder is put before texture names as it stands, so it must
// end with a slash or be empty.
void readMeshes(const Value& root, const std::string& folder, ModelData& model) {
    const Value& meshes = member(root, "meshes", "model");
    if (!meshes.IsArray())
        fail("meshes", "expected an array");
    for (rapidjson::SizeType i = 0; i < meshes.Size(); ++i) {
        const std::string where = "meshes[" + std::to_string(i) + "]";
        const Value& m = meshes[i];
        if (!m.IsObject())
            fail(where, "expected an object");
        MeshData mesh;
        if (m.HasMember("name")) {
            if (!m["name"].IsString())
                fail(where + ".name", "expected a string");
            mesh.name = m["name"].GetString();
        }
        const Value& attribs = member(m, "attributes", where);
        if (!attribs.IsArray() || attribs.Empty())
            fail(where + ".attributes", "expected a list of attribute names");
        bool hasPosition = false;
        for (const auto& a : attribs.GetArray()) {
            const std::string name = a.IsString() ? a.GetString() : "";
            const int size = attribSize(name);
            if (!size)
                fail(where + ".attributes", "unknown attribute \"" + name + "\"");
            const int slot = attribSlot(name);
            hasPosition = hasPosition || name == "position";
            // Attributes are kept in file order, which is also their order inside a vertex; code
            // that works out offsets adds up the sizes in this order. A float takes 4 bytes, so a
            // position is 12.
            mesh.attribs.push_back(MeshVertexAttrib{size, 0x1406, slot, size * 4});
            // floatsPerVertex still holds the sum of the earlier attributes, so anything but 0
            // means the position is not first. This also refuses a second position. The bounds
            // loop below depends on it, as it reads the first three floats of a vertex.
            if (name == "position" && mesh.floatsPerVertex != 0)
                fail(where + ".attributes", "the position must come first");
            mesh.floatsPerVertex += size;
        }
        if (!hasPosition)
            fail(where + ".attributes", "a mesh needs positions");
        mesh.vertices = numbers(member(m, "vertices", where), 0, where + ".vertices");
        // Position, normal and texcoord make 3 + 3 + 2 = 8 floats, so 24 floats are three vertices
        // and 25 are refused. The divisor is at least 3 here, because a position has been
        // required.
        if (mesh.vertices.size() % static_cast<size_t>(mesh.floatsPerVertex) != 0)
            fail(where + ".vertices", "not a whole number of vertices");
        const size_t vertexCount = mesh.vertices.size() / static_cast<size_t>(mesh.floatsPerVertex);
        // Grows the box by one point at a time. With no vertices the loop does not run and the box
        // stays as constructed.
        for (size_t v = 0; v < vertexCount; ++v) {
            const float* p = &mesh.vertices[v * static_cast<size_t>(mesh.floatsPerVertex)];
            const Vec3 point(p[0], p[1], p[2]);
            mesh.aabb.updateMinMax(&point, 1);
        }
        const Value& indices = member(m, "indices", where);
        if (!indices.IsArray())
            fail(where + ".indices", "expected an array");
        for (const auto& index : indices.GetArray()) {
            // IsUint turns away negative numbers and fractions. The bound keeps drawing from
            // reading past the vertex buffer: with three vertices, 0 to 2 pass, and with none,
            // every index is refused.
            if (!index.IsUint() || index.GetUint() >= vertexCount)
                fail(where + ".indices", "an index is not a vertex of the mesh");
            mesh.indices.push_back(index.GetUint());
        }
        if (m.HasMember("texture")) {
            if (!m["texture"].IsString())
                fail(where + ".texture", "expected a string");
            mesh.texture = folder + m["texture"].GetString();
        }
        model.meshes.push_back(std::move(mesh));
    }
}

// Reads keys written as flat arrays of the time followed by width values, such as [0.5, 1, 2, 3]
// for a translation. read receives the whole array, time included, so its values start at n[1].
template <typename T, typename Read>
std::vector<std::pair<float, T>> readKeys(const Value& keys, size_t width, float duration, const std::string& where,
                                          Read read) {
    if (!keys.IsArray())
        fail(where, "expected a list of keys");
    std::vector<std::pair<float, T>> out;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
        const auto n = numbers(keys[i], width + 1, where + "[" + std::to_string(i) + "]");
        // Times may repeat but not go back. In an animation of length 2, the times 0, 1, 1, 2
        // pass, while 2 followed by 1, or a key at 2.5, is refused.
        if (n[0] < 0 || n[0] > duration || (!out.empty() && n[0] < out.back().first))
            fail(where, "key times must be sorted and inside the animation");
        out.emplace_back(n[0], read(n));
    }
    return out;
}

// Needs the bones in the model already, because each animated bone is looked up there by name.
// Animations are optional.
void readAnimations(const Value& root, ModelData& model) {
    if (!root.HasMember("animations"))
        return;
    const Value& animations = root["animations"];
    if (!animations.IsArray())
        fail("animations", "expected an array");
    for (rapidjson::SizeType i = 0; i < animations.Size(); ++i) {
        const std::string where = "animations[" + std::to_string(i) + "]";
        const Value& a = animations[i];
        if (!a.IsObject())
            fail(where, "expected an object");
        AnimationData anim;
        const Value& name = member(a, "name", where);
        if (!name.IsString())
            fail(where + ".name", "expected a string");
        anim.name = name.GetString();
        // Read before the curves, since key times are checked against it.
        anim.duration = number(member(a, "duration", where), where + ".duration");
        if (anim.duration < 0)
            fail(where + ".duration", "must not be negative");
        const Value& bones = member(a, "bones", where);
        if (!bones.IsObject())
            fail(where + ".bones", "expected an object keyed by bone name");
        for (const auto& entry : bones.GetObject()) {
            const std::string bone = entry.name.GetString();
            const std::string at = where + ".bones." + bone;
            bool known = false;
            for (const auto& b : model.bones)
                known = known || b.name == bone;
            // One message covers both an unknown bone name and an entry that is not an object.
            if (!known || !entry.value.IsObject())
                fail(at, "not a bone of the model");
            // A curve the file leaves out stays empty, so code that plays the animation has to
            // expect lists without keys.
            BoneCurves curves;
            const Value& c = entry.value;
            if (c.HasMember("translation"))
                curves.translation = readKeys<Vec3>(c["translation"], 3, anim.duration, at + ".translation",
                                                    [](const std::vector<float>& n) { return Vec3(n[1], n[2], n[3]); });
            if (c.HasMember("scale"))
                curves.scale = readKeys<Vec3>(c["scale"], 3, anim.duration, at + ".scale",
                                              [](const std::vector<float>& n) { return Vec3(n[1], n[2], n[3]); });
            if (c.HasMember("rotation"))
                curves.rotation = readKeys<Quaternion>(
                    c["rotation"], 4, anim.duration, at + ".rotation", [&](const std::vector<float>& n) {
                        // Drops the time and brings each key's rotation to unit length, as is done
                        // for rest rotations.
                        return quaternion({n[1], n[2], n[3], n[4]}, at + ".rotation");
                    });
            anim.bones[bone] = std::move(curves);
        }
        model.animations.push_back(std::move(anim));
    }
}

} // namespace

// Parses the text, then reads it into a model, and turns a fault at either stage into one log line
// and a null result. source serves only the log, while folder is where texture names are looked
// for.
std::shared_ptr<const ModelData> parseModelJsonIn(const std::string& text, const std::string& source,
                                                  const std::string& folder) {
    rapidjson::Document doc;
    JsonTextError jsonError;
    if (!parseJsonText(doc, text, jsonError, {kJsonMaxDepth, true})) {
        log("Sprite3D: cannot read model %s: offset %zu: %s", source.c_str(), jsonError.offset,
            jsonError.reason.c_str());
        return nullptr;
    }
    try {
        if (!doc.IsObject())
            fail("model", "expected an object");
        const Value& version = member(doc, "version", "model");
        if (!version.IsInt() || version.GetInt() != 1)
            fail("version", "only version 1 is known");
        // Filled in place and returned only when complete. On a fault the half-read model is freed
        // as the exception leaves the block, so callers get a whole model or null.
        auto model = std::make_shared<ModelData>();
        // Bones must be read before animations, which check their names against them.
        readBones(doc, *model);
        readMeshes(doc, folder, *model);
        readAnimations(doc, *model);
        return model;
    } catch (const ModelError& e) {
        log("Sprite3D: cannot read model %s: %s", source.c_str(), e.what());
        return nullptr;
    }
}

// With no folder given, texture names stay as written in the text.
std::shared_ptr<const ModelData> parseModelJson(const std::string& text, const std::string& source) {
    return parseModelJsonIn(text, source, "");
}

} // namespace engine

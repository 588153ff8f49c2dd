// Cost of drawing 3D sprites, whole frames on the offscreen context:
//   skinned: 100 models of 20 bones (a bending tube, each vertex on two
//            bones), each running its animation, stepped 1/60 s a frame;
//   static:  the same 100 models standing still (same meshes, same steps);
//   lit:     100 unskinned textured boxes with normals, lit by a
//            directional and an ambient light;
//   sprites: 100 sprites with the same texture.
// Prints skinned/static (goal <= 2) and lit/sprites (recorded).

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "offscreen_bench.h"

#include "engine/3d/Animate3D.h"
#include "engine/3d/Light.h"
#include "engine/3d/Sprite3D.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Scheduler.h"
#include "engine/sprites/Sprite.h"

namespace {

using namespace engine;

// Models are generated as JSON text, written once to temporary files and loaded back by path, so
// the sprites go through the engine's ordinary loader. Each benchmark builds a scene of kModels
// objects on the same grid and hands it to offscreen_bench::runFrames, with tick moving time on
// before each frame. Scene building stays outside the timed loop. The files outlive the individual
// benchmarks and are removed by main after the last one.
constexpr int kModels = 100;
constexpr int kBones = 20;
constexpr int kRingSides = 8;

// Joins the values with commas for a JSON array; an empty vector gives an empty string. %g keeps
// six significant digits, so indices passed as floats print as whole numbers up to 999999; the
// largest one here is 167.
std::string numberList(const std::vector<float>& values) {
    std::string out;
    char text[32];
    for (float v : values) {
        std::snprintf(text, sizeof(text), "%s%g", out.empty() ? "" : ",", static_cast<double>(v));
        out += text;
    }
    return out;
}

// A tube along y of kBones segments: ring r sits on bone r (and r - 1), the
// bones chained one unit apart; the animation bends every bone a little.
std::string tubeModel() {
    std::string bones;
    // Bone 0 is the root, with no parent or translation. Bone 3 becomes {"name": "b3", "parent":
    // 2, "translation": [0, 1, 0]}.
    for (int b = 0; b < kBones; ++b)
        bones += (b ? "," : "") + std::string(R"({"name": "b)") + std::to_string(b) + "\"" +
                 (b ? R"(, "parent": )" + std::to_string(b - 1) + R"(, "translation": [0, 1, 0])" : "") + "}";
    std::vector<float> vertices, indices;
    for (int r = 0; r <= kBones; ++r)
        for (int s = 0; s < kRingSides; ++s) {
            const float a = static_cast<float>(s * 2 * M_PI / kRingSides);
            const float x = std::cos(a) * 0.3f, z = std::sin(a) * 0.3f;
            // The clamps keep both ends on real bones: ring 0 gets bones 0 and 0, ring 5 gets 4
            // and 5, ring 20 gets 19 and 19. Where both are the same bone, the two half weights
            // still add up to 1.
            const int lower = std::max(0, std::min(kBones - 1, r - 1)), upper = std::min(kBones - 1, r);
            // Sixteen floats per vertex, in the order of the attributes list below: position 3,
            // normal 3, texcoord 2, weights 4, bone indices 4. The divisors 8 and 20 equal
            // kRingSides and kBones and must change with them.
            vertices.insert(vertices.end(),
                            {x, static_cast<float>(r), z, x / 0.3f, 0, z / 0.3f, s / 8.0f, r / 20.0f, 0.5f, 0.5f, 0, 0,
                             static_cast<float>(lower), static_cast<float>(upper), 0, 0});
        }
    for (int r = 0; r < kBones; ++r)
        for (int s = 0; s < kRingSides; ++s) {
            // The remainder closes the ring: for r = 0, s = 7, a is 7 and b is 0, giving triangles
            // 7, 0, 8 and 7, 8, 15.
            const float a = static_cast<float>(r * kRingSides + s),
                        b = static_cast<float>(r * kRingSides + (s + 1) % kRingSides);
            indices.insert(indices.end(), {a, b, b + kRingSides, a, b + kRingSides, a + kRingSides});
        }
    std::string keys;
    for (int b = 0; b < kBones; ++b) {
        // Keys hold a time and then a quaternion with w last. Sine and cosine of 0.05 make a turn
        // of 0.1 radian about z; as the bones are chained, 20 of them add up to 2 radians at the
        // tip. The first and last keys are both the identity, so the repeated animation has no
        // jump.
        const float h = std::sin(0.05f);
        keys += (b ? "," : "") + std::string("\"b") + std::to_string(b) +
                R"(": {"rotation": [[0, 0,0,0,1], [0.5, 0,0,)" + std::to_string(h) + "," +
                std::to_string(std::cos(0.05f)) + R"(], [1, 0,0,0,1]]})";
    }
    return R"({"version": 1, "bones": [)" + bones +
           R"(], "meshes": [{"attributes": ["position", "normal", "texcoord", "blendweight", "blendindex"],
             "vertices": [)" +
           numberList(vertices) + R"(], "indices": [)" + numberList(indices) +
           R"(]}], "animations": [{"name": "bend", "duration": 1, "bones": {)" + keys + "}}]}";
}

// A unit box: 24 corners with normals and texture coordinates.
std::string boxModel() {
    const float faces[6][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, -1}};
    std::vector<float> vertices, indices;
    for (int f = 0; f < 6; ++f) {
        const Vec3 n(faces[f][0], faces[f][1], faces[f][2]);
        // The helper axis must not be parallel to the normal, or the cross product would be zero;
        // faces pointing along y therefore use x.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v;
        Vec3::cross(n, u, &v);
        // In this order the corners run counter-clockwise seen from outside, since u cross v
        // equals n. For the +z face the first corner is (0.5, -0.5, 0.5).
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const Vec3 p = n * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]);
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, (c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        // Corners are not shared between faces because each face needs its own normal; face f owns
        // vertices 4f to 4f + 3.
        const float b = static_cast<float>(f * 4);
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return R"({"version": 1, "meshes": [{"attributes": ["position", "normal", "texcoord"], "vertices": [)" +
           numberList(vertices) + R"(], "indices": [)" + numberList(indices) + "]}]}";
}

// The process id keeps simultaneous runs from overwriting each other's files. The path is returned
// even if the file can't be opened, so a failure only shows up when a sprite is created from it.
std::string writeModel(const char* name, const std::string& text) {
    const std::string path = "/tmp/varnokt_bench_" + std::to_string(getpid()) + "_" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return path;
}

// The static makes the first call write the file and later calls reuse its path.
const std::string& tubePath() {
    static const std::string path = writeModel("tube.json", tubeModel());
    return path;
}

const std::string& boxPath() {
    static const std::string path = writeModel("box.json", boxModel());
    return path;
}

// Ten columns of ten: model 37 stands at (360, 106), and the last one, 99, at (456, 286), inside
// the 480 x 320 view.
Vec3 gridPlace(int i) { return Vec3(24.0f + (i % 10) * 48.0f, 16.0f + (i / 10) * 30.0f, 0.0f); }

// runFrames passes a delta of 0 to mainLoop, so this scheduler update is what moves the animations
// on. The static scenes use it too, which keeps its overhead on both sides of a ratio.
void tick(int) { Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }

engine::Scene* tubeScene(bool animate) {
    // Set for every scene, because the director that held the projection is destroyed after each
    // benchmark.
    offscreen_bench::director()->setProjection(Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    Texture2D* texture = offscreen_bench::greyTexture(8, 8, 200);
    for (int i = 0; i < kModels; ++i) {
        Sprite3D* tube = Sprite3D::create(tubePath());
        // A model that fails to load ends the filling early; the partly filled scene is still
        // returned and timed.
        if (!tube)
            return scene;
        tube->setTexture(texture);
        tube->setPosition3D(gridPlace(i));
        // The tube is 20 units long, so it becomes 24 and fits the grid's row spacing of 30.
        tube->setScale(1.2f);
        // One pass lasts 1 s, or 60 ticks, and the number of timed frames isn't fixed, so the
        // action must repeat to keep every frame skinned.
        if (animate)
            tube->runAction(RepeatForever::create(Animate3D::create(Animation3D::create(tubePath(), "bend"))));
        scene->addChild(tube);
    }
    return scene;
}

void BM_SkinnedModels(benchmark::State& state) { offscreen_bench::runFrames(state, tubeScene(true), tick); }

void BM_StaticModels(benchmark::State& state) { offscreen_bench::runFrames(state, tubeScene(false), tick); }

void BM_LitModels(benchmark::State& state) {
    offscreen_bench::director()->setProjection(Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    Texture2D* texture = offscreen_bench::greyTexture(16, 16, 200);
    for (int i = 0; i < kModels; ++i) {
        Sprite3D* box = Sprite3D::create(boxPath());
        if (!box)
            break;
        box->setTexture(texture);
        box->setPosition3D(gridPlace(i));
        // The unit box gets a side of 20, the same as the 16-pixel sprites scaled by 1.25 in
        // BM_Sprites.
        box->setScale(20);
        box->setRotation3D(Vec3(20, 30, 0));
        scene->addChild(box);
    }
    scene->addChild(DirectionLight::create(Vec3(-1, -1, -1), Color3B(255, 255, 255)));
    scene->addChild(AmbientLight::create(Color3B(60, 60, 60)));
    offscreen_bench::runFrames(state, scene, tick);
}

void BM_Sprites(benchmark::State& state) {
    offscreen_bench::director()->setProjection(Director::Projection::_3D);
    engine::Scene* scene = engine::Scene::create();
    Texture2D* texture = offscreen_bench::greyTexture(16, 16, 200);
    for (int i = 0; i < kModels; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(gridPlace(i).x, gridPlace(i).y);
        sprite->setScale(1.25f);
        scene->addChild(sprite);
    }
    offscreen_bench::runFrames(state, scene, tick);
}

BENCHMARK(BM_SkinnedModels)->Repetitions(3)->MinTime(0.2)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticModels)->Repetitions(3)->MinTime(0.2)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LitModels)->Repetitions(3)->MinTime(0.2)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprites)->Repetitions(3)->MinTime(0.2)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    const int status =
        offscreen_bench::runWithRatios(argc, argv,
                                       {{"skinned/static models (goal <= 2)", "BM_SkinnedModels", "BM_StaticModels"},
                                        {"lit models/sprites", "BM_LitModels", "BM_Sprites"}});
    // Removal waits until all benchmarks have run, since they share the files. If a filter skipped
    // the models, these calls first write the file and then delete it.
    std::remove(tubePath().c_str());
    std::remove(boxPath().c_str());
    return status;
}

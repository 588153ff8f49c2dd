// Cost of stepping armatures. One scheduler tick (1/60 s) of
//   armatures: 100 armatures of 20 bones, each bone tweening between key
//              frames of a looping movement and showing a skin,
//   nodes:     2,000 nodes each running a move-and-rotate Spawn (repeated),
// both made in the engine and stepped by the director's scheduler.
// Prints armatures/nodes (goal <= 2).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_times.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/ArmatureDataManager.h"

namespace {

using namespace engine;
using namespace engine::studio;

constexpr int kArmatures = 100;
constexpr int kBones = 20;
constexpr int kNodes = 2000;

// Four limbs of five bones under one another; every bone turns and moves
// over a 30-frame loop.
void addBenchArmatureData() {
    auto* armature = ArmatureData::create();
    armature->name = "bench";
    auto* animation = AnimationData::create();
    animation->name = "bench";
    auto* movement = MovementData::create();
    movement->name = "swing";
    movement->duration = 30;
    movement->loop = true;
    for (int i = 0; i < kBones; ++i) {
        auto* bone = BoneData::create();
        bone->name = "bone" + std::to_string(i);
        if (i % 5 != 0)
            bone->parentName = "bone" + std::to_string(i - 1);
        bone->x = 10.0f;
        bone->addDisplayData(SpriteDisplayData::create());
        armature->addBoneData(bone);
        auto* frames = MovementBoneData::create();
        frames->name = bone->name;
        for (int k = 0; k < 3; ++k) {
            auto* frame = FrameData::create();
            frame->frameID = k * 15;
            frame->skewX = frame->skewY = k == 1 ? 0.5f : 0.0f;
            frame->x = k == 1 ? 4.0f : 0.0f;
            frames->addFrameData(frame);
        }
        movement->addMovementBoneData(frames);
    }
    animation->addMovement(movement);
    ArmatureDataManager::getInstance()->addArmatureData("bench", armature);
    ArmatureDataManager::getInstance()->addAnimationData("bench", animation);
}

void tick() { Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }

void BM_Armatures(benchmark::State& st) {
    addBenchArmatureData();
    Node* root = Node::create();
    root->retain();
    for (int i = 0; i < kArmatures; ++i) {
        Armature* armature = Armature::create("bench");
        armature->getAnimation()->play("swing");
        root->addChild(armature);
    }
    root->onEnter();
    for (auto _ : st)
        tick();
    root->onExit();
    root->cleanup();
    root->release();
    ArmatureDataManager::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_SpawnNodes(benchmark::State& st) {
    Node* root = Node::create();
    root->retain();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        auto* spawn = Spawn::createWithTwoActions(MoveBy::create(1.0f, Vec2(10, 5)), RotateBy::create(1.0f, 90));
        node->runAction(RepeatForever::create(spawn));
        root->addChild(node);
    }
    root->onEnter();
    for (auto _ : st)
        tick();
    root->onExit();
    root->cleanup();
    root->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The fastest of several short runs: the machine is shared, and load only adds time.
BENCHMARK(BM_Armatures)
    ->Repetitions(10)
    ->MinTime(0.05)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SpawnNodes)
    ->Repetitions(10)
    ->MinTime(0.05)
    ->ComputeStatistics("min", bench_times::fastest)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    bench_times::TimesReporter reporter("min");
    bench_times::runBenchmarks(argc, argv, reporter);
    const double armatures = reporter.of("BM_Armatures").cpu;
    const double nodes = reporter.of("BM_SpawnNodes").cpu;
    if (nodes > 0)
        std::printf("armatures/nodes = %.2f (goal <= 2)\n", armatures / nodes);
    return 0;
}

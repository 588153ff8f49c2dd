#pragma once

// The plain data of one builder node-graph file (docs/formats/builder.md),
// read and checked before any node is made. Nothing here touches the node
// family, so the reader can be fuzzed on its own.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
namespace builder {

// Where a node's outlet or callback is filed: the reader's owner lists or the
// animation manager's document lists.
enum class BuilderTarget { Root, Owner };

struct BuilderLink {
    std::string name;
    BuilderTarget target = BuilderTarget::Root;
    int events = 0; // control-event mask (callbacks of controls only)
};

struct BuilderKeyframe {
    float time = 0.0f;
    Value value;
};

// The keyframes of one animated property of a node in one sequence.
struct BuilderAnimation {
    std::string sequence; // sequence name
    std::string property;
    std::vector<BuilderKeyframe> keyframes;
};

struct BuilderNodeSpec {
    std::string className;
    std::string place; // where the entry sits in the file, for log lines
    std::optional<std::string> name;
    std::optional<int> tag;
    std::optional<std::array<float, 2>> position, size, anchor, scale;
    std::optional<float> rotation;
    std::optional<bool> visible;
    std::optional<int> opacity;
    std::optional<std::array<int, 3>> color;
    ValueMap props;   // class properties, kinds already checked
    std::string file; // class "File": the sub-file it reads
    std::optional<BuilderLink> outlet, callback;
    std::vector<BuilderAnimation> animations;
    std::vector<BuilderNodeSpec> children;
};

struct BuilderCallbackKeyframe {
    float time = 0.0f;
    std::string name;
};

struct BuilderSoundKeyframe {
    float time = 0.0f;
    std::string file;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
};

struct BuilderSequenceSpec {
    int id = 0;
    std::string name;
    float duration = 0.0f;
    int next = -1;
    bool autoPlay = false;
    std::vector<BuilderCallbackKeyframe> callbacks;
    std::vector<BuilderSoundKeyframe> sounds;
};

struct BuilderDocument {
    std::string controller;
    std::vector<BuilderSequenceSpec> sequences;
    BuilderNodeSpec root;
};

constexpr int kBuilderMaxNodeDepth = 32;  // node entries inside node entries
constexpr int kBuilderMaxJsonDepth = 128; // any JSON nesting
constexpr std::size_t kBuilderMaxFileSize = 16u << 20;

// Parses and checks a file's bytes. On failure logs one line
// ("builder file "<label>": <place>: <reason>") and gives false.
bool readBuilderDocument(const std::string& bytes, const std::string& label, BuilderDocument& out);

// The log line of a refused file, shared by the reader's later checks.
void logBuilderRefusal(const std::string& label, const std::string& place, const std::string& reason);

} // namespace builder
} // namespace engine

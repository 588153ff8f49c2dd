// Reads our builder format (docs/formats/builder.md) into plain data. The
// JSON is parsed iteratively and its nesting capped before anything walks
// it; every member's kind is checked, and the first fault refuses the file.

#include "engine/builder/BuilderDocument.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

namespace engine {
namespace builder {

namespace {

using BuilderJson = rapidjson::Value;

// Thrown at the first fault and caught in readBuilderDocument, which turns it into one log line.
// The place is a path into the file, such as "root.children[2].position".
struct BuilderRefusal {
    std::string place;
    std::string reason;
};

// Since this never returns, the readers can use a value right after its check, and functions that
// end in a refusal need no final return.
[[noreturn]] void refuseBuilder(const std::string& place, const std::string& reason) {
    throw BuilderRefusal{place, reason};
}

// Gives nullptr for an absent member only. A member set to JSON null is returned and then fails
// its kind check. The caller must already know that the value is an object, as RapidJSON requires
// for FindMember.
const BuilderJson* builderMember(const BuilderJson& o, const char* key) {
    auto it = o.FindMember(key);
    return it == o.MemberEnd() ? nullptr : &it->value;
}

// The limit of 1.0e9, itself allowed, lies far inside the range of float, so the later narrowing
// cannot overflow to infinity.
bool builderFinite(const BuilderJson& v) {
    return v.IsNumber() && std::isfinite(v.GetDouble()) && std::fabs(v.GetDouble()) <= 1.0e9;
}

// Passing the length keeps text after an embedded zero character, which a plain C string would cut
// off.
std::string builderText(const BuilderJson& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Typed readers of one member; each refuses the file naming the member.
std::string builderNeedString(const BuilderJson& v, const std::string& place) {
    if (!v.IsString())
        refuseBuilder(place, "not a string");
    return builderText(v);
}

float builderNeedNumber(const BuilderJson& v, const std::string& place) {
    if (!builderFinite(v))
        refuseBuilder(place, "not a finite number");
    // Narrowing may round: 16777217 becomes 16777216. Range checks made on the result see the
    // rounded number.
    return static_cast<float>(v.GetDouble());
}

int builderNeedInt(const BuilderJson& v, const std::string& place, int lo, int hi) {
    // IsInt goes by how the number was written: 3 passes, while 3.0 is held as a double and is
    // refused. Both bounds are inclusive.
    if (!v.IsInt() || v.GetInt() < lo || v.GetInt() > hi)
        refuseBuilder(place, "not an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v.GetInt();
}

bool builderNeedBool(const BuilderJson& v, const std::string& place) {
    if (!v.IsBool())
        refuseBuilder(place, "not a boolean");
    return v.GetBool();
}

std::array<float, 2> builderNeedPair(const BuilderJson& v, const std::string& place) {
    // The kind and size tests must come first, since indexing is valid only on an array that has
    // those elements.
    if (!v.IsArray() || v.Size() != 2 || !builderFinite(v[0]) || !builderFinite(v[1]))
        refuseBuilder(place, "not an array of two finite numbers");
    return {static_cast<float>(v[0].GetDouble()), static_cast<float>(v[1].GetDouble())};
}

std::array<int, 3> builderNeedRgb(const BuilderJson& v, const std::string& place) {
    bool ok = v.IsArray() && v.Size() == 3;
    // Having ok in the loop condition stops at the first bad element and also keeps a non-array or
    // a wrong length from being indexed at all.
    for (rapidjson::SizeType i = 0; ok && i < 3; ++i)
        ok = v[i].IsInt() && v[i].GetInt() >= 0 && v[i].GetInt() <= 255;
    if (!ok)
        refuseBuilder(place, "not an array of three integers from 0 to 255");
    return {v[0].GetInt(), v[1].GetInt(), v[2].GetInt()};
}

// Hands back the same value, so that a check can sit inside the expression that uses it; nothing
// is copied.
const BuilderJson& builderNeedArray(const BuilderJson& v, const std::string& place) {
    if (!v.IsArray())
        refuseBuilder(place, "not an array");
    return v;
}

const BuilderJson& builderNeedObject(const BuilderJson& v, const std::string& place) {
    if (!v.IsObject())
        refuseBuilder(place, "not an object");
    return v;
}

// Value has no pair or colour kind, so both travel as lists: a position of [10, 20] becomes a list
// of two float values, and a colour a list of three integers.
Value builderPairValue(const std::array<float, 2>& p) { return Value(ValueVector{Value(p[0]), Value(p[1])}); }
Value builderRgbValue(const std::array<int, 3>& c) { return Value(ValueVector{Value(c[0]), Value(c[1]), Value(c[2])}); }

// Class properties by name and kind; other names are left for later versions.
enum class BuilderPropKind { Text, Number, Flag, Rgb };
// readProps walks this table, so a new row is enough to have a property read and checked. A new
// kind also needs a case in readBuilderProp.
const std::pair<const char*, BuilderPropKind> kBuilderProps[] = {
    {"texture", BuilderPropKind::Text},   {"normal", BuilderPropKind::Text},     {"selected", BuilderPropKind::Text},
    {"disabled", BuilderPropKind::Text},  {"text", BuilderPropKind::Text},       {"title", BuilderPropKind::Text},
    {"fontName", BuilderPropKind::Text},  {"fontSize", BuilderPropKind::Number}, {"enabled", BuilderPropKind::Flag},
    {"startColor", BuilderPropKind::Rgb}, {"endColor", BuilderPropKind::Rgb},
};

Value readBuilderProp(BuilderPropKind kind, const BuilderJson& v, const std::string& place) {
    switch (kind) {
        case BuilderPropKind::Text:
            return Value(builderNeedString(v, place));
        case BuilderPropKind::Number:
            return Value(builderNeedNumber(v, place));
        case BuilderPropKind::Flag:
            return Value(builderNeedBool(v, place));
        case BuilderPropKind::Rgb:
            return builderRgbValue(builderNeedRgb(v, place));
    }
    // Each enumerator returns above; this covers a kind outside the enum and gives a null value.
    return Value();
}

// The value of an animated property, by the property's kind.
Value readBuilderAnimatedValue(const std::string& property, const BuilderJson& v, const std::string& place) {
    if (property == "position" || property == "scale")
        return builderPairValue(builderNeedPair(v, place));
    if (property == "rotation")
        return Value(builderNeedNumber(v, place));
    // Opacity must be a whole number in keyframes too, so 127.5 is refused.
    if (property == "opacity")
        return Value(builderNeedInt(v, place, 0, 255));
    if (property == "color")
        return builderRgbValue(builderNeedRgb(v, place));
    if (property == "visible")
        return Value(builderNeedBool(v, place));
    // An unknown animated property refuses the whole file, whereas an unknown name under "props"
    // is passed over.
    refuseBuilder(place, "no such animated property");
}

// An absent target means Root, but one that is present must be exactly "root" or "owner".
BuilderTarget readBuilderTarget(const BuilderJson& link, const std::string& place) {
    const BuilderJson* t = builderMember(link, "target");
    if (!t)
        return BuilderTarget::Root;
    const std::string target = builderNeedString(*t, place + ".target");
    if (target == "root")
        return BuilderTarget::Root;
    if (target == "owner")
        return BuilderTarget::Owner;
    refuseBuilder(place + ".target", "neither \"root\" nor \"owner\"");
}

// The callback flag decides whether "events" is read. For an outlet the mask stays 0 and an
// "events" member is not looked at.
BuilderLink readBuilderLink(const BuilderJson& v, const std::string& place, bool callback) {
    builderNeedObject(v, place);
    BuilderLink link;
    const BuilderJson* name = builderMember(v, "name");
    if (!name)
        refuseBuilder(place, "no name");
    link.name = builderNeedString(*name, place + ".name");
    if (link.name.empty())
        refuseBuilder(place + ".name", "empty");
    link.target = readBuilderTarget(v, place);
    if (callback) {
        const BuilderJson* events = builderMember(v, "events");
        // The mask may use the nine low bits, 511 being all of them: 48 selects the events of bits
        // 16 and 32. Zero is refused because such a callback would answer to no event.
        link.events = events ? builderNeedInt(*events, place + ".events", 1, 511) : 32; // touch up inside
    }
    return link;
}

// Serves one document per object: the sequence names gathered and the pointer to the sequence list
// belong to the file being read. Sequences are read first, because the node pass looks up their
// names and durations.
class BuilderDocumentReader {
public:
    void read(const BuilderJson& json, BuilderDocument& out) {
        builderNeedObject(json, "(document)");
        const BuilderJson* format = builderMember(json, "format");
        // Format and version are settled before the rest, so a foreign file is refused for what it
        // is rather than for some odd member further in.
        if (!format || !format->IsString() || builderText(*format) != "varnokt-builder")
            refuseBuilder("format", "not \"varnokt-builder\"");
        const BuilderJson* version = builderMember(json, "version");
        if (!version || !version->IsInt() || version->GetInt() != 1)
            refuseBuilder("version", "not 1");
        if (const BuilderJson* c = builderMember(json, "controller"))
            out.controller = builderNeedString(*c, "controller");
        if (const BuilderJson* s = builderMember(json, "sequences"))
            readSequences(*s, out.sequences);
        // Set even when the file has no sequences: the list is then empty, and an animation is
        // refused for naming an unknown sequence instead of following a null pointer. The list
        // must not grow from here on, since readAnimations keeps pointers to its elements.
        _sequenceList = &out.sequences;
        const BuilderJson* root = builderMember(json, "root");
        if (!root)
            refuseBuilder("root", "missing");
        readNode(*root, "root", 1, out.root);
    }

private:
    // Works in two passes. The first reads each sequence and collects the ids; the second checks
    // the "next" links, which may point to a sequence further down the list.
    void readSequences(const BuilderJson& list, std::vector<BuilderSequenceSpec>& out) {
        builderNeedArray(list, "sequences");
        std::set<int> ids;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string place = "sequences[" + std::to_string(i) + "]";
            const BuilderJson& s = builderNeedObject(list[i], place);
            BuilderSequenceSpec seq;
            const BuilderJson* id = builderMember(s, "id");
            const BuilderJson* name = builderMember(s, "name");
            if (!id || !name)
                refuseBuilder(place, "no id or no name");
            // Ids start at 0, which leaves -1 free to mean "no sequence" in "next".
            seq.id = builderNeedInt(*id, place + ".id", 0, 1 << 30);
            seq.name = builderNeedString(*name, place + ".name");
            // insert reports false in second when the id was already there. Names must be unique
            // as well, because nodes refer to sequences by name.
            if (!ids.insert(seq.id).second || _sequenceNames.count(seq.name))
                refuseBuilder(place, "id or name given twice");
            _sequenceNames.insert(seq.name);
            // The duration has to be known before the callback and sound keys are read, since
            // keyTime measures them against it. Without one it stays 0, and only keys at time 0
            // are accepted.
            if (const BuilderJson* d = builderMember(s, "duration"))
                seq.duration = builderNeedNumber(*d, place + ".duration");
            if (seq.duration < 0)
                refuseBuilder(place + ".duration", "negative");
            if (const BuilderJson* n = builderMember(s, "next"))
                seq.next = builderNeedInt(*n, place + ".next", -1, 1 << 30);
            if (const BuilderJson* a = builderMember(s, "autoPlay"))
                seq.autoPlay = builderNeedBool(*a, place + ".autoPlay");
            if (const BuilderJson* c = builderMember(s, "callbacks"))
                readCallbackKeys(*c, place + ".callbacks", seq);
            if (const BuilderJson* c = builderMember(s, "sounds"))
                readSoundKeys(*c, place + ".sounds", seq);
            out.push_back(std::move(seq));
        }
        // With all ids known, each link must be -1 or an existing id. A sequence may name itself,
        // which makes it repeat.
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i].next != -1 && !ids.count(out[i].next))
                refuseBuilder("sequences[" + std::to_string(i) + "].next", "no sequence has that id");
    }

    // A keyframe's time: finite, within the sequence, not before the previous one.
    float keyTime(const BuilderJson& key, const std::string& place, const BuilderSequenceSpec& seq, float previous) {
        const BuilderJson* t = builderMember(key, "time");
        if (!t)
            refuseBuilder(place, "no time");
        const float time = builderNeedNumber(*t, place + ".time");
        // Equal times are allowed. In a sequence of 2 seconds, keys at 0.5, 0.5 and 2 pass, while
        // 1 after 1.5 is refused. Callers start with previous at 0, which also rules out negative
        // times. Time and duration were both narrowed to float, so a key written at exactly the
        // duration is not lost to rounding.
        if (time < previous || time > seq.duration)
            refuseBuilder(place + ".time", "outside the sequence or before the previous keyframe");
        return time;
    }

    void readCallbackKeys(const BuilderJson& list, const std::string& where, BuilderSequenceSpec& seq) {
        builderNeedArray(list, where);
        float previous = 0.0f;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string place = where + "[" + std::to_string(i) + "]";
            const BuilderJson& k = builderNeedObject(list[i], place);
            BuilderCallbackKeyframe key;
            // Also moves previous forward, so the next key is checked against this one.
            key.time = previous = keyTime(k, place, seq, previous);
            const BuilderJson* name = builderMember(k, "name");
            if (!name)
                refuseBuilder(place, "no name");
            // An empty name is accepted here, unlike in an outlet or callback link.
            key.name = builderNeedString(*name, place + ".name");
            seq.callbacks.push_back(std::move(key));
        }
    }

    // Follows the same pattern as readCallbackKeys, with its own previous time, so the two
    // channels are ordered independently.
    void readSoundKeys(const BuilderJson& list, const std::string& where, BuilderSequenceSpec& seq) {
        builderNeedArray(list, where);
        float previous = 0.0f;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string place = where + "[" + std::to_string(i) + "]";
            const BuilderJson& k = builderNeedObject(list[i], place);
            BuilderSoundKeyframe key;
            key.time = previous = keyTime(k, place, seq, previous);
            const BuilderJson* file = builderMember(k, "file");
            if (!file)
                refuseBuilder(place, "no file");
            key.file = builderNeedString(*file, place + ".file");
            // Pitch, pan and gain keep their defaults of 1, 0 and 1 when absent. They are checked
            // for being finite, not for a playable range.
            if (const BuilderJson* v = builderMember(k, "pitch"))
                key.pitch = builderNeedNumber(*v, place + ".pitch");
            if (const BuilderJson* v = builderMember(k, "pan"))
                key.pan = builderNeedNumber(*v, place + ".pan");
            if (const BuilderJson* v = builderMember(k, "gain"))
                key.gain = builderNeedNumber(*v, place + ".gain");
            seq.sounds.push_back(std::move(key));
        }
    }

    // Reads one entry and then its children by recursion. Members that are absent leave their
    // optional fields empty, so later code can tell "not given" from a given zero or false.
    void readNode(const BuilderJson& v, const std::string& place, int depth, BuilderNodeSpec& out) {
        // The root counts as depth 1, so entries at depth 32 are read and one at 33 is refused.
        // This bounds the recursion, and it is tested before any other work on the entry.
        if (depth > kBuilderMaxNodeDepth)
            refuseBuilder(place, "nodes nested deeper than " + std::to_string(kBuilderMaxNodeDepth));
        builderNeedObject(v, place);
        // Stored so that checks made after reading can still name the entry in a log line.
        out.place = place;
        const BuilderJson* cls = builderMember(v, "class");
        if (!cls)
            refuseBuilder(place, "no class");
        out.className = builderNeedString(*cls, place + ".class");
        if (const BuilderJson* m = builderMember(v, "name"))
            out.name = builderNeedString(*m, place + ".name");
        if (const BuilderJson* m = builderMember(v, "tag"))
            out.tag = builderNeedInt(*m, place + ".tag", -(1 << 30), 1 << 30);
        if (const BuilderJson* m = builderMember(v, "position"))
            out.position = builderNeedPair(*m, place + ".position");
        if (const BuilderJson* m = builderMember(v, "size"))
            out.size = builderNeedPair(*m, place + ".size");
        if (const BuilderJson* m = builderMember(v, "anchor"))
            out.anchor = builderNeedPair(*m, place + ".anchor");
        if (const BuilderJson* m = builderMember(v, "scale"))
            out.scale = builderNeedPair(*m, place + ".scale");
        if (const BuilderJson* m = builderMember(v, "rotation"))
            out.rotation = builderNeedNumber(*m, place + ".rotation");
        if (const BuilderJson* m = builderMember(v, "visible"))
            out.visible = builderNeedBool(*m, place + ".visible");
        if (const BuilderJson* m = builderMember(v, "opacity"))
            out.opacity = builderNeedInt(*m, place + ".opacity", 0, 255);
        if (const BuilderJson* m = builderMember(v, "color"))
            out.color = builderNeedRgb(*m, place + ".color");
        if (const BuilderJson* m = builderMember(v, "file"))
            out.file = builderNeedString(*m, place + ".file");
        // A missing file name and an empty one both arrive here as an empty string and are refused
        // alike. Other classes may leave it out.
        if (out.className == "File" && out.file.empty())
            refuseBuilder(place + ".file", "a File entry names no file");
        if (const BuilderJson* m = builderMember(v, "props"))
            readProps(builderNeedObject(*m, place + ".props"), place + ".props", out.props);
        if (const BuilderJson* m = builderMember(v, "outlet"))
            out.outlet = readBuilderLink(*m, place + ".outlet", false);
        if (const BuilderJson* m = builderMember(v, "callback"))
            out.callback = readBuilderLink(*m, place + ".callback", true);
        if (const BuilderJson* m = builderMember(v, "animations"))
            readAnimations(builderNeedObject(*m, place + ".animations"), place + ".animations", out.animations);
        if (const BuilderJson* m = builderMember(v, "children")) {
            builderNeedArray(*m, place + ".children");
            // Sized once before the loop, so the children stay put while each recursive call fills
            // its own slot directly, without copying subtrees.
            out.children.resize(m->Size());
            for (rapidjson::SizeType i = 0; i < m->Size(); ++i)
                readNode((*m)[i], place + ".children[" + std::to_string(i) + "]", depth + 1, out.children[i]);
        }
    }

    void readProps(const BuilderJson& props, const std::string& place, ValueMap& out) {
        // Goes by the table and not by the members present, so unknown names never reach the
        // output and absent ones get no entry.
        for (const auto& [key, kind] : kBuilderProps)
            if (const BuilderJson* m = builderMember(props, key))
                out[key] = readBuilderProp(kind, *m, place + "." + key);
    }

    // The input is an object of sequence names, each holding an object of property names with
    // keyframe arrays. The output is flat, with one entry for each sequence and property: position
    // and opacity in one sequence plus position in another give three entries.
    void readAnimations(const BuilderJson& bySequence, const std::string& where, std::vector<BuilderAnimation>& out) {
        for (auto s = bySequence.MemberBegin(); s != bySequence.MemberEnd(); ++s) {
            const std::string sequence = builderText(s->name);
            const std::string place = where + "." + sequence;
            const BuilderSequenceSpec* seq = nullptr;
            // Names were proved unique by readSequences, so at most one candidate matches.
            for (const auto& candidate : *_sequenceList)
                if (candidate.name == sequence)
                    seq = &candidate;
            if (!seq)
                refuseBuilder(place, "no sequence has that name");
            const BuilderJson& properties = builderNeedObject(s->value, place);
            for (auto p = properties.MemberBegin(); p != properties.MemberEnd(); ++p) {
                BuilderAnimation animation{sequence, builderText(p->name), {}};
                const std::string keysPlace = place + "." + animation.property;
                const BuilderJson& keys = builderNeedArray(p->value, keysPlace);
                // Property names are checked only while a keyframe's value is read, so an empty
                // list would let an unknown name through. Callback and sound lists, in contrast,
                // may be empty.
                if (keys.Empty())
                    refuseBuilder(keysPlace, "no keyframes");
                // Restarts for each property: keys are ordered within one property, not across
                // properties.
                float previous = 0.0f;
                for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
                    const std::string keyPlace = keysPlace + "[" + std::to_string(i) + "]";
                    const BuilderJson& k = builderNeedObject(keys[i], keyPlace);
                    BuilderKeyframe key;
                    key.time = previous = keyTime(k, keyPlace, *seq, previous);
                    const BuilderJson* value = builderMember(k, "value");
                    if (!value)
                        refuseBuilder(keyPlace, "no value");
                    key.value = readBuilderAnimatedValue(animation.property, *value, keyPlace + ".value");
                    animation.keyframes.push_back(std::move(key));
                }
                out.push_back(std::move(animation));
            }
        }
    }

    // Filled by readSequences to catch a name given twice.
    std::set<std::string> _sequenceNames;
    // The document's sequences, read before the nodes that animate in them.
    const std::vector<BuilderSequenceSpec>* _sequenceList = nullptr;
};

} // namespace

// The texts are passed as arguments and never as the format, so a percent sign in a file's own
// text is printed as it stands.
void logBuilderRefusal(const std::string& label, const std::string& place, const std::string& reason) {
    log("builder file \"%s\": %s: %s", label.c_str(), place.c_str(), reason.c_str());
}

// Parses the bytes, then checks the tree with a reader made for this call. On failure out keeps
// what it held before, because the result is built aside and moved over at the end.
bool readBuilderDocument(const std::string& bytes, const std::string& label, BuilderDocument& out) {
    rapidjson::Document json;
    JsonTextError jsonError;
    if (!parseJsonText(json, bytes, jsonError, {kBuilderMaxJsonDepth, true})) {
        // An offset is given only when the JSON parser itself failed; for other refusals by
        // parseJsonText the place is the document as a whole.
        logBuilderRefusal(label, json.HasParseError() ? "offset " + std::to_string(jsonError.offset) : "(document)",
                          jsonError.reason);
        return false;
    }
    BuilderDocument document;
    try {
        BuilderDocumentReader().read(json, document);
    } catch (const BuilderRefusal& refusal) {
        logBuilderRefusal(label, refusal.place, refusal.reason);
        return false;
    }
    out = std::move(document);
    return true;
}

} // namespace builder
} // namespace engine

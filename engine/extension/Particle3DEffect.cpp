// Our 3D particle effect files (docs/formats/particle3d.md): JSON read
// through the shared parser (iterative, depth capped); every value's kind
// and range is checked, and the first fault refuses the file.

#include "engine/extension/Particle3DEffect.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/base/JsonText.h"

namespace engine {

namespace {

using Particle3DJson = rapidjson::Value;

// readParticle3DEffect catches this type alone, so any other exception passes on to its caller.
struct Particle3DFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the whole read from however deep the helpers are. They rely on it never returning:
// readParticle3DAffector uses its pointers right after the null checks that lead here.
[[noreturn]] void particleFault(const std::string& where, const std::string& why) {
    throw Particle3DFault(where + ": " + why);
}

// Gives at most six significant digits, so a limit reads as 180 or 10000, and a million as 1e+06.
std::string particleText(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The range is tested on the double, before the cast, so a number too large for a float is refused
// rather than converted. Both ends are allowed: a spread of 180 passes, while 181 gives
// "emitter.spread: out of range 0 to 180".
float particleNumber(const Particle3DJson& v, const std::string& where, float low, float high) {
    if (!v.IsNumber() || !std::isfinite(v.GetDouble()))
        particleFault(where, "expected a finite number");
    const double d = v.GetDouble();
    if (d < low || d > high)
        particleFault(where, "out of range " + particleText(low) + " to " + particleText(high));
    return static_cast<float>(d);
}

// A number, or [min, max] with min <= max.
Particle3DRange particleRange(const Particle3DJson& v, const std::string& where, float low, float high) {
    if (v.IsArray()) {
        if (v.Size() != 2)
            particleFault(where, "expected a number or [min, max]");
        // Braces evaluate left to right, so a fault in the first number is reported before one in
        // the second.
        Particle3DRange r{particleNumber(v[0], where, low, high), particleNumber(v[1], where, low, high)};
        if (r.min > r.max)
            particleFault(where, "min above max");
        return r;
    }
    // A lone number becomes a range with equal ends, which emitOne takes as a fixed value.
    const float n = particleNumber(v, where, low, high);
    return Particle3DRange{n, n};
}

// The length must match exactly, and out needs room for count floats. A fault midway leaves out
// partly written; the callers pass local arrays, which are dropped when it throws.
void particleFloats(const Particle3DJson& v, const std::string& where, float* out, unsigned count, float low,
                    float high) {
    if (!v.IsArray() || v.Size() != count)
        particleFault(where, "expected an array of " + std::to_string(count) + " numbers");
    for (unsigned i = 0; i < count; ++i)
        out[i] = particleNumber(v[i], where, low, high);
}

Vec3 particleVec3(const Particle3DJson& v, const std::string& where) {
    float n[3];
    particleFloats(v, where, n, 3, -1e6f, 1e6f);
    return Vec3(n[0], n[1], n[2]);
}

// All four channels are required, as fractions of one rather than bytes: 255 is refused.
Color4F particleColor(const Particle3DJson& v, const std::string& where) {
    float n[4];
    particleFloats(v, where, n, 4, 0.0f, 1.0f);
    return Color4F(n[0], n[1], n[2], n[3]);
}

// RapidJSON's FindMember needs an object, so callers test IsObject first. The pointer leads into
// the document and is valid only while that lives; null means the key is absent.
const Particle3DJson* particleMember(const Particle3DJson& object, const char* key) {
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing key leaves its field as it was, while a key with a bad value is a fault and never
// falls back to the default.
void readParticle3DEmitter(const Particle3DJson& e, Particle3DEffect& effect) {
    if (!e.IsObject())
        particleFault("emitter", "expected an object");
    if (const Particle3DJson* v = particleMember(e, "rate"))
        effect.rate = particleNumber(*v, "emitter.rate", 0, kParticle3DMaxRate);
    if (const Particle3DJson* v = particleMember(e, "life"))
        effect.life = particleRange(*v, "emitter.life", 0, kParticle3DMaxLife);
    if (const Particle3DJson* v = particleMember(e, "direction")) {
        effect.direction = particleVec3(*v, "emitter.direction");
        // emitOne normalizes this vector, and a zero one would give it no direction.
        if (effect.direction.isZero())
            particleFault("emitter.direction", "must not be zero");
    }
    if (const Particle3DJson* v = particleMember(e, "spread"))
        effect.spread = particleNumber(*v, "emitter.spread", 0, 180);
    if (const Particle3DJson* v = particleMember(e, "speed"))
        effect.speed = particleRange(*v, "emitter.speed", 0, 1e6f);
    if (const Particle3DJson* v = particleMember(e, "box"))
        effect.box = particleVec3(*v, "emitter.box");
}

// Each kind writes its own fields, so different kinds combine in any order, but a second affector
// of one kind replaces the first: two forces do not add up.
void readParticle3DAffector(const Particle3DJson& a, const std::string& where, Particle3DEffect& effect) {
    if (!a.IsObject())
        particleFault(where, "expected an object");
    const Particle3DJson* type = particleMember(a, "type");
    if (!type || !type->IsString())
        particleFault(where + ".type", "expected a string");
    const std::string kind = type->GetString();
    if (kind == "force") {
        const Particle3DJson* v = particleMember(a, "acceleration");
        if (!v)
            particleFault(where, "missing \"acceleration\"");
        effect.force = particleVec3(*v, where + ".acceleration");
    } else if (kind == "scale" || kind == "color") {
        const Particle3DJson* from = particleMember(a, "from");
        const Particle3DJson* to = particleMember(a, "to");
        if (!from || !to)
            particleFault(where, "needs \"from\" and \"to\"");
        if (kind == "scale") {
            // These are the sizes at birth and death, so particleRange's order check is left out
            // and a particle may shrink: from 8 to 2 is stored as min 8, max 2.
            effect.size.min = particleNumber(*from, where + ".from", 0, 1e5f);
            effect.size.max = particleNumber(*to, where + ".to", 0, 1e5f);
        } else {
            effect.colorFrom = particleColor(*from, where + ".from");
            effect.colorTo = particleColor(*to, where + ".to");
        }
    } else {
        particleFault(where + ".type", "unknown affector \"" + kind + "\"");
    }
}

void readParticle3DRenderer(const Particle3DJson& r, Particle3DEffect& effect) {
    if (!r.IsObject())
        particleFault("renderer", "expected an object");
    if (const Particle3DJson* v = particleMember(r, "texture")) {
        if (!v->IsString() || v->GetStringLength() > 4096)
            particleFault("renderer.texture", "expected a path");
        effect.texture = v->GetString();
    }
    if (const Particle3DJson* v = particleMember(r, "blend")) {
        const std::string blend = v->IsString() ? v->GetString() : "";
        if (blend == "alpha")
            effect.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        else if (blend == "premultiplied")
            effect.blend = BlendFunc::ALPHA_PREMULTIPLIED;
        else if (blend == "additive")
            effect.blend = BlendFunc::ADDITIVE;
        else
            particleFault("renderer.blend", "expected \"alpha\", \"premultiplied\" or \"additive\"");
    }
}

} // namespace

// Everything is read into a local effect that is copied out at the end, so a refused file leaves
// the caller's effect untouched and only error is set.
bool readParticle3DEffect(const char* text, std::size_t size, Particle3DEffect& effect, std::string& error) {
    if (size > kParticle3DFileMaxBytes) {
        error = "larger than 1 MiB";
        return false;
    }
    rapidjson::Document doc;
    JsonTextError jsonError;
    JsonTextOptions options;
    // The format itself nests four deep: the root, the affectors array, one affector, and its from
    // or to array.
    options.maxDepth = 8;
    if (!parseJsonText(doc, text, size, jsonError, options)) {
        error = "offset " + std::to_string(jsonError.offset) + ": " + jsonError.reason;
        return false;
    }
    Particle3DEffect read;
    try {
        if (!doc.IsObject())
            particleFault("effect", "expected an object");
        const Particle3DJson* version = particleMember(doc, "version");
        // The number must be written as an integer; RapidJSON holds 1.0 as a double, and IsInt
        // then says no.
        if (!version || !version->IsInt() || version->GetInt() != 1)
            particleFault("version", "only version 1 is known");
        // The range check keeps negative numbers away from the unsigned cast, which drops a
        // fraction: 12.7 becomes 12.
        if (const Particle3DJson* v = particleMember(doc, "quota"))
            read.quota = static_cast<unsigned>(particleNumber(*v, "quota", 0, kParticle3DMaxQuota));
        if (const Particle3DJson* v = particleMember(doc, "emitter"))
            readParticle3DEmitter(*v, read);
        if (const Particle3DJson* v = particleMember(doc, "affectors")) {
            // The message spells out the cap, so it has to change together with
            // kParticle3DMaxAffectors.
            if (!v->IsArray() || v->Size() > static_cast<unsigned>(kParticle3DMaxAffectors))
                particleFault("affectors", "expected an array of at most 16 affectors");
            for (rapidjson::SizeType i = 0; i < v->Size(); ++i)
                readParticle3DAffector((*v)[i], "affectors[" + std::to_string(i) + "]", read);
        }
        if (const Particle3DJson* v = particleMember(doc, "renderer"))
            readParticle3DRenderer(*v, read);
    } catch (const Particle3DFault& fault) {
        error = fault.what();
        return false;
    }
    effect = read;
    return true;
}

} // namespace engine

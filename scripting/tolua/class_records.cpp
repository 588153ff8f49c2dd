// Class name numbers, class records and the box seal (see class_records.h).
#include "scripting/tolua/class_records.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scripting/tolua/tolua_internal.h"

namespace {

// Light-userdata keys of a class metatable: its record and the record's bits
// (a userdata of its own, replaced when the set grows; the record stays).
char kClassRecordKey;
char kClassBitsKey;

std::uintptr_t makeBoxSecret() {
    std::random_device device;
    std::uintptr_t secret = 0;
    for (unsigned i = 0; i < sizeof secret / sizeof(unsigned); ++i)
        secret = (secret << 8 * sizeof(unsigned)) ^ device();
    return secret | 1u; // never 0: a box without record must not pass
}

void growRecord(lua_State* L, int mt, tolua_ClassRecord* record, std::uint32_t words) {
    if (record->words >= words)
        return;
    auto* bits = static_cast<std::uint64_t*>(lua_newuserdata(L, words * sizeof(std::uint64_t)));
    std::memset(bits, 0, words * sizeof(std::uint64_t));
    if (record->words)
        std::memcpy(bits, record->bits, record->words * sizeof(std::uint64_t));
    lua_pushlightuserdata(L, &kClassBitsKey);
    lua_insert(L, -2);
    lua_rawset(L, mt);
    record->bits = bits;
    record->words = words;
}

void addClassId(lua_State* L, int mt, tolua_ClassRecord* record, std::uint32_t classId) {
    growRecord(L, mt, record, classId / 64 + 1);
    record->bits[classId >> 6] |= std::uint64_t{1} << (classId & 63u);
}

} // namespace

const std::uintptr_t tolua_detail::kBoxSecret = makeBoxSecret();

namespace {

struct ClassIds {
    std::mutex guard;
    std::deque<std::string> names; // the keys below point into these
    std::unordered_map<std::string_view, std::uint32_t> ids;
};

ClassIds& classIds() {
    static ClassIds instance;
    return instance;
}

std::uint32_t classIdsGiven() {
    ClassIds& all = classIds();
    std::lock_guard<std::mutex> lock(all.guard);
    return static_cast<std::uint32_t>(all.names.size());
}

} // namespace

std::uint32_t tolua_class_id(const char* scriptClass) {
    ClassIds& all = classIds();
    std::lock_guard<std::mutex> lock(all.guard);
    auto found = all.ids.find(std::string_view(scriptClass));
    if (found != all.ids.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(all.names.size());
    all.names.emplace_back(scriptClass);
    all.ids.emplace(std::string_view(all.names.back()), id);
    return id;
}

namespace tolua_detail {

tolua_ClassRecord* createClassRecord(lua_State* L, int mt, const char* name) {
    mt = absIndex(L, mt);
    const std::uint32_t classId = tolua_class_id(name);
    // The bits live right after the record, room for every name known so
    // far: a base is made before its derived classes, so merging a base
    // rarely needs more.
    const std::uint32_t words = std::max(classId, classIdsGiven()) / 64 + 1;
    void* block = lua_newuserdata(L, sizeof(tolua_ClassRecord) + words * sizeof(std::uint64_t));
    auto* record = new (block) tolua_ClassRecord();
    record->bits = reinterpret_cast<std::uint64_t*>(static_cast<char*>(block) + sizeof(tolua_ClassRecord));
    record->words = words;
    std::memset(record->bits, 0, words * sizeof(std::uint64_t));
    lua_pushlightuserdata(L, &kClassRecordKey);
    lua_insert(L, -2);
    lua_rawset(L, mt);
    addClassId(L, mt, record, classId);
    return record;
}

void pushClassRecordKey(lua_State* L) { lua_pushlightuserdata(L, &kClassRecordKey); }

tolua_ClassRecord* classRecordOf(lua_State* L, int mt) {
    mt = absIndex(L, mt);
    if (!lua_istable(L, mt))
        return nullptr;
    lua_pushlightuserdata(L, &kClassRecordKey);
    lua_rawget(L, mt);
    auto* record = static_cast<tolua_ClassRecord*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return record;
}

void addToClassRecord(lua_State* L, int mt, const char* name, int baseMt) {
    mt = absIndex(L, mt);
    baseMt = baseMt ? absIndex(L, baseMt) : 0;
    addToClassRecord(L, mt, classRecordOf(L, mt), name, baseMt ? classRecordOf(L, baseMt) : nullptr);
}

void addToClassRecord(lua_State* L, int mt, tolua_ClassRecord* record, const char* name,
                      const tolua_ClassRecord* base) {
    if (!record)
        return;
    mt = absIndex(L, mt);
    if (!base || base == record) {
        addClassId(L, mt, record, tolua_class_id(name));
        return;
    }
    // The base's record holds the base's own name.
    growRecord(L, mt, record, base->words);
    for (std::uint32_t i = 0; i < base->words; ++i)
        record->bits[i] |= base->bits[i];
}

void setBoxClass(lua_State* L, int mt) {
    const tolua_ClassRecord* record = classRecordOf(L, mt);
    auto* box = static_cast<tolua_Box*>(lua_touserdata(L, -1));
    box->record = record;
    box->seal = record ? boxSeal(record) : 0;
}

} // namespace tolua_detail

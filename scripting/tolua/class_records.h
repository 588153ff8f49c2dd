#pragma once
// What the self check of a bound call reads instead of the class structure:
// every class name has a process-wide number, every class metatable a record
// with the bit set of the names its objects count as (its own and its super
// set), and every box a pointer to the record of its metatable, sealed so
// that no other userdata passes for a box.

#include <cstdint>

#include <lua.hpp>

#include "scripting/tolua/direct_slots.h"

// Bit set of class name numbers; lives as long as the state of its class.
struct tolua_ClassRecord {
    std::uint32_t words = 0;
    std::uint64_t* bits = nullptr;

    bool countsAs(std::uint32_t classId) const {
        const std::uint32_t word = classId >> 6;
        return word < words && ((bits[word] >> (classId & 63u)) & 1u) != 0;
    }
};

// What a script holds for a native object. The pointer comes first: code
// that needs only the object reads the first word.
struct tolua_Box {
    void* pointer;
    const tolua_ClassRecord* record;
    std::uintptr_t seal; // record ^ a secret of the process: only our boxes carry it
};

// The number of a class name, the same for the life of the process.
std::uint32_t tolua_class_id(const char* scriptClass);

namespace tolua_detail {

extern const std::uintptr_t kBoxSecret;

inline std::uintptr_t boxSeal(const tolua_ClassRecord* record) {
    return reinterpret_cast<std::uintptr_t>(record) ^ kBoxSecret;
}

// The object of the box in slot 1 when it is one of ours and counts as the
// class; null otherwise (tables, foreign userdata, other classes, emptied boxes).
[[gnu::always_inline]] inline void* boxOfClass(lua_State* L, std::uint32_t classId) {
    const auto* box = static_cast<const tolua_Box*>(userdataAt1(L, sizeof(tolua_Box)));
    if (!box)
        return nullptr;
    if (box->seal != boxSeal(box->record) || !box->record->countsAs(classId))
        return nullptr;
    return box->pointer;
}

// Creates the record of the class metatable at mt, named name; returns it.
tolua_ClassRecord* createClassRecord(lua_State* L, int mt, const char* name);
// Pushes the records for new metatables of "const " + type and of type, the
// second counting as both names, for the caller to store in them: the
// twin's is a userdata that holds both, the type's a light userdata.
void pushTypeRecords(lua_State* L, const char* type);
// Pushes the key under which a class metatable holds its record.
void pushClassRecordKey(lua_State* L);
// The record of the class metatable at mt; null for a table without one.
tolua_ClassRecord* classRecordOf(lua_State* L, int mt);
// The class of mt now also counts as name and as everything the metatable
// at baseMt (0: none) counts as.
void addToClassRecord(lua_State* L, int mt, const char* name, int baseMt);
// addToClassRecord with the records at hand: record is mt's (null: none),
// base the base metatable's (null: none).
void addToClassRecord(lua_State* L, int mt, tolua_ClassRecord* record, const char* name, const tolua_ClassRecord* base);

} // namespace tolua_detail

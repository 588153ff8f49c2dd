// Class name numbers, class records and the box seal (see class_records.h).
#include "scripting/tolua/class_records.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// Names by number, and an open-addressing index over them: start-up looks
// up every class name once or twice, and the index and the names are each
// one block instead of a node per name.
class ClassIds {
public:
    static constexpr std::uint32_t kUnknown = ~std::uint32_t{0};

    std::uint32_t idOf(const char* name) {
        std::lock_guard<std::mutex> lock(_guard);
        return idLocked(name, std::strlen(name));
    }

    // The numbers of type and of its "const " twin, the twin's given first
    // when both are new (as declaring a type makes the twin first).
    void idsOfType(const char* type, std::uint32_t& typeId, std::uint32_t& twinId) {
        std::lock_guard<std::mutex> lock(_guard);
        const std::size_t length = std::strlen(type);
        const std::uint32_t known = findLocked(type, length, hashOf(type, length));
        if (known != kUnknown && _twins[known] != kUnknown) {
            typeId = known;
            twinId = _twins[known];
            return;
        }
        std::string twin = "const ";
        twin.append(type, length);
        twinId = idLocked(twin.c_str(), twin.size());
        typeId = idLocked(type, length);
        _twins[typeId] = twinId;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t idPlusOne = 0; // 0: empty
    };

    static std::uint32_t hashOf(const char* name, std::size_t length) {
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
        return hash;
    }

    bool nameIs(std::uint32_t id, const char* name, std::size_t length) const {
        const auto [offset, size] = _names[id];
        return size == length && std::memcmp(_text.data() + offset, name, length) == 0;
    }

    std::uint32_t findLocked(const char* name, std::size_t length, std::uint32_t hash) const {
        if (_slots.empty())
            return kUnknown;
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (slot.idPlusOne == 0)
                return kUnknown;
            if (slot.hash == hash && nameIs(slot.idPlusOne - 1, name, length))
                return slot.idPlusOne - 1;
        }
    }

    void placeLocked(std::uint32_t hash, std::uint32_t id) {
        const std::size_t mask = _slots.size() - 1;
        std::size_t i = hash & mask;
        while (_slots[i].idPlusOne != 0)
            i = (i + 1) & mask;
        _slots[i] = {hash, id + 1};
    }

    std::uint32_t idLocked(const char* name, std::size_t length) {
        const std::uint32_t hash = hashOf(name, length);
        const std::uint32_t known = findLocked(name, length, hash);
        if (known != kUnknown)
            return known;
        const auto id = static_cast<std::uint32_t>(_names.size());
        _names.emplace_back(_text.size(), length);
        _text.append(name, length);
        _twins.push_back(kUnknown);
        if ((_names.size() + 1) * 2 > _slots.size()) { // at most half full
            std::vector<Slot> old = std::move(_slots);
            _slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
            for (const Slot& slot : old)
                if (slot.idPlusOne != 0)
                    placeLocked(slot.hash, slot.idPlusOne - 1);
        }
        placeLocked(hash, id);
        return id;
    }

    std::mutex _guard;
    std::string _text;                                       // every name, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> _names; // by number: offset and length in _text
    std::vector<std::uint32_t> _twins;                       // by number: the twin's, kUnknown until asked
    std::vector<Slot> _slots;
};

ClassIds& classIds() {
    static ClassIds instance;
    return instance;
}

} // namespace

std::uint32_t tolua_class_id(const char* scriptClass) { return classIds().idOf(scriptClass); }

namespace tolua_detail {

namespace {

// Pushes a new record with room for words words of bits, all clear.
tolua_ClassRecord* pushNewRecord(lua_State* L, std::uint32_t words) {
    // The bits live right after the record.
    void* block = lua_newuserdata(L, sizeof(tolua_ClassRecord) + words * sizeof(std::uint64_t));
    auto* record = new (block) tolua_ClassRecord();
    record->bits = reinterpret_cast<std::uint64_t*>(static_cast<char*>(block) + sizeof(tolua_ClassRecord));
    record->words = words;
    std::memset(record->bits, 0, words * sizeof(std::uint64_t));
    return record;
}

} // namespace

tolua_ClassRecord* createClassRecord(lua_State* L, int mt, const char* name) {
    mt = absIndex(L, mt);
    const std::uint32_t classId = tolua_class_id(name);
    // Room for the names numbered up to the class's own: a base is mostly
    // numbered before its derived classes, so merging a base rarely needs more.
    tolua_ClassRecord* record = pushNewRecord(L, classId / 64 + 1);
    lua_pushlightuserdata(L, &kClassRecordKey);
    lua_insert(L, -2);
    lua_rawset(L, mt);
    addClassId(L, mt, record, classId);
    return record;
}

void pushTypeRecords(lua_State* L, const char* type) {
    std::uint32_t typeId = 0;
    std::uint32_t twinId = 0;
    classIds().idsOfType(type, typeId, twinId);
    const std::uint32_t words = std::max(typeId, twinId) / 64 + 1;
    // Both in one block, the twin's first: the twin's metatable holds the
    // block (it is made whenever the type's is), the type's a pointer into it.
    const std::size_t recordBytes = sizeof(tolua_ClassRecord) + words * sizeof(std::uint64_t);
    auto* block = static_cast<char*>(lua_newuserdata(L, 2 * recordBytes));
    for (int i = 0; i < 2; ++i) {
        auto* record = new (block + i * recordBytes) tolua_ClassRecord();
        record->bits = reinterpret_cast<std::uint64_t*>(block + i * recordBytes + sizeof(tolua_ClassRecord));
        record->words = words;
        std::memset(record->bits, 0, words * sizeof(std::uint64_t));
        const std::uint32_t id = i == 0 ? twinId : typeId;
        record->bits[twinId >> 6] |= std::uint64_t{1} << (twinId & 63u);
        record->bits[id >> 6] |= std::uint64_t{1} << (id & 63u);
    }
    lua_pushlightuserdata(L, block + recordBytes);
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

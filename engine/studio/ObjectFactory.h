#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

// Makes engine objects by class name for the editor file readers. The
// engine's own node, widget and component classes are there from the start;
// custom widget readers add theirs.
class ObjectFactory {
public:
    using Instance = std::function<Ref*()>;
    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance fun, const void* owner = nullptr)
            : _class(type), _fun(std::move(fun)), _owner(owner) {}
        std::string _class;
        Instance _fun;
        // Who registered it (a custom reader), so that only it removes it.
        const void* _owner = nullptr;
    };

    static ObjectFactory* getInstance();
    static void destroyInstance();

    // A later registration of a class name replaces the earlier one.
    void registerType(const TInfo& info);
    // Removes the class only when owner registered it.
    void removeType(const std::string& type, const void* owner);
    bool hasType(const std::string& type) const { return _types.count(type) > 0; }
    // A new (autoreleased) object of the class; null for an unknown name or
    // when the creation function makes nothing.
    Ref* createObject(const std::string& type) const;

private:
    ObjectFactory();
    std::unordered_map<std::string, TInfo> _types;
};

} // namespace engine

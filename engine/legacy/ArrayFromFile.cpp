// A property-list array read into the old containers.

#include "engine/legacy/Array.h"
#include "engine/legacy/Dictionary.h"
#include "engine/legacy/String.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Declared ahead because this function and legacyArrayFromValues call each other to follow nesting
// of any depth.
Ref* legacyObjectFromValue(const Value& value);

// Positions can shift against the file, since null entries take no slot: 1, null, 2 gives two
// elements, with the 2 at index 1.
__Array* legacyArrayFromValues(const ValueVector& values) {
    __Array* array = __Array::createWithCapacity(values.size());
    for (const Value& value : values)
        array->addObject(legacyObjectFromValue(value));
    return array;
}

// Null for a null value, which the array then leaves out.
Ref* legacyObjectFromValue(const Value& value) {
    switch (value.getType()) {
        case Value::Type::NONE:
            return nullptr;
        case Value::Type::VECTOR:
            return legacyArrayFromValues(value.asValueVector());
        case Value::Type::MAP: {
            __Dictionary* dictionary = __Dictionary::create();
            // A null item is ignored by setObject, so its key is missing from the dictionary and
            // from allKeys.
            for (const auto& [key, item] : value.asValueMap())
                dictionary->setObject(legacyObjectFromValue(item), key);
            return dictionary;
        }
        case Value::Type::INT_KEY_MAP: {
            __Dictionary* dictionary = __Dictionary::create();
            // Integer keys go to the dictionary's integer map, so key 5 and key "5" stay different
            // entries.
            for (const auto& [key, item] : value.asIntKeyMap())
                dictionary->setObject(legacyObjectFromValue(item), static_cast<long>(key));
            return dictionary;
        }
        // Plain values all end up as text; a reader gets a number back through calls such as
        // intValue.
        default:
            return __String::create(value.asString());
    }
}

} // namespace

__Array* __Array::createWithContentsOfFile(const std::string& fileName) {
    return legacyArrayFromValues(FileUtils::getInstance()->getValueVectorFromFile(fileName));
}

} // namespace engine

/*
 * Converts between XML property lists and the engine's values by walking a tinyxml2 tree in both
 * directions. Reading parses the text, checks that the root is of the wanted kind, and then builds
 * dictionaries, arrays and plain values by recursion. Writing mirrors this: a shared frame makes
 * the document and its plist element, and a callback fills in the root value. Elements belong to
 * their XMLDocument, so the document must outlive each element pointer taken from it.
 */
#include "engine/platform/Plist.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <tinyxml2.h>

namespace engine {

namespace {
using tinyxml2::XMLElement;

Value valueFromElement(const XMLElement* element);

ValueMap dictFromElement(const XMLElement* dict) {
    ValueMap result;
    // Keys and values are siblings, so each value is the element right after its key, and the step
    // to the next key passes over it. A repeated key keeps its last value.
    for (const XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const XMLElement* value = key->NextSiblingElement();
        // A last key with nothing after it is dropped; the pairs before it are kept.
        if (!value)
            break;
        // GetText gives null for an empty element, which must not reach a std::string; such a key
        // becomes "".
        result[key->GetText() ? key->GetText() : ""] = valueFromElement(value);
    }
    return result;
}

ValueVector arrayFromElement(const XMLElement* array) {
    ValueVector result;
    for (const XMLElement* item = array->FirstChildElement(); item; item = item->NextSiblingElement())
        result.push_back(valueFromElement(item));
    return result;
}

// Chooses the type by tag name, and recurses for dict and array. Tags not tested here, such as
// string, date and data, keep their text as a string. Number text without leading digits gives 0.
Value valueFromElement(const XMLElement* element) {
    const std::string name = element->Name();
    const char* text = element->GetText() ? element->GetText() : "";
    if (name == "dict")
        return Value(dictFromElement(element));
    if (name == "array")
        return Value(arrayFromElement(element));
    if (name == "integer")
        return Value(static_cast<int>(std::strtol(text, nullptr, 10)));
    if (name == "real")
        return Value(std::strtod(text, nullptr));
    if (name == "true")
        return Value(true);
    if (name == "false")
        return Value(false);
    return Value(std::string(text));
}

// Returns the root value inside doc, or null when the text is null, does not parse, or has a root
// of another kind. The caller owns doc and must keep it while using the result.
const XMLElement* rootValue(tinyxml2::XMLDocument& doc, const char* text, std::size_t size, const char* kind) {
    if (!text || doc.Parse(text, size) != tinyxml2::XML_SUCCESS)
        return nullptr;
    const XMLElement* root = doc.RootElement();
    // The plist wrapper is optional: a bare dict or array at the root is accepted too.
    if (root && std::string(root->Name()) == "plist")
        root = root->FirstChildElement();
    return root && std::string(root->Name()) == kind ? root : nullptr;
}

void writeValue(tinyxml2::XMLDocument& doc, XMLElement* parent, const Value& value);

void writeDict(tinyxml2::XMLDocument& doc, XMLElement* parent, const ValueMap& dict) {
    XMLElement* element = doc.NewElement("dict");
    parent->InsertEndChild(element);
    // Sorting pointers avoids copying the keys; they stay valid because the dictionary is not
    // changed here.
    std::vector<const std::string*> keys;
    for (const auto& entry : dict)
        keys.push_back(&entry.first);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* key : keys) {
        const Value& value = dict.at(*key);
        // The key must be skipped along with its value. A key written alone before the pair "b", 1
        // would be read back with the "b" key element as its value.
        if (value.isNull() || value.getType() == Value::Type::INT_KEY_MAP)
            continue;
        XMLElement* keyElement = doc.NewElement("key");
        keyElement->SetText(key->c_str());
        element->InsertEndChild(keyElement);
        writeValue(doc, element, value);
    }
}

void writeArray(tinyxml2::XMLDocument& doc, XMLElement* parent, const ValueVector& array) {
    XMLElement* element = doc.NewElement("array");
    parent->InsertEndChild(element);
    for (const Value& value : array)
        writeValue(doc, element, value);
}

// The text goes in unescaped: tinyxml2 escapes it on printing, so "a<b" comes out as "a&lt;b".
void writeText(tinyxml2::XMLDocument& doc, XMLElement* parent, const char* tag, const std::string& text) {
    XMLElement* element = doc.NewElement(tag);
    element->SetText(text.c_str());
    parent->InsertEndChild(element);
}

void writeValue(tinyxml2::XMLDocument& doc, XMLElement* parent, const Value& value) {
    switch (value.getType()) {
        case Value::Type::MAP:
            writeDict(doc, parent, value.asValueMap());
            break;
        case Value::Type::VECTOR:
            writeArray(doc, parent, value.asValueVector());
            break;
        // Bytes share the integer tag, so they are read back as int.
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
            writeText(doc, parent, "integer", std::to_string(value.asInt()));
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            char text[40];
            // 17 significant digits bring a double back exactly: 0.1 is written as
            // 0.10000000000000001 and reads as the same value. The longest result, with sign,
            // point and exponent, fits well within 40 characters.
            std::snprintf(text, sizeof text, "%.17g", value.asDouble());
            writeText(doc, parent, "real", text);
            break;
        }
        case Value::Type::BOOLEAN:
            parent->InsertEndChild(doc.NewElement(value.asBool() ? "true" : "false"));
            break;
        case Value::Type::STRING:
            writeText(doc, parent, "string", value.asString());
            break;
        // Null and integer-keyed maps have no plist form, so nothing is written; inside an array
        // the item is left out.
        default:
            break;
    }
}

// Builds the header and the plist element, then calls fill to add the root value under it before
// printing.
template <class Fill>
std::string document(Fill fill) {
    tinyxml2::XMLDocument doc;
    // tinyxml2 adds the surrounding <? ?> here and <! > for the unknown node below, so the strings
    // carry no brackets.
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    doc.InsertEndChild(doc.NewUnknown(
        "DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\""));
    XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    fill(doc, plist);
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null, so one is taken off: for "<a/>" it is 5 and the string
    // gets 4 characters.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}
} // namespace

ValueMap plistDictionaryFromText(const char* text, std::size_t size) {
    tinyxml2::XMLDocument doc;
    const XMLElement* root = rootValue(doc, text, size, "dict");
    return root ? dictFromElement(root) : ValueMap();
}

ValueVector plistArrayFromText(const char* text, std::size_t size) {
    tinyxml2::XMLDocument doc;
    const XMLElement* root = rootValue(doc, text, size, "array");
    return root ? arrayFromElement(root) : ValueVector();
}

// The tests run from the most basic cause up, so the first reason that applies is the one
// returned. The results are string literals and need no freeing.
const char* plistProblem(const char* text, std::size_t size, const char* kind, bool exists) {
    if (!exists)
        return "no such file";
    if (!text || size == 0)
        return "empty or unreadable";
    tinyxml2::XMLDocument doc;
    if (rootValue(doc, text, size, kind))
        return nullptr;
    // rootValue returns null for both bad XML and a wrong root; the error state it left in doc
    // tells which.
    if (doc.Error())
        return "not well-formed XML";
    return std::string(kind) == "dict" ? "not a property list with a dictionary at its root"
                                       : "not a property list with an array at its root";
}

std::string plistTextFromDictionary(const ValueMap& dict) {
    return document([&](tinyxml2::XMLDocument& doc, XMLElement* plist) { writeDict(doc, plist, dict); });
}

std::string plistTextFromArray(const ValueVector& array) {
    return document([&](tinyxml2::XMLDocument& doc, XMLElement* plist) { writeArray(doc, plist, array); });
}

} // namespace engine

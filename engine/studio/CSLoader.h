#pragma once

#include <functional>
#include <string>

namespace engine {

class Node;
class Ref;

namespace ui {
class Widget;
}
namespace studio {
namespace timeline {
class ActionTimeline;
}
} // namespace studio

// Loads node trees from editor files (our format, JSON or container alike)
// and from file content held in memory. Not reference counted.
class CSLoader {
public:
    using nodeLoadCallback = std::function<void(Ref*)>;

    static CSLoader* getInstance();
    static void destroyInstance();
    CSLoader() = default;
    ~CSLoader() = default;

    void init();
    void purge();

    // Resources are looked up under the JSON path first, then as named.
    void setJsonPath(const std::string& jsonPath) { _jsonPath = jsonPath; }
    const std::string& getJsonPath() const { return _jsonPath; }
    // When on, each file loaded makes its folder the JSON path.
    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }

    static Node* createNode(const std::string& filename);
    // The callback, when set, sees every node of the tree once it is built.
    static Node* createNode(const std::string& filename, const nodeLoadCallback& callback);
    // A new copy of the file's action timeline, from the timeline cache;
    // null (logged) when the file has none.
    static studio::timeline::ActionTimeline* createTimeline(const std::string& filename);

    Node* createNodeFromJson(const std::string& filename);
    Node* createNodeWithFlatBuffersFile(const std::string& filename);
    Node* createNodeWithFlatBuffersForSimulator(const std::string& filename);
    Node* loadNodeWithFile(const std::string& fileName);
    Node* loadNodeWithContent(const std::string& content);

    // Wires the sender's callback of the type ("Click" or "Touch") to what
    // the handler hands out under the name; false when the handler does not
    // offer widget callbacks or has none of that name.
    bool bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* sender,
                      Node* handler);

private:
    Node* loadNode(const std::string& label, const std::string& bytes, bool fromFile, const nodeLoadCallback& callback);

    std::string _jsonPath;
    bool _recordJsonPath = true;
};

} // namespace engine

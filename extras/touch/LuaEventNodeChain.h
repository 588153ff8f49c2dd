#pragma once

#include <vector>

#include "extras/touch/LuaEventNode.h"

// An event node and its event-node ancestors, each retained while the chain
// lives so that handlers that remove touch state cannot free a member that
// the capture pass still has to call.
class LuaEventNodeChain {
public:
    using Members = std::vector<LuaEventNode*>;

    explicit LuaEventNodeChain(LuaEventNode* eventNode) {
        _members.reserve(kReservedMembers);
        for (LuaEventNode* member = eventNode; member; member = member->getParent()) {
            member->retain();
            _members.push_back(member);
        }
    }
    ~LuaEventNodeChain() {
        for (LuaEventNode* member : _members)
            member->release();
    }
    LuaEventNodeChain(const LuaEventNodeChain&) = delete;
    LuaEventNodeChain& operator=(const LuaEventNodeChain&) = delete;

    // From the outermost ancestor down to the event node itself.
    Members::const_reverse_iterator outermostFirst() const { return _members.rbegin(); }
    Members::const_reverse_iterator end() const { return _members.rend(); }

private:
    static constexpr std::size_t kReservedMembers = 10;
    Members _members;
};

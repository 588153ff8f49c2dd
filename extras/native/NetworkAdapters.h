#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace extra {

// Adapter kinds as the device id ranks them.
enum NetworkAdapterType { kAdapterOther = 1, kAdapterEthernet = 6, kAdapterWireless = 71 };

struct NetworkAdapter {
    std::string name;
    NetworkAdapterType type = kAdapterOther;
    std::vector<unsigned char> address; // hardware address
    bool up = true;
    bool isVirtual = false; // no device behind it: bridges, tunnels, containers' pairs
};

// The machine's network adapters with a hardware address, loopback left out,
// in the system's order; nothing when they cannot be listed.
std::optional<std::vector<NetworkAdapter>> listNetworkAdapters();

using NetworkAdapterSource = std::function<std::optional<std::vector<NetworkAdapter>>()>;
// Replaces the system's list (tests); nullptr restores it.
void setNetworkAdapterSource(NetworkAdapterSource source);

// Among adapters that are up and not virtual first (then among all): the
// first Ethernet adapter with a 6-byte address, else the first wireless one,
// else the first with a 6-byte address, as "%02X-%02X-%02X-%02X-%02X-%02X";
// "udid-fixed-1234567890" when there is none.
std::string deviceIdFromAdapters(const std::optional<std::vector<NetworkAdapter>>& adapters);

} // namespace extra
} // namespace engine

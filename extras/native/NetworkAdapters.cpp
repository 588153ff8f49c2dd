/*
 * Lists the machine's network adapters and turns one of their hardware addresses into a text
 * identifier. The list comes from a replaceable source when one is set, else from the system, and
 * deviceIdFromAdapters then ranks whatever list it is given. A missing list and a list with no
 * usable address both end in the same fixed identifier.
 */
#include "extras/native/NetworkAdapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace engine {
namespace extra {

namespace {

NetworkAdapterSource& adapterSource() {
    static NetworkAdapterSource source;
    return source;
}

// The kernel's sysfs tree has this entry for wireless interfaces; a failed stat for whatever
// reason counts as not wireless.
bool isWireless(const std::string& name) {
    struct stat info {};
    std::string path = "/sys/class/net/" + name + "/wireless";
    return stat(path.c_str(), &info) == 0;
}

// Hardware adapters have a device behind them; virtual ones do not.
bool hasDevice(const std::string& name) {
    struct stat info {};
    std::string path = "/sys/class/net/" + name + "/device";
    return stat(path.c_str(), &info) == 0;
}

bool isAllZero(const std::vector<unsigned char>& address) {
    return std::all_of(address.begin(), address.end(), [](unsigned char b) { return b == 0; });
}

std::optional<std::vector<NetworkAdapter>> systemAdapters() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<NetworkAdapter> adapters;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs gives an interface one entry per address, so keeping only AF_PACKET entries
        // yields its hardware address and skips the IP ones. ifa_addr may be null and is tested
        // first.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkAdapter adapter;
        adapter.name = entry->ifa_name;
        // sll_addr holds 8 bytes while sll_halen can report more, so the copy stops at 8.
        adapter.address.assign(link->sll_addr, link->sll_addr + std::min<std::size_t>(link->sll_halen, 8));
        // Tunnels and the like carry an all-zero address: no hardware behind it.
        if (adapter.address.empty() || isAllZero(adapter.address))
            continue;
        adapter.up = (entry->ifa_flags & IFF_UP) != 0;
        adapter.isVirtual = !hasDevice(adapter.name);
        // Wireless is tested first because such adapters usually report ARPHRD_ETHER too.
        if (isWireless(adapter.name))
            adapter.type = kAdapterWireless;
        else if (link->sll_hatype == ARPHRD_ETHER)
            adapter.type = kAdapterEthernet;
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
}

} // namespace

std::optional<std::vector<NetworkAdapter>> listNetworkAdapters() {
    return adapterSource() ? adapterSource()() : systemAdapters();
}

void setNetworkAdapterSource(NetworkAdapterSource source) { adapterSource() = std::move(source); }

std::string deviceIdFromAdapters(const std::optional<std::vector<NetworkAdapter>>& adapters) {
    if (!adapters)
        return "udid-fixed-1234567890";
    const NetworkAdapter* chosen = nullptr;
    // A hardware adapter that is up before any other; by kind within each.
    for (bool onlyLiveHardware : {true, false}) {
        // The first pass needs live hardware, the second only the 6-byte address. With a virtual
        // Ethernet adapter listed before a live hardware wireless one, the first pass picks the
        // wireless one.
        auto eligible = [onlyLiveHardware](const NetworkAdapter& adapter) {
            return adapter.address.size() == 6 && (!onlyLiveHardware || (adapter.up && !adapter.isVirtual));
        };
        for (NetworkAdapterType wanted : {kAdapterEthernet, kAdapterWireless})
            for (const NetworkAdapter& adapter : *adapters)
                if (!chosen && adapter.type == wanted && eligible(adapter))
                    chosen = &adapter;
        // Reached without a choice, this takes an adapter of whatever kind; the !chosen test keeps
        // the earliest match through all later loops.
        for (const NetworkAdapter& adapter : *adapters)
            if (!chosen && eligible(adapter))
                chosen = &adapter;
    }
    if (!chosen)
        return "udid-fixed-1234567890";
    const auto& a = chosen->address;
    // Six pairs of digits and five dashes make 17 characters, plus the terminating zero.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

} // namespace extra
} // namespace engine

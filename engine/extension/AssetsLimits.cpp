/*
 * Keeps one process-wide set of update bounds behind a mutex; both functions copy the whole struct
 * under the lock, so a reader sees no half-changed set.
 */
#include "engine/extension/AssetsLimits.h"

#include <mutex>

namespace engine {
namespace extension {

namespace {
std::mutex g_assetsLimitsMutex;
AssetsLimits g_assetsLimits;
} // namespace

AssetsLimits assetsLimits() {
    std::lock_guard<std::mutex> lock(g_assetsLimitsMutex);
    return g_assetsLimits;
}

void setAssetsLimits(const AssetsLimits& limits) {
    std::lock_guard<std::mutex> lock(g_assetsLimitsMutex);
    g_assetsLimits = limits;
}

} // namespace extension
} // namespace engine

/*
 * Stores three process-wide settings that the setters write and the getters read back; nothing
 * here acts on them, and getDPI gives a fixed 96 without asking a display.
 */
#include "engine/platform/Device.h"

namespace engine {

namespace {
bool g_accelerometerEnabled = false;
float g_accelerometerInterval = 0.0f;
bool g_keepScreenOn = false;
} // namespace

int Device::getDPI() { return 96; }

void Device::setAccelerometerEnabled(bool isEnabled) { g_accelerometerEnabled = isEnabled; }

bool Device::isAccelerometerEnabled() { return g_accelerometerEnabled; }

void Device::setAccelerometerInterval(float interval) { g_accelerometerInterval = interval; }

float Device::getAccelerometerInterval() { return g_accelerometerInterval; }

void Device::setKeepScreenOn(bool keepScreenOn) { g_keepScreenOn = keepScreenOn; }

bool Device::isKeepScreenOn() { return g_keepScreenOn; }

} // namespace engine

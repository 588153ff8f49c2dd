#pragma once

namespace engine {

// Static queries and switches of the device. The desktop has no
// accelerometer or screen lock: the switches are kept so callers can read
// them back.
class Device {
public:
    Device() = delete;

    // Dots per inch of the screen (96 unless a display says otherwise).
    static int getDPI();
    static void setAccelerometerEnabled(bool isEnabled);
    static bool isAccelerometerEnabled();
    static void setAccelerometerInterval(float interval);
    static float getAccelerometerInterval();
    static void setKeepScreenOn(bool keepScreenOn);
    static bool isKeepScreenOn();
};

} // namespace engine

#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.


namespace engine {

// Static queries of the device.
class Device {
public:
    Device() = delete;
};

} // namespace engine

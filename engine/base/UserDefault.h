#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.


namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

private:
    UserDefault() = default;
};

} // namespace engine

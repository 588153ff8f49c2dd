#include <cstdio>

int main(int argc, char** argv) {
    std::printf("varnokt: launch configuration\n");
    for (int i = 1; i < argc; ++i)
        std::printf("  argument %d: %s\n", i, argv[i]);
    return 0;
}

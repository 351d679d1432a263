// orvanta: the game's executable. `--headless` runs the game without a window.
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--headless") headless = true;
    if (!headless) {
        std::fprintf(stderr, "orvanta: only --headless is available on this machine\n");
        return 2;
    }
    return 0;
}

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage = "usage: r27ctl <command> [arguments]\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return 0;
    }
    std::fputs(Usage, stderr);
    return 1;
}

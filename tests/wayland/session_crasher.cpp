// A command that ends as it is told, for the test of the session scripts' report:
//   session_crasher abort|segv|<status>
#include <csignal>
#include <cstdlib>
#include <cstring>

// The frame the report must name.
[[gnu::noinline]] void crashOnPurpose(const char *how)
{
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    if (std::strcmp(how, "segv") == 0)
        std::raise(SIGSEGV);
    std::exit(std::atoi(how));
}

int main(int argc, char **argv)
{
    crashOnPurpose(argc > 1 ? argv[1] : "0");
    return 0;
}

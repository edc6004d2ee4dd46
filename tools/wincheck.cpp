// Looks at a running program's window from outside, as Windows sees it, for the checks
// of scripts/windows.sh: waits for a top-level window with the given caption and prints
// the program it belongs to, its client size, outer rectangle, show state, and where it
// stands on the desktop.
//
//   tarvi_wincheck [--launch <show-command> <program.exe>] [--close] <caption> [timeout-ms]
//
// --launch starts the program first with that show command in its start-up
// information, as a shell does (7 is SW_SHOWMINNOACTIVE, the minimised start of a
// shortcut or of cmd's `start /min`). --close asks the window to close afterwards.
// Exit status 0 when the window was found, 1 when not.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

struct Search
{
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND hwnd, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (!IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER))
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    if (search->caption == text) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

void printRect(const char *name, const RECT &r)
{
    std::printf("%s=%ld,%ld,%ld,%ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

static std::wstring wide(const char *text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    out.resize(out.size() - 1);
    return out;
}

static std::string narrow(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The file the window's process was started from, so that a check can tell which copy
// of the program it is looking at.
static std::string programOf(HWND hwnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const bool ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    return ok ? narrow(path) : std::string();
}

static bool launch(int showCommand, const char *program)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + wide(program) + L"\"";
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("launched_with_show=%d\n", showCommand);
    return true;
}

int main(int argc, char **argv)
{
    bool close = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (std::strcmp(argv[i], "--close") == 0) {
            close = true;
        } else if (std::strcmp(argv[i], "--launch") == 0 && i + 2 < argc) {
            if (!launch(std::atoi(argv[i + 1]), argv[i + 2])) {
                std::printf("launched=no\n");
                return 1;
            }
            i += 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: tarvi_wincheck [--launch <show-command> <program.exe>] "
                             "[--close] <caption> [timeout-ms]\n");
        return 2;
    }
    Search search;
    search.caption = wide(argv[i]);
    const DWORD timeout = i + 1 < argc ? static_cast<DWORD>(std::atoi(argv[i + 1])) : 20000;

    const DWORD start = GetTickCount();
    while (!search.found) {
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            break;
        if (GetTickCount() - start > timeout) {
            std::printf("found=no\n");
            return 1;
        }
        Sleep(50);
    }
    const HWND hwnd = search.found;
    std::printf("found=yes\nwaited_ms=%lu\n", GetTickCount() - start);
    std::printf("program=%s\n", programOf(hwnd).c_str());

    RECT client{};
    GetClientRect(hwnd, &client);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    RECT window{};
    GetWindowRect(hwnd, &window);
    printRect("window", window);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    std::printf("client_origin=%ld,%ld\n", origin.x, origin.y);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(hwnd, &placement);
    printRect("restored", placement.rcNormalPosition);
    std::printf("state=%s\n", IsZoomed(hwnd)   ? "maximized"
                              : IsIconic(hwnd) ? "minimized"
                                               : "normal");
    std::printf("foreground=%s\n", GetForegroundWindow() == hwnd ? "yes" : "no");

    const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    printRect("desktop", desktop);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    printRect("workarea", monitor.rcWork);

    // Twice the centres, so that an odd leftover pixel is not lost.
    const long desktopX2 = desktop.left + desktop.right;
    const long desktopY2 = desktop.top + desktop.bottom;
    const RECT &r = placement.rcNormalPosition;
    std::printf("frame_offset_from_centre=%ld,%ld\n", (r.left + r.right - desktopX2) / 2,
                (r.top + r.bottom - desktopY2) / 2);
    // Windows 10 and later draw nothing in the resize borders at the sides and the bottom
    // (they only take the mouse), so the frame a user sees is the rectangle without them;
    // Qt centres that one. Wine draws those borders, so there the whole rectangle stands
    // lower by half the bottom one.
    const long border = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    std::printf("seen_frame_offset_from_centre=%ld,%ld\n", (r.left + r.right - desktopX2) / 2,
                (r.top + r.bottom - border - desktopY2) / 2);
    std::printf("client_offset_from_centre=%ld,%ld\n",
                (2 * origin.x + client.right - desktopX2) / 2,
                (2 * origin.y + client.bottom - desktopY2) / 2);
    std::fflush(stdout);

    if (close)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

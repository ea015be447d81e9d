// SPDX-License-Identifier: MIT
// Starts a program and prints how long it took until its window of a given title was mapped,
// and until the program first drew into it, to the millisecond's tenth: the X server reports
// each top-level window mapped (MapNotify on the root window) and each first drawing into a
// window watched for it (DamageNotify), so nothing is polled. Every top-level window is
// watched from its creation, so no drawing can come before the watch. Prints
// "<map-ms> <pid> <paint-ms>" ("- <pid> -" when no such window came in time, "-" for the
// paint when it never drew), then waits for the program to end and ends with it.
// Usage: bench_map_wait TITLE TIMEOUT-S PROGRAM [ARGS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int waitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (!reply)
        return {};
    std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                      static_cast<size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT-S PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const double timeout = std::atof(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    xcb_window_t shown = XCB_WINDOW_NONE;
    double mappedAt = 0;
    while (elapsedMs() < timeout * 1000) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            poll(&fd, 1, 10);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched before it can be mapped or drawn into.
            const xcb_window_t w = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
            xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && shown == XCB_WINDOW_NONE) {
            const double at = elapsedMs();
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (property(c, w, netWmName) == title || property(c, w, XCB_ATOM_WM_NAME) == title) {
                shown = w;
                mappedAt = at;
            }
        } else if (type == damageNotify && shown != XCB_WINDOW_NONE
                   && reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == shown) {
            std::printf("%.1f %d %.1f\n", mappedAt, static_cast<int>(pid), elapsedMs());
            std::fflush(stdout);
            std::free(event);
            xcb_disconnect(c);
            return waitFor(pid);
        }
        std::free(event);
    }
    if (shown != XCB_WINDOW_NONE) {
        std::fprintf(stderr, "window \"%s\" mapped but not drawn within %.0f s\n", title.c_str(), timeout);
        std::printf("%.1f %d -\n", mappedAt, static_cast<int>(pid));
        std::fflush(stdout);
        xcb_disconnect(c);
        return waitFor(pid);
    }
    std::fprintf(stderr, "no window \"%s\" within %.0f s\n", title.c_str(), timeout);
    std::printf("- %d -\n", static_cast<int>(pid));
    std::fflush(stdout);
    xcb_disconnect(c);
    waitFor(pid);
    return 1;
}

// How long programs take from their start to their first window on the screen, side by side.
//
//   startup_timer [--rounds N] [--settle MS] -- PROGRAM [ARG...] -- PROGRAM [ARG...] ...
//
// Each round starts every program once, in turn (the order reversed every other round, so neither
// always goes first), under the X server in DISPLAY, which must have no window manager. A run is
// timed from just before the program is spawned to the server's MapNotify of its first top-level
// window ("map"), and to the first time that window shows something other than the screen's
// background ("paint": one row through the middle, read with GetImage every 0.5 ms). The program is then ended (SIGTERM) and
// the next starts once its windows are gone and the server has had MS milliseconds (default 100)
// of rest; its processor time (user and system, from its start to its end) is taken as it ends
// ("cpu": less disturbed by other work on the machine than the clock). The timer's own cost is one round trip to the server a poll, the same for every
// program. Prints, per program, the median with the 10th and 90th percentiles, the fastest and the
// slowest, then each program's figures over the last program's: the ratio of the medians and the
// median of the rounds' ratios.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int exitUsage = 64, exitUnavailable = 69, exitSoftware = 70;

struct Program {
    std::vector<char*> argv;  // null-terminated
    std::vector<double> map, paint, cpu;
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Server {
public:
    Server()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "startup_timer: no X server at DISPLAY=%s\n", std::getenv("DISPLAY"));
            std::exit(exitUnavailable);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Server() { xcb_disconnect(m_connection); }

    // The next event within timeoutMs, or none.
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> next(int timeoutMs)
    {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event && timeoutMs > 0) {
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&descriptor, 1, timeoutMs);
            event = xcb_poll_for_event(m_connection);
        }
        return {event, &std::free};
    }

    // One row of the window's pixels, or empty once the window is gone.
    std::string row(xcb_window_t window, uint16_t width, int16_t y)
    {
        xcb_get_image_cookie_t cookie =
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, y, width, 1, ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, cookie, nullptr);
        if (!reply)
            return {};
        std::string bytes(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                          static_cast<size_t>(xcb_get_image_data_length(reply)));
        std::free(reply);
        return bytes;
    }

    struct Geometry {
        int16_t x, y;
        uint16_t width, height;
    };
    std::optional<Geometry> geometry(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (!reply)
            return std::nullopt;
        const Geometry result{reply->x, reply->y, reply->width, reply->height};
        std::free(reply);
        return result;
    }

    // The screen as it is with no window on it, kept once at the start.
    void keepBackground()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_screenWidth = screen->width_in_pixels;
        m_screenHeight = screen->height_in_pixels;
        for (int16_t y = 0; y < static_cast<int16_t>(m_screenHeight); ++y)
            m_background.push_back(row(m_root, m_screenWidth, y));
    }

    // The background under a row of a window, clipped to the screen as GetImage of the window is not.
    std::string backgroundRow(int x, int y, int width) const
    {
        if (x < 0 || y < 0 || x + width > m_screenWidth || y >= m_screenHeight)
            return {};
        const std::string& line = m_background[static_cast<size_t>(y)];
        const size_t bytesPerPixel = line.size() / m_screenWidth;
        return line.substr(static_cast<size_t>(x) * bytesPerPixel, static_cast<size_t>(width) * bytesPerPixel);
    }

    xcb_window_t root() const { return m_root; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    uint16_t m_screenWidth = 0, m_screenHeight = 0;
    std::vector<std::string> m_background;
};

// Takes the server's events until done() or limitMs after `since`: the windows created meanwhile
// go into `created`, every other event to other(type, event).
template <class Done, class Other>
void follow(Server& server, std::vector<xcb_window_t>& created, Clock::time_point since, double limitMs, Done done,
            Other other)
{
    while (!done() && millisecondsSince(since) < limitMs) {
        auto event = server.next(100);
        if (!event)
            continue;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY)
            created.push_back(reinterpret_cast<xcb_create_notify_event_t*>(event.get())->window);
        else
            other(type, event.get());
    }
}

// Starts the program once and records its times; false when it never mapped a window.
bool runOnce(Server& server, Program& program, int settleMs)
{
    // Events of an earlier run's windows are of no interest any more.
    while (server.next(0)) {
    }
    const Clock::time_point start = Clock::now();
    pid_t pid;
    if (const int error = posix_spawn(&pid, program.argv[0], nullptr, nullptr, program.argv.data(), environ)) {
        std::fprintf(stderr, "startup_timer: cannot start %s: %s\n", program.argv[0], std::strerror(error));
        std::exit(exitUnavailable);
    }
    std::vector<xcb_window_t> created;
    xcb_window_t mapped = 0;
    double mapMs = 0;
    follow(server, created, start, 10000, [&] { return mapped != 0; }, [&](uint8_t type, xcb_generic_event_t* event) {
        if (type != XCB_MAP_NOTIFY)
            return;
        auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (map->event == server.root()) {
            mapMs = millisecondsSince(start);
            mapped = map->window;
        }
    });
    bool ok = mapped != 0;
    if (ok) {
        // Until the program draws, the window shows the screen's background through it.
        const auto where = server.geometry(mapped);
        const int16_t y = static_cast<int16_t>(where ? where->height / 2 : 0);
        const std::string unpainted = where ? server.backgroundRow(where->x, where->y + y, where->width) : "";
        double paintMs = 0;
        while (!unpainted.empty() && millisecondsSince(start) < 10000) {
            const std::string now = server.row(mapped, where->width, y);
            if (now.empty())
                break;
            if (now != unpainted) {
                paintMs = millisecondsSince(start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        ok = paintMs > 0;
        if (ok) {
            program.map.push_back(mapMs);
            program.paint.push_back(paintMs);
        }
    }
    kill(pid, SIGTERM);
    int status;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (ok) {
        const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
        program.cpu.push_back(ms(usage.ru_utime) + ms(usage.ru_stime));
    }
    // Its windows go when its connection closes; wait for that, then let the server rest.
    const Clock::time_point end = Clock::now();
    follow(server, created, end, 2000, [&] { return created.empty(); }, [&](uint8_t type, xcb_generic_event_t* event) {
        if (type == XCB_DESTROY_NOTIFY)
            std::erase(created, reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    if (!mapped)
        std::fprintf(stderr, "startup_timer: %s mapped no window within 10 s\n", program.argv[0]);
    else if (!ok)
        std::fprintf(stderr, "startup_timer: %s mapped a window but drew nothing in it within 10 s (or "
                     "it lies partly off the screen)\n", program.argv[0]);
    return ok;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double at = fraction * static_cast<double>(values.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

void usage(FILE* out)
{
    std::fputs("usage: startup_timer [--rounds N] [--settle MS] -- PROGRAM [ARG...] -- PROGRAM [ARG...] ...\n"
               "Times each program from its start to its first window mapped and painted, under the X\n"
               "server in DISPLAY (no window manager), in interleaved rounds; prints medians, spread\n"
               "and each program's figures over the last program's.\n",
               out);
}

}  // namespace

int main(int argc, char* argv[])
{
    int rounds = 30, settleMs = 100;
    std::vector<Program> programs;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--settle") == 0 && hasValue)
            settleMs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "startup_timer: unknown option %s\n", argv[i]);
            usage(stderr);
            return exitUsage;
        }
    }
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            programs.emplace_back();
            continue;
        }
        programs.back().argv.push_back(argv[i]);
    }
    std::erase_if(programs, [](const Program& p) { return p.argv.empty(); });
    if (programs.empty() || rounds < 1 || settleMs < 0) {
        usage(stderr);
        return exitUsage;
    }
    for (Program& program : programs)
        program.argv.push_back(nullptr);

    Server server;
    server.keepBackground();
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[round % 2 ? programs.size() - 1 - k : k];
            if (!runOnce(server, program, settleMs))
                return exitSoftware;
        }
    }

    std::printf("%-20s %7s %7s %7s %7s %7s   %7s %7s %7s   %7s %7s\n", "ms", "map", "p10", "p90", "min", "max",
                "paint", "p10", "p90", "cpu", "min");
    for (const Program& program : programs) {
        const std::string path = program.argv[0];
        const std::string name = path.substr(path.rfind('/') + 1);
        std::printf("%-20s %7.1f %7.1f %7.1f %7.1f %7.1f   %7.1f %7.1f %7.1f   %7.1f %7.1f\n", name.c_str(),
                    percentile(program.map, 0.5), percentile(program.map, 0.1), percentile(program.map, 0.9),
                    percentile(program.map, 0), percentile(program.map, 1), percentile(program.paint, 0.5),
                    percentile(program.paint, 0.1), percentile(program.paint, 0.9), percentile(program.cpu, 0.5),
                    percentile(program.cpu, 0));
    }
    // Each round's ratio as well: the load of the machine drifts between rounds far more than
    // within one, so the median of the rounds' ratios is the steadier figure.
    const Program& last = programs.back();
    const auto nameOf = [](const Program& program) {
        const std::string path = program.argv[0];
        return path.substr(path.rfind('/') + 1);
    };
    const auto pairedMedian = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> ratios;
        for (size_t round = 0; round < a.size(); ++round)
            ratios.push_back(a[round] / b[round]);
        return percentile(ratios, 0.5);
    };
    for (size_t k = 0; k + 1 < programs.size(); ++k) {
        const Program& program = programs[k];
        std::printf("%s / %s: ratio of medians map %.3f, paint %.3f, cpu %.3f; median of the rounds' ratios "
                    "map %.3f, paint %.3f, cpu %.3f\n",
                    nameOf(program).c_str(), nameOf(last).c_str(),
                    percentile(program.map, 0.5) / percentile(last.map, 0.5),
                    percentile(program.paint, 0.5) / percentile(last.paint, 0.5),
                    percentile(program.cpu, 0.5) / percentile(last.cpu, 0.5), pairedMedian(program.map, last.map),
                    pairedMedian(program.paint, last.paint), pairedMedian(program.cpu, last.cpu));
    }
    return 0;
}

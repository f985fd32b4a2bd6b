// Starts a program, waits for its first large top-level window to map, looks at the window's
// pixels every 50 ms for a while, then asks the window to close (as a window manager's close
// button does) and times the process's end. One line of figures goes to stdout:
//
//   cabin_s=<s> still_s=<s> frame_s=<s> quit_s=<s> exit=<code> ...
//
// cabin_s: seconds from the map to the first look from which on the whole cabin shows (its
// frame along the window's left edge, which a cut-out of the cabin round the wheel lacks);
// -1 when it never did. still_s: to the first look from which on the still part of the final
// picture (the cells that no longer change over the last two seconds) stays within a few
// levels of the final one. frame_s: the same for the whole picture, cell by cell within a
// looser bound. quit_s: from the close request to the process's end (-1 when it had to be
// killed).
//
// Usage: solvane_window_watch [--watch S] [--dump DIR] [--sigterm] -- PROGRAM ARGS...
// The display is $DISPLAY. Meant for bench/solvane/first-window.sh, which pins the program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int gridW = 96, gridH = 54;

double now()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Look
{
    double t = 0; // seconds after the map
    std::vector<float> cells; // gridW x gridH grey means
    // Mean grey step between neighbouring pixels in a band along the window's left edge
    // (6 % of its width, 20 % to 70 % of its height): the cabin's frame and dashboard reach
    // there with their edges and grain, where the bare face has only its smooth gradient.
    double edge = 0;
};

bool exited (pid_t pid, int& code)
{
    int status = 0;
    const pid_t r = waitpid (pid, &status, WNOHANG);
    if (r != pid)
        return false;
    code = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    return true;
}

int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

Window findMapped (Display* d, int minW, int minH)
{
    Window root = DefaultRootWindow (d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree (d, root, &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes a {};
        if (XGetWindowAttributes (d, children[i], &a) != 0 && a.map_state == IsViewable && a.width >= minW
            && a.height >= minH && a.c_class == InputOutput)
            found = children[i];
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool grab (Display* d, Window w, Look& look, const char* dumpPath)
{
    XWindowAttributes a {};
    if (XGetWindowAttributes (d, w, &a) == 0 || a.map_state != IsViewable)
        return false;
    XImage* image = XGetImage (d, w, 0, 0, (unsigned) a.width, (unsigned) a.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    look.cells.assign ((size_t) gridW * gridH, 0.0f);
    std::vector<int> counts ((size_t) gridW * gridH, 0);
    FILE* dump = dumpPath != nullptr ? std::fopen (dumpPath, "wb") : nullptr;
    if (dump != nullptr)
        std::fprintf (dump, "P6\n%d %d\n255\n", a.width, a.height);
    std::vector<unsigned char> row ((size_t) a.width * 3);
    const int bandX0 = a.width / 200, bandX1 = a.width * 6 / 100, bandY0 = a.height / 5, bandY1 = a.height * 7 / 10;
    const auto grey = [image] (int x, int y)
    {
        const unsigned long p = XGetPixel (image, x, y);
        return 0.299 * (double) ((p >> 16) & 255) + 0.587 * (double) ((p >> 8) & 255) + 0.114 * (double) (p & 255);
    };
    double steps = 0;
    int stepCount = 0;
    for (int y = bandY0; y < bandY1; ++y)
        for (int x = bandX0; x < bandX1; ++x)
        {
            const double here = grey (x, y);
            steps += std::abs (here - grey (x + 1, y)) + std::abs (here - grey (x, y + 1));
            stepCount += 2;
        }
    look.edge = stepCount > 0 ? steps / stepCount : 0;
    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            const unsigned long p = XGetPixel (image, x, y);
            const int r = (int) ((p >> 16) & 255), g = (int) ((p >> 8) & 255), b = (int) (p & 255);
            const size_t c = (size_t) (y * gridH / a.height) * gridW + (size_t) (x * gridW / a.width);
            look.cells[c] += 0.299f * (float) r + 0.587f * (float) g + 0.114f * (float) b;
            ++counts[c];
            row[(size_t) x * 3] = (unsigned char) r;
            row[(size_t) x * 3 + 1] = (unsigned char) g;
            row[(size_t) x * 3 + 2] = (unsigned char) b;
        }
        if (dump != nullptr)
            std::fwrite (row.data(), 1, row.size(), dump);
    }
    if (dump != nullptr)
        std::fclose (dump);
    for (size_t c = 0; c < look.cells.size(); ++c)
        look.cells[c] /= (float) std::max (1, counts[c]);
    XDestroyImage (image);
    return true;
}

// The first look from which on every later look keeps the chosen cells near the final ones.
double settledFrom (const std::vector<Look>& looks, const std::vector<bool>& chosen, float bound, float share)
{
    const Look& last = looks.back();
    double from = -1;
    for (size_t i = looks.size(); i-- > 0;)
    {
        int near = 0, all = 0;
        for (size_t c = 0; c < chosen.size(); ++c)
            if (chosen[c])
            {
                ++all;
                near += std::abs (looks[i].cells[c] - last.cells[c]) <= bound ? 1 : 0;
            }
        if (all == 0 || (float) near < share * (float) all)
            break;
        from = looks[i].t;
    }
    return from;
}
} // namespace

int main (int argc, char** argv)
{
    double watch = 25;
    const char* dumpDir = nullptr;
    bool sigterm = false;
    int first = 1;
    for (; first < argc; ++first)
    {
        const std::string a = argv[first];
        if (a == "--watch" && first + 1 < argc)
            watch = std::atof (argv[++first]);
        else if (a == "--dump" && first + 1 < argc)
            dumpDir = argv[++first];
        else if (a == "--sigterm")
            sigterm = true;
        else if (a == "--")
        {
            ++first;
            break;
        }
        else
            break;
    }
    if (first >= argc)
    {
        std::fprintf (stderr, "usage: %s [--watch S] [--dump DIR] [--sigterm] -- PROGRAM ARGS...\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay (nullptr);
    if (d == nullptr)
    {
        std::fprintf (stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler (ignoreErrors);
    if (findMapped (d, 400, 300) != 0)
    {
        std::fprintf (stderr, "a large window is on the display already\n");
        return 2;
    }

    const double started = now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp (argv[first], argv + first);
        std::perror ("exec");
        _exit (127);
    }
    int code = 0;
    Window window = 0;
    while (window == 0)
    {
        if (exited (pid, code))
        {
            std::fprintf (stderr, "the program ended (%d) before its window showed\n", code);
            return 1;
        }
        if (now() - started > 120)
        {
            kill (pid, SIGKILL);
            std::fprintf (stderr, "no window in 120 s\n");
            return 1;
        }
        window = findMapped (d, 400, 300);
        if (window == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    const double mapped = now();

    std::vector<Look> looks;
    for (int n = 0; now() - mapped < watch; ++n)
    {
        Look look;
        look.t = now() - mapped;
        char path[512];
        if (dumpDir != nullptr)
            std::snprintf (path, sizeof path, "%s/look-%04d-%06.2f.ppm", dumpDir, n, look.t);
        if (grab (d, window, look, dumpDir != nullptr ? path : nullptr))
            looks.push_back (std::move (look));
        if (exited (pid, code))
        {
            std::fprintf (stderr, "the program ended (%d) while watched\n", code);
            return 1;
        }
        const double next = mapped + (n + 1) * 0.05;
        const double wait = next - now();
        if (wait > 0)
            std::this_thread::sleep_for (std::chrono::duration<double> (wait));
    }

    // Cells that hold still over the last two seconds are the cabin's.
    std::vector<bool> still ((size_t) gridW * gridH, false), every ((size_t) gridW * gridH, true);
    if (! looks.empty())
    {
        const Look& last = looks.back();
        for (size_t c = 0; c < still.size(); ++c)
        {
            bool steady = true;
            for (const Look& l : looks)
                if (l.t >= last.t - 2.0 && std::abs (l.cells[c] - last.cells[c]) > 1.5f)
                    steady = false;
            still[c] = steady;
        }
    }
    // The cabin is up from the first look from which on its edge band keeps its grain.
    double cabin = -1;
    for (size_t i = looks.size(); i-- > 0 && looks[i].edge >= 2.0;)
        cabin = looks[i].t;
    double stillFrom = looks.empty() ? -1 : settledFrom (looks, still, 4.0f, 0.97f);
    const double whole = looks.empty() ? -1 : settledFrom (looks, every, 24.0f, 0.9f);

    const double asked = now();
    if (sigterm)
        kill (pid, SIGTERM);
    else
    {
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent (d, window, False, NoEventMask, &e);
        XFlush (d);
    }
    double quit = -1;
    while (true)
    {
        if (exited (pid, code))
        {
            quit = now() - asked;
            break;
        }
        if (now() - asked > 60)
        {
            kill (pid, SIGKILL);
            while (! exited (pid, code))
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    int stillCells = 0;
    for (bool s : still)
        stillCells += s ? 1 : 0;
    std::printf ("cabin_s=%.2f still_s=%.2f frame_s=%.2f quit_s=%.2f exit=%d looks=%zu still_cells=%d edge=%.2f\n", cabin,
                 stillFrom, whole, quit, code, looks.size(), stillCells, looks.empty() ? 0.0 : looks.back().edge);
    XCloseDisplay (d);
    return 0;
}

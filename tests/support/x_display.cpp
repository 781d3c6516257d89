/*
 * Starts an Xvfb server as a child process and talks to it over one Xlib connection. The
 * constructor learns the display number through a pipe and then connects; the other methods use
 * that connection, or the display's name in the case of xdotool, so started() must hold before
 * they are called. Windows are found by process id, then measured, read, focused or asked to close
 * by their handle.
 */
#include "support/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/tmux_session.h"

namespace kc::test {
namespace {

// Xvfb's own errors (a window gone between two calls) must not end the test.
int ignore_x_error(Display*, XErrorEvent*) {
  // Xlib's default handler would print the error and exit the process.
  return 0;
}

}  // namespace

XDisplay::XDisplay(int width, int height) {
  int number_pipe[2];
  if (pipe(number_pipe) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    ::close(number_pipe[0]);
    const std::string fd = std::to_string(number_pipe[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(number_pipe[1]);
  // The server writes its display number once it listens.
  std::string number;
  pollfd ready{number_pipe[0], POLLIN, 0};
  // Each byte may take up to 20 seconds. The parent has closed its write end, so a server that
  // dies without writing gives end of file and the loop ends; "3" and a newline give ":3".
  while (server_ > 0 && poll(&ready, 1, 20'000) == 1) {
    char c = 0;
    if (read(number_pipe[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(number_pipe[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  XSetErrorHandler(ignore_x_error);
  display_ = XOpenDisplay(name_.c_str());
}

XDisplay::~XDisplay() {
  // The connection goes first: closing it after the server's death would be an I/O error, on which
  // Xlib exits the process.
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

namespace {

// The mapped window under `top` (itself included) whose _NET_WM_PID is `pid`: a window manager
// puts each top-level window inside a frame of its own.
std::optional<Window> window_of_under(Display* display, Window top, pid_t pid, Atom pid_atom) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, top, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands out 32-bit property items as C longs, 8 bytes each on 64-bit Linux, hence the
    // cast.
    const bool ours =
        items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
    XFree(data);
    XWindowAttributes attributes{};
    if (ours && XGetWindowAttributes(display, top, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      return top;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  // Depth first, ending at the first match; an unmapped window with the right pid is passed over,
  // but its children are still searched.
  for (unsigned i = 0; i < count && !found; ++i) {
    found = window_of_under(display, children[i], pid, pid_atom);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<Window> XDisplay::window_of(pid_t pid) const {
  return window_of_under(display_, DefaultRootWindow(display_), pid,
                         XInternAtom(display_, "_NET_WM_PID", False));
}

XDisplay::Area XDisplay::area(Window window) const {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return {};
  Area area{0, 0, attributes.width, attributes.height};
  Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be a frame, so the window's
  // origin is translated to root coordinates.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &area.x, &area.y,
                        &child);
  return area;
}

bool XDisplay::has_window_manager() const {
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &after, &data) == Success &&
      data != nullptr && items == 1;
  // Data can be allocated even for an empty property, so it is freed whatever the outcome.
  if (data != nullptr) XFree(data);
  return found;
}

XDisplay::Picture XDisplay::picture(Window window) const {
  Picture picture;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return picture;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return picture;
}

void XDisplay::focus(Window window) const {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  // Waits until the server has handled the request, so a following xdotool, on its own connection,
  // comes after it.
  XSync(display_, False);
}

void XDisplay::close(Window window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window, which decides
  // itself whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

int XDisplay::xdotool(const std::string& arguments) const {
  int status = 0;
  // The arguments reach the shell unquoted, so quoting is up to the caller.
  run_command("DISPLAY=" + name_ + " xdotool " + arguments, &status);
  return status;
}

}  // namespace kc::test

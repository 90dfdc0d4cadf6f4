#include <signal.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "terminal/terminal.h"
#include "system/descriptor_output.h"
#include "system/terminating_signals.h"

namespace {

// What the signal handler and restoreTerminalMode touch is plain data:
// both may run at any moment, a signal handler included.
volatile sig_atomic_t windowChanged = 0;
termios startupMode;
bool haveStartupMode = false;  // standard input is a terminal and its mode is saved
volatile sig_atomic_t rawModeOn = 0;

volatile sig_atomic_t childRunning = 0;
bool rawModeBeforeChild = false;
struct sigaction interruptBeforeChild;
struct sigaction quitBeforeChild;

// What a stop writes first; plain data for the handler.
char stopBytes[256];
volatile sig_atomic_t stopByteCount = 0;

void recordWindowChange(int) { windowChanged = 1; }

void installStopHandler();

// SIGTSTP: the terminal back to the shell, a stop, and the terminal taken
// again when the process continues. Only async-signal-safe calls.
void stopForJobControl(int) {
  const int savedErrno = errno;
  const bool ownsTerminal = childRunning == 0;
  const bool wasRaw = rawModeOn != 0;
  if (ownsTerminal) {
    writeToDescriptor(STDOUT_FILENO, std::string_view(stopBytes, static_cast<size_t>(stopByteCount)));
    restoreTerminalMode();
  }
  // Stop as the default action does: the handler is set aside and the
  // signal, blocked while it runs, raised again and let through.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Continued.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  installStopHandler();
  if (ownsTerminal) {
    if (wasRaw) enterRawMode();
    windowChanged = 1;  // the whole screen is drawn again from the model
  }
  errno = savedErrno;
}

void installStopHandler() {
  struct sigaction action {};
  action.sa_handler = stopForJobControl;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

void saveStartupMode() {
  if (!haveStartupMode && isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &startupMode) == 0) {
    haveStartupMode = true;
  }
}

}  // namespace

void enterRawMode() {
  saveStartupMode();
  if (!haveStartupMode || rawModeOn) return;
  termios raw = startupMode;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  // CR stays CR (Enter), and Ctrl-S and Ctrl-Q are keys, not flow control.
  raw.c_iflag &= ~(ICRNL | IXON);
  // ISIG stays on so Ctrl-C ends the run as Ctrl-Break did. Ctrl-Z and
  // Ctrl-Backslash become keys: a stopped or dumped run would leave the
  // terminal raw.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawModeOn = 1;  // set first, so that a signal arriving now still restores
  while (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0 && errno == EINTR) {
  }
}

InputWait readTerminalBytes(std::string& into, int timeoutMilliseconds) {
  sigset_t awaited;
  sigemptyset(&awaited);
  sigaddset(&awaited, SIGINT);
  sigaddset(&awaited, SIGTERM);
  sigaddset(&awaited, SIGHUP);
  sigaddset(&awaited, SIGWINCH);
  for (;;) {
    // The signals are blocked from the check until pselect waits, which
    // unblocks them atomically: a signal in between cannot be missed.
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &awaited, &previous);
    if (pendingSignal() != 0) {
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      return InputWait::signal;
    }
    if (windowChanged != 0) {
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      return InputWait::windowChanged;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timespec timeout{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000000L};
    int ready = pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr,
                        timeoutMilliseconds < 0 ? nullptr : &timeout, &previous);
    int waitError = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (ready < 0) {
      if (waitError == EINTR) continue;  // the loop's check tells a terminating signal
      return InputWait::nothing;         // standard input is unusable: its end
    }
    if (ready == 0) return InputWait::nothing;

    char bytes[256];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      into.append(bytes, static_cast<size_t>(count));
      return InputWait::bytes;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return InputWait::nothing;  // end of input, or a read error that ends it
  }
}

bool outputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
bool inputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void terminalSize(int& columns, int& rows) {
  columns = 80;
  rows = 25;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
}

void startTerminal() {
  saveStartupMode();

  installTerminatingSignalHandlers();
  // A stop ignored at start (a shell without job control) stays ignored.
  struct sigaction stopBefore {};
  sigaction(SIGTSTP, nullptr, &stopBefore);
  if (stopBefore.sa_handler != SIG_IGN) installStopHandler();
  // A change of the window's size only asks for a redraw: interrupted calls go on.
  struct sigaction resize {};
  resize.sa_handler = recordWindowChange;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

void setStopBytes(const std::string& bytes) {
  // The handler reads the buffer: it waits until the new bytes are in place.
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &previous);
  const size_t count = std::min(bytes.size(), sizeof stopBytes);
  std::copy_n(bytes.data(), count, stopBytes);
  stopByteCount = static_cast<sig_atomic_t>(count);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool windowSizeChanged() {
  if (windowChanged == 0) return false;
  windowChanged = 0;
  return true;
}

void restoreTerminalMode() {
  if (!haveStartupMode || !rawModeOn) return;
  int savedErrno = errno;  // may run in a signal handler
  rawModeOn = 0;
  while (tcsetattr(STDIN_FILENO, TCSANOW, &startupMode) != 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

void suspendTerminalForChild() {
  if (childRunning) return;
  childRunning = 1;
  rawModeBeforeChild = rawModeOn != 0;
  restoreTerminalMode();
  // Ctrl-C and Ctrl-Backslash belong to the child; the child itself must set these
  // back to their defaults before exec, since ignored signals survive exec.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &interruptBeforeChild);
  sigaction(SIGQUIT, &ignore, &quitBeforeChild);
}

void resumeTerminalAfterChild() {
  if (!childRunning) return;
  childRunning = 0;
  sigaction(SIGINT, &interruptBeforeChild, nullptr);
  sigaction(SIGQUIT, &quitBeforeChild, nullptr);
  if (rawModeBeforeChild) enterRawMode();
}

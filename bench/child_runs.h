#pragma once
// A bench that compares the program with a plain Qt program runs both as its own child
// processes, so each child's figures (its CPU time, its resident size) are its own, and
// alternates them, so a load that comes and goes on the machine falls on both alike.

#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// What one child printed: its "key integer" lines as values, every line as it stood.
struct ChildRun {
  long long startedNs = 0; // steady clock, when the bench started the child
  std::map<std::string, long long> values;
  QStringList lines;
  bool has(const char *key) const { return values.count(key) != 0; }
  long long at(const char *key) const { return values.at(key); }
};

// The steady clock in nanoseconds; the same in the bench and in its children.
long long steadyNs();

// The child side: one figure, one line, flushed at once (a child may end by _Exit).
void report(const char *key, long long value);

// Runs this program again with `arguments` and waits for it (at most `timeoutMs`).
ChildRun runChild(const QStringList &arguments, int timeoutMs);

// A, B, A, B, ...: `rounds` pairs, each handed to `eachPair` as soon as it has run; a false
// from it ends the rounds. Returns false when it did.
bool alternate(const QStringList &a, const QStringList &b, int rounds, int timeoutMs,
               const std::function<bool(const ChildRun &a, const ChildRun &b)> &eachPair);

double median(std::vector<double> values);

// The X server a bench starts for itself: its screen's size and the Xft.dpi it publishes in the
// root window's resources, as a desktop's settings daemon does (0: none, scale 1).
struct XServer {
  std::string screen = "1920x1080";
  int dpi = 0;
  bool own = false; // started even where there is a display, for a size or scale of its own
};

// The figures only mean something on a real X server: without a display (and without a
// chosen Qt platform), or when `server` asks for one of its own, the bench starts itself again
// under xvfb-run, so its children share one Xvfb. Returns only when there is a display or a
// platform was chosen, or the bench already runs on the server it asked for.
void runOnAnXServer(int argc, char **argv, const XServer &server = {});

} // namespace bench

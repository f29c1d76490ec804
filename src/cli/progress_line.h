#pragma once
// Progress of a long run on a terminal: after a second without a word, one line on standard
// error says which step the run is at and how long it has taken, rewritten in place, and is
// wiped when the run ends or prints a message.

#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/diagnostics.h"

namespace lexgen {

/// Whether `stream` is standard output or standard error and that is a terminal.
bool IsTerminal(const std::ostream& stream);

/// The line shown for a run at `step` after `elapsed`; nothing before `delay` has passed.
std::optional<std::string> ProgressText(const std::string& command, const std::string& step,
                                        std::chrono::milliseconds elapsed,
                                        std::chrono::milliseconds delay);

class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds kDelay{1000};

  /// Shows the progress of `command` on `out` when `shown`, else does nothing at all.
  ProgressLine(std::ostream& out, std::string command, bool shown,
               std::chrono::milliseconds delay = kDelay);
  /// Wipes the line.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  /// The run has begun `step` ("reading the definition").
  void Step(const std::string& step);
  /// Wipes the line for good, before the run prints its result.
  void Stop();
  /// Wipes the line, runs `print` (which writes a message to the same stream) while the line
  /// stays away, and lets it come back at the next update.
  template <typename Print>
  void Around(Print print) {
    const std::lock_guard lock(mutex_);
    WipeLocked();
    print();
  }

 private:
  void Run();
  void WipeLocked();

  std::ostream& out_;
  const std::string command_;
  const std::chrono::milliseconds delay_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string step_;
  bool ended_ = false;
  size_t shownWidth_ = 0;  // the width of the line on the screen; 0: none
  std::thread updater_;
};

/// Prints every message as StreamDiagnostics does, with the progress line out of the way.
class ProgressDiagnostics : public StreamDiagnostics {
 public:
  ProgressDiagnostics(std::ostream& out, ProgressLine& line)
      : StreamDiagnostics(out), line_(line) {}

 protected:
  void Emit(Severity severity, const SourceLocation& where, const std::string& text) override {
    line_.Around([&] { StreamDiagnostics::Emit(severity, where, text); });
  }

 private:
  ProgressLine& line_;
};

}  // namespace lexgen

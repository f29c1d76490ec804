/*
 * Shows the current step and the elapsed time on one terminal line, which a background thread
 * rewrites in place. The command's thread sets the step under mutex_, and the updater draws under
 * the same lock, giving it up only while it waits on changed_. shownWidth_ records how many
 * columns are in use, so that a shorter text or a wipe covers them all.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace lexgen {

bool IsTerminal(const std::ostream& stream) {
  if (&stream == &std::cerr || &stream == &std::clog) return isatty(STDERR_FILENO) == 1;
  if (&stream == &std::cout) return isatty(STDOUT_FILENO) == 1;
  return false;
}

std::optional<std::string> ProgressText(const std::string& command, const std::string& step,
                                        std::chrono::milliseconds elapsed,
                                        std::chrono::milliseconds delay) {
  // With a step "linking the automaton" and 1500 ms past a shorter delay, the text ends in
  // "linking the automaton (1.5 s)".
  if (elapsed < delay || step.empty()) return std::nullopt;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(elapsed.count()) / 1000.0);
  return "lexgen " + command + ": " + step + " (" + seconds + " s)";
}

ProgressLine::ProgressLine(std::ostream& out, std::string command, bool shown,
                           std::chrono::milliseconds delay)
    : out_(out), command_(std::move(command)), delay_(delay) {
  // Without a thread shownWidth_ stays 0, so the other methods write nothing.
  if (shown) updater_ = std::thread([this] { Run(); });
}

ProgressLine::~ProgressLine() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so the updater cannot miss it between its test and its wait.
    ended_ = true;
    WipeLocked();
  }
  changed_.notify_all();
  if (updater_.joinable()) updater_.join();
}

void ProgressLine::Step(const std::string& step) {
  {
    const std::lock_guard lock(mutex_);
    step_ = step;
  }
  changed_.notify_all();
}

void ProgressLine::Stop() {
  const std::lock_guard lock(mutex_);
  // With no step ProgressText returns nothing, so the updater cannot redraw the wiped line.
  step_.clear();
  WipeLocked();
}

void ProgressLine::WipeLocked() {
  if (shownWidth_ == 0) return;
  out_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
  shownWidth_ = 0;
}

// Rewrites the line a few times a second, and at once when the step changes.
void ProgressLine::Run() {
  std::unique_lock lock(mutex_);
  while (!ended_) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
    if (const auto text = ProgressText(command_, step_, elapsed, delay_)) {
      const size_t width = text->size();
      out_ << '\r' << *text;
      if (width < shownWidth_) out_ << std::string(shownWidth_ - width, ' ');
      out_ << std::flush;
      shownWidth_ = std::max(shownWidth_, width);
    }
    // Sleeps out the rest of the delay first, then 250 ms at a time.
    const auto wait = elapsed < delay_ ? delay_ - elapsed : std::chrono::milliseconds(250);
    changed_.wait_for(lock, wait);
  }
}

}  // namespace lexgen

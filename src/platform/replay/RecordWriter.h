#pragma once
/// Writes records of runs on a thread of its own, so that the frame loop never waits on the disk:
/// the game thread only hands over bytes. A file is begun as a new file renamed into its place (a
/// link or a FIFO standing there is replaced, never followed or opened), then appended to as
/// blocks come, flushed to the system after each one, so a kill loses at most the block being
/// written. Where there are no threads (the web build), each job is done at once on the caller's
/// thread.
///
/// No wait on the writer is unbounded: Flush gives up after its time (one log line), and the
/// writer's end waits as long at most, leaving a thread stuck on the disk to finish on its own,
/// so that nothing of a record holds up the game's save at exit.
#include <memory>
#include <string>
#include <thread>

namespace eng {

class RecordWriter {
 public:
  /// How long Flush and the writer's end wait at most by default.
  static constexpr double kWaitSeconds = 5.0;

  RecordWriter();
  /// Writes what is queued, then stops its thread (waiting kWaitSeconds at most).
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  /// Starts the file at `path` afresh with `bytes` (its folder is made when missing).
  void Begin(std::string path, std::string bytes);
  /// Appends `bytes` to the file at `path`, begun before (a file not begun is not written).
  void Append(std::string path, std::string bytes);
  /// Closes the file at `path`: nothing more is appended to it.
  void Close(std::string path);
  /// Once everything before it is written, puts a copy of `from` in place of `to` (a whole new
  /// file, renamed over the old one, so `to` is never half written).
  void Copy(std::string from, std::string to);
  /// Returns once everything handed over so far is written, or after `maxSeconds` (false, with
  /// one log line).
  bool Flush(double maxSeconds = kWaitSeconds);
  /// Jobs handed over and not yet done.
  size_t queued() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
  std::thread _thread;
};

}  // namespace eng

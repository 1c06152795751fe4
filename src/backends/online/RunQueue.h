#pragma once
/// The records of finished runs the server has not taken yet: one file each in a folder of the
/// data folder, put there whole (a new file renamed into its place) by whoever keeps the records,
/// and taken out only once the server has the run. A kill, a restart or a server that does not
/// answer loses none; a record sent again after a kill in the middle of its sending counts once,
/// since the server knows a run by its record's SHA-256.
///
/// The files' names sort in the order the runs ended (NewName). Anything else in the folder (a
/// link, a folder, a file of another name) is set aside ("... .damaged-TIME") and left alone.
/// The queue holds at most kMaxRuns: past it, the oldest runs go first (the log says so once), so
/// that the latest runs, where a new best is, always wait their turn.
///
///   RunQueue runs(dataDir + "/online-runs");
///   writer.Copy(latest, runs.folder() + "/" + RunQueue::NewName(made++));  // as a run ends
///   runs.Scan();
///   if (!runs.empty()) send(runs.Read(runs.front())) ...; runs.Remove(runs.front());
#include <string>
#include <vector>

namespace eng {

class RunQueue {
 public:
  /// The most runs kept waiting.
  static constexpr size_t kMaxRuns = 200;
  /// The biggest record the server takes (its limit for a run's record).
  static constexpr size_t kMaxRecordBytes = 1u << 20;
  /// How a queued record's name ends.
  static constexpr const char* kSuffix = ".orvrec";

  /// The queue in `folder` (made when it is first scanned; empty: no queue).
  explicit RunQueue(std::string folder);

  /// A new file's name, after every name given before by the clock and, within a millisecond, by
  /// `sequence` (the caller's count of the names it made): "TIME-SEQUENCE.orvrec".
  static std::string NewName(unsigned long long sequence);

  /// Reads the folder again: the runs waiting, oldest first. Sets aside what is no queued run,
  /// and takes out the oldest runs beyond kMaxRuns.
  void Scan();
  const std::vector<std::string>& names() const { return _names; }
  bool empty() const { return _names.empty(); }
  const std::string& front() const { return _names.front(); }
  /// The bytes of the queued run `name`; false when it cannot be read (it is then set aside).
  bool Read(const std::string& name, std::string& bytes);
  /// Takes `name` out: the server has it, or will never take it.
  void Remove(const std::string& name);
  /// Runs taken out unsent at the bound, since the start.
  size_t dropped() const { return _dropped; }
  const std::string& folder() const { return _folder; }

 private:
  void SetAsideEntry(const std::string& path, const std::string& why);

  std::string _folder;
  std::vector<std::string> _names;
  size_t _dropped = 0;
  bool _warnedFull = false;
  bool _warnedFolder = false;
};

}  // namespace eng

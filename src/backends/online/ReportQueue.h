#pragma once
/// What the game has to tell the online service and has not told it yet, in a file of the data
/// folder, so that nothing is lost to a server that does not answer, a kill or a restart: an
/// entry is written before it is sent and taken out only once the server has taken it. The
/// server takes each kind of entry idempotently (an achievement reported twice is reported once),
/// so an entry sent again after a kill in the middle of its sending still counts once.
///
/// The file is rewritten whole through a new file and a rename at every change. One that cannot
/// be read (damaged, not JSON of this shape, too large) or that is a link, a folder or anything but
/// a plain file is set aside (renamed "... .damaged-TIME") and the queue starts anew; the log says
/// so once.
///
///   ReportQueue queue(dataDir + "/online-queue.json");
///   queue.Add({"achievement", "GreenPlatformJumps"});
///   for (const ReportQueue::Entry& e : queue.entries()) ...;  // send; on the server's answer:
///   queue.Remove(e);
#include <string>
#include <vector>

namespace eng {

class ReportQueue {
 public:
  struct Entry {
    std::string kind;  // "achievement"
    std::string name;  // the achievement's name on the service
    bool operator==(const Entry&) const = default;
  };
  /// The most entries kept (an entry past it is refused, and logged once).
  static constexpr size_t kMaxEntries = 10000;

  /// Reads `file` (empty: a queue in memory only).
  explicit ReportQueue(std::string file);

  /// Adds `entry` unless the queue holds it; false when it could not be kept in the file (it is
  /// still held in memory and written with the next change).
  bool Add(const Entry& entry);
  /// Takes `entry` out (once the server has taken it).
  void Remove(const Entry& entry);
  const std::vector<Entry>& entries() const { return _entries; }
  bool empty() const { return _entries.empty(); }
  /// Where a file that could not be read was moved to (empty: none was).
  const std::string& setAside() const { return _setAside; }

 private:
  void Load();
  bool Save();

  std::string _file;
  std::vector<Entry> _entries;
  std::string _setAside;
  bool _warnedWrite = false;
  bool _warnedFull = false;
};

}  // namespace eng

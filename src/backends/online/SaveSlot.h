#pragma once
/// Where this device stands with the player's saved game on the server, in a file of the data
/// folder: the version of the save it last received, the crystal balance that save held (the base
/// the server adds this device's change to), and whether a save is waiting to be sent. The
/// progress itself is the stored settings: a save sent later sends them as they are then, so a
/// newer save always replaces an unsent older one.
///
/// The file is written whole through a new file and a rename; one that cannot be read (damaged,
/// a link, a folder) is set aside and the slot starts anew, as a device that never saved.
#include <string>

namespace eng {

class SaveSlot {
 public:
  /// Reads `file` (empty: a slot in memory only).
  explicit SaveSlot(std::string file);

  long long version() const { return _version; }
  int base() const { return _base; }
  bool pending() const { return _pending; }

  /// A save is due (kept through a restart until Received or Refused).
  void Want();
  /// The server answered a save: its version and the balance it holds now. `stillPending`: the
  /// game asked for another save while this one was under way.
  void Received(long long version, int base, bool stillPending);
  /// The server will never take the save as it stands: it is not sent again until the next one.
  void Refused();

 private:
  void Load();
  void Save();

  std::string _file;
  long long _version = 0;
  int _base = 0;
  bool _pending = false;
  bool _warnedWrite = false;
};

}  // namespace eng

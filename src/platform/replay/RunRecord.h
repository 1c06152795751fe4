#pragma once
/// The record of a run: what the game read of its input each frame and each frame's time step,
/// with what the run started from (the build, the scene, the random source, the stored settings),
/// so that the same frames played back are the same run.
///
/// The file is small and append-only: an 8-byte mark, then blocks of [kind:1][length:4][payload]
/// [CRC-32 of all before it in the block:4], little-endian. The first block is the start (format
/// version first), frame blocks follow (each on its own: no state carries from one to the next),
/// and an end block closes a finished run. A block cut short or failing its check at the very end
/// of the file is a torn tail (the game was killed while writing): it is cut off. A block that
/// fails its check with more after it is damage, and the record is refused.
///
/// Tilt and the pointer's target are kept on a grid of 1/16384 (kInputGrid): the recorder puts the
/// value back on that grid before the game reads it, so what is kept is exactly what was read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

/// One setting as the run started with it.
struct RecordedSetting {
  std::string key;
  std::variant<int, float, std::string> value;
};

/// What a run started from.
struct RecordStart {
  std::string build;  // the game's version: another build may play the same input otherwise
  std::string scene;
  uint32_t random[4] = {0, 0, 0, 0};
  float timeScale = 1;
  int screenWidth = 0, screenHeight = 0;  // the logical surface the pointer's positions are on
  std::vector<RecordedSetting> settings;
};

/// A pointer or focus event of a frame, as the user interface saw it (pointers in canvas
/// coordinates, logical pixels with y up).
struct RecordedEvent {
  enum class Kind : uint8_t { PointerDown = 1, PointerUp, PointerMove, FocusLost, FocusGained };
  Kind kind = Kind::PointerDown;
  float x = 0, y = 0;
  bool operator==(const RecordedEvent&) const = default;
};

/// One frame: its time step and what the game read.
struct RecordedFrame {
  double step = 0;
  float tilt = 0;
  std::optional<float> pointer;
  bool tap = false;
  bool back = false;
  uint32_t firstEvent = 0;  // into RunRecord::events
  uint32_t eventCount = 0;
};

/// What the run ended with, when it ended (not when the game was killed).
struct RecordEnd {
  double score = 0;
};

struct RunRecord {
  static constexpr uint16_t kFormat = 1;
  /// Records larger than this are refused unread, and a recording stops before it grows past it.
  static constexpr size_t kMaxBytes = 50u * 1024 * 1024;
  /// Frames and events a record may hold (about nine hours at 60 frames a second): what a record
  /// takes in memory when it plays stays under 100 MB, whatever its bytes. A recording stops there.
  static constexpr size_t kMaxFrames = size_t{1} << 21;
  static constexpr size_t kMaxEvents = size_t{1} << 21;
  static constexpr float kInputGrid = 16384.0f;

  RecordStart start;
  std::vector<RecordedFrame> frames;
  std::vector<RecordedEvent> events;
  std::optional<RecordEnd> end;
  /// A torn tail was cut off.
  bool cutShort = false;
};

/// NothingToPlay: a whole start and not one frame (a run stopped before its first block was
/// written); there is nothing to play or check.
enum class RecordError { None, Empty, TooBig, NotARecord, FutureFormat, Damaged, NothingToPlay };

struct RecordReadResult {
  RecordError error = RecordError::None;
  /// One line saying what is wrong (empty when nothing is).
  std::string message;
  RunRecord record;
};

/// Reads a record from its bytes. Never throws, whatever the bytes.
RecordReadResult ParseRunRecord(std::string_view bytes);
/// Reads the file at `path` (refusing more than RunRecord::kMaxBytes before reading it, and a
/// FIFO, a device or a folder without waiting on it).
RecordReadResult ReadRunRecord(const std::string& path);
/// The end of the record at `path`, read from the file's last bytes alone (a record that ended
/// closes with it); nothing when the file is not a record of at most kMaxBytes that ends so.
std::optional<RecordEnd> ReadRecordEnd(const std::string& path);

/// Puts `v` on the record's input grid (non-finite values become 0).
float OnInputGrid(float v);

/// Builds a record's bytes: the mark and start block, frames as they come, blocks as they fill.
class RunRecordEncoder {
 public:
  /// Frames per frame block: a second at 60 frames a second, so a kill loses at most about that.
  static constexpr int kFramesPerBlock = 60;

  /// The mark and the start block.
  static std::string Begin(const RecordStart& start);
  /// Adds a frame (tilt and pointer already on the grid); its events are `events`.
  void Add(const RecordedFrame& frame, const RecordedEvent* events, size_t eventCount);
  /// A full block is ready to be taken.
  bool BlockFull() const { return _frames >= kFramesPerBlock; }
  /// The frames added since the last call as one block (empty when there are none).
  std::string TakeBlock();
  /// The end block.
  static std::string End(const RecordEnd& end);

 private:
  std::string _body;
  uint32_t _frames = 0;
  // The last values written in this block: each frame says only what changed.
  double _step = 0;
  int64_t _stepMicros = 0;
  int32_t _tilt = 0;
  int32_t _pointer = 0;
};

}  // namespace eng

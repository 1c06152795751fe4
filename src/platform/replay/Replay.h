#pragma once
/// Recording a run at the engine's input boundary and playing it back.
///
/// RunRecorder notes, each frame, what the game reads: the time step, tilt, the pointer's target,
/// taps, the back command, and the pointer presses, releases and drags and focus changes the user
/// interface sees. It must be added after the input system, so that it sees the frame's input
/// before any behaviour reads it. Blocks go to a RecordWriter's thread.
///
/// RunPlayer puts a record's input in place of the player's, frame by frame: the frame loop takes
/// each frame's step from it (NextStep), it sets what the game reads after the input system has
/// run, and it hands each frame's pointer events to the frame's events ahead of the user interface.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/replay/RecordWriter.h"
#include "platform/replay/RunRecord.h"

namespace eng {

class Store;

/// What a run started now in `context` starts from: the random source, the time scale, the logical
/// screen and every setting in `store` (none when it is null).
RecordStart StartHere(const Context& context, std::string build, std::string scene, const Store* store);
/// Puts the settings of `start` into `store` (a throw-away copy, for playback).
void ApplySettings(const RecordStart& start, Store& store);
/// Puts the random source and the time scale of `context` where `start` had them.
void ApplyStart(const RecordStart& start, Context& context);

class RunRecorder final : public EngineSystem {
 public:
  RunRecorder();
  ~RunRecorder() override;

  /// Records from the next frame on into each file of `paths`, starting them afresh. A record
  /// stops by itself (no end, one log line) before it would hold more than a record may
  /// (RunRecord::kMaxBytes, kMaxFrames, kMaxEvents), so that every record made can be played.
  void Start(const RecordStart& start, std::vector<std::string> paths);
  /// Goes on with `record`'s run, which has just been played to its last frame: the files start
  /// afresh with its start and frames, and the frames from the next one on follow them.
  void Resume(const RunRecord& record, std::vector<std::string> paths);
  /// Hands over the frames not yet written and, when given, the end of the run; the files are then
  /// complete once the writer is done (writer().Flush()).
  void Stop(std::optional<RecordEnd> end);
  bool recording() const { return _recording; }
  /// Frames recorded since Start.
  long frames() const { return _frames; }
  RecordWriter& writer() { return *_writer; }
  /// The engine context it records from: its engine's, once it is added to one; a system that
  /// keeps a recorder of its own hands it its engine's.
  void UseContext(Context& context) { _context = &context; }

  void Added() override { UseContext(engine()->context()); }
  void BeginFrame() override;

 private:
  void HandOver(std::string block);
  void StopAtLimit(const char* what);

  Context* _context = nullptr;
  std::unique_ptr<RecordWriter> _writer;
  bool _recording = false;
  std::vector<std::string> _paths;
  RunRecordEncoder _encoder;
  std::vector<RecordedEvent> _events;  // this frame's, reused
  bool _mouseHeld = false;
  long _frames = 0;
  size_t _bytes = 0;   // handed over to each file so far
  size_t _eventsKept = 0;
};

class RunPlayer final : public EngineSystem {
 public:
  /// Plays `record` from its first frame on: the next frame is its frame 0. Its first frame's
  /// events are handed over now, so call it before the frame before that one ends at the latest
  /// (at a scene load, or before the first frame).
  void Play(RunRecord record);
  /// Stops playing; the player's own input is back with the next frame.
  void Stop();
  bool playing() const { return _playing; }
  /// The step of the next frame; nothing when the record's frames are all played.
  std::optional<double> NextStep() const;
  /// Every frame of the record was played.
  bool finished() const { return _playing && _next >= _record.frames.size(); }
  /// Frames played so far.
  size_t played() const { return _next; }
  const RunRecord& record() const { return _record; }
  /// The engine context it plays into: its engine's, once it is added to one; a system that keeps
  /// a player of its own hands it its engine's.
  void UseContext(Context& context) { _context = &context; }

  void Added() override { UseContext(engine()->context()); }
  void BeginFrame() override;
  void EndFrame() override;

 private:
  void PushEvents(size_t frame);

  Context* _context = nullptr;
  RunRecord _record;
  bool _playing = false;
  size_t _next = 0;
  bool _inFrame = false;
};

}  // namespace eng

/*
 * Turns live input into a stream of recorded frames and turns such a stream back into input. While
 * recording, each frame's input is rounded to a grid, written back to the live input and added to
 * an encoder, whose full blocks go to the writer for each path. In playback the held state (tilt,
 * pointer target, tap, back) is set as a frame begins, but pointer and focus events are queued one
 * frame earlier, when the previous frame ends. Both sides start from a RecordStart: StartHere
 * takes it, while ApplyStart and ApplySettings put parts of it back.
 */
#include "platform/replay/Replay.h"

#include "platform/core/Camera.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "platform/ui/UiSystem.h"

namespace eng {

RecordStart StartHere(const Context& context, std::string build, std::string scene, const Store* store) {
  RecordStart s;
  s.build = std::move(build);
  s.scene = std::move(scene);
  context.random().GetState(s.random);
  s.timeScale = context.time().timeScale();
  s.screenWidth = context.screen().width();
  s.screenHeight = context.screen().height();
  if (store)
    store->ForEach([&s](std::string_view key, const int* i, const float* f, const std::string* text) {
      // The value starts as the int 0 and takes the type of whichever pointer is set, so
      // ApplySettings can later store it under the same type.
      RecordedSetting setting{std::string(key), 0};
      if (i) setting.value = *i;
      if (f) setting.value = *f;
      if (text) setting.value = *text;
      s.settings.push_back(std::move(setting));
    });
  return s;
}

// A setting holds one of the three types, so just one branch runs for each. Keys that the store
// has and the record lacks keep their values.
void ApplySettings(const RecordStart& start, Store& store) {
  for (const RecordedSetting& s : start.settings) {
    if (const int* i = std::get_if<int>(&s.value)) store.SetInt(s.key, *i);
    if (const float* f = std::get_if<float>(&s.value)) store.SetFloat(s.key, *f);
    if (const std::string* t = std::get_if<std::string>(&s.value)) store.SetString(s.key, *t);
  }
}

// Restores only the random state and time scale; the recorded screen size is left to the caller,
// and the settings go through ApplySettings.
void ApplyStart(const RecordStart& start, Context& context) {
  context.random().SetState(start.random);
  context.time().SetTimeScale(start.timeScale);
}

// --- recording ---

RunRecorder::RunRecorder() : _writer(std::make_unique<RecordWriter>()) { _events.reserve(16); }

// Hands over the pending frames without an end block. The writer is destroyed after this body, and
// its destructor then waits a bounded time for the queue.
RunRecorder::~RunRecorder() {
  if (_recording) Stop(std::nullopt);
}

void RunRecorder::Start(const RecordStart& start, std::vector<std::string> paths) {
  if (_recording) Stop(std::nullopt);
  _paths = std::move(paths);
  const std::string head = RunRecordEncoder::Begin(start);
  for (const std::string& p : _paths) _writer->Begin(p, head);
  _encoder = RunRecordEncoder{};
  _mouseHeld = false;
  _frames = 0;
  // Counts the bytes of one file, not the sum over all paths, because the size limit holds for
  // each file.
  _bytes = head.size();
  _eventsKept = 0;
  _recording = true;
}

// The pending block is not written here and no end block follows, so the files end at the last
// block handed over.
void RunRecorder::StopAtLimit(const char* what) {
  LogWarning("record", std::string("the record stops here: it holds as many ") + what + " as a record may");
  _recording = false;
  for (const std::string& p : _paths) _writer->Close(p);
}

void RunRecorder::Resume(const RunRecord& record, std::vector<std::string> paths) {
  Start(record.start, std::move(paths));
  using RK = RecordedEvent::Kind;
  for (const RecordedFrame& f : record.frames) {
    // Testing firstEvent first keeps the subtraction from wrapping. With 8 events, firstEvent 5
    // and eventCount 4, 4 <= 3 fails and the frame is kept without events.
    const bool inRange = f.firstEvent <= record.events.size() && f.eventCount <= record.events.size() - f.firstEvent;
    const RecordedEvent* events = inRange && f.eventCount ? &record.events[f.firstEvent] : nullptr;
    const size_t count = inRange ? f.eventCount : 0;
    _encoder.Add(f, events, count);
    for (size_t i = 0; i < count; i++) {
      // Rebuilds the held state from the old events, so that a drag still going on at the last
      // played frame has its next moves recorded.
      if (events[i].kind == RK::PointerDown) _mouseHeld = true;
      if (events[i].kind == RK::PointerUp) _mouseHeld = false;
    }
    _frames++;
    _eventsKept += count;
    if (_encoder.BlockFull()) HandOver(_encoder.TakeBlock());
  }
}

void RunRecorder::HandOver(std::string block) {
  // Stop may find no frames pending, and TakeBlock then returns an empty string, which must not
  // count as a block.
  if (block.empty()) return;
  // Room is kept for the end block (kind, length, score, check).
  if (_bytes + block.size() + 17 > RunRecord::kMaxBytes) {
    StopAtLimit("bytes");
    return;
  }
  _bytes += block.size();
  // Every path but the last gets a copy and the last takes the block itself. Writing i + 1 < size
  // keeps the bound right when there are no paths.
  for (size_t i = 0; i + 1 < _paths.size(); i++) _writer->Append(_paths[i], block);
  if (!_paths.empty()) _writer->Append(_paths.back(), std::move(block));
}

void RunRecorder::Stop(std::optional<RecordEnd> end) {
  if (!_recording) return;
  HandOver(_encoder.TakeBlock());
  // Handing over the frames may have hit the byte limit and cleared _recording. The end is then
  // left out, since it would follow frames that are missing. Closing the paths again below does
  // nothing, as the writer ignores a path it does not have open.
  if (end && _recording) HandOver(RunRecordEncoder::End(*end));
  _recording = false;
  for (const std::string& p : _paths) _writer->Close(p);
}

void RunRecorder::BeginFrame() {
  if (!_recording) return;
  RecordedFrame f;
  f.step = _context->time().frameStep();
  // Back on the record's grid before anything reads it, so that what is kept is what was read.
  f.tilt = OnInputGrid(_context->input().tilt());
  _context->input().SetTilt(f.tilt);
  if (std::optional<float> p = _context->input().pointerTarget()) {
    f.pointer = OnInputGrid(*p);
    _context->input().SetPointerTarget(f.pointer);
  }
  f.tap = _context->input().tapBegan();
  f.back = _context->input().backPressed();

  _events.clear();
  using Kind = InputEvent::Kind;
  using RK = RecordedEvent::Kind;
  for (const InputEvent& e : _context->frameEvents().Current()) {
    switch (e.kind) {
      case Kind::MouseDown:
      case Kind::MouseUp: {
        // Touches also come as mouse events; the finger's own events are kept.
        if (e.fromTouch || e.button != MouseButton::Left) break;
        // Set on press and release alike; the move case below reads it, so moves without the left
        // button held are dropped.
        _mouseHeld = e.kind == Kind::MouseDown;
        Vector2 p = WindowToCanvas(_context->screen(), e.x, e.y, e.windowId);
        _events.push_back({e.kind == Kind::MouseDown ? RK::PointerDown : RK::PointerUp, p.x, p.y});
        break;
      }
      case Kind::MouseMove:
        // Only a drag moves anything of the interface (a slider); steering by the mouse is in
        // the pointer's target.
        if (!e.fromTouch && _mouseHeld) {
          Vector2 p = WindowToCanvas(_context->screen(), e.x, e.y, e.windowId);
          _events.push_back({RK::PointerMove, p.x, p.y});
        }
        break;
      case Kind::FingerDown:
      case Kind::FingerUp:
      case Kind::FingerMove: {
        // Fingers are stored as plain pointer events in canvas coordinates. Which finger it was is
        // not kept.
        Vector2 p = TouchToCanvas(_context->screen(), e.x, e.y, e.windowId);
        RK k = e.kind == Kind::FingerDown ? RK::PointerDown : e.kind == Kind::FingerUp ? RK::PointerUp : RK::PointerMove;
        _events.push_back({k, p.x, p.y});
        break;
      }
      case Kind::FocusLost: _events.push_back({RK::FocusLost, 0, 0}); break;
      case Kind::FocusGained: _events.push_back({RK::FocusGained, 0, 0}); break;
      default: break;
    }
  }
  // Checked before the frame is added, so a frame that would pass a limit is dropped whole, never
  // stored with part of its events.
  if (static_cast<size_t>(_frames) + 1 > RunRecord::kMaxFrames || _eventsKept + _events.size() > RunRecord::kMaxEvents) {
    HandOver(_encoder.TakeBlock());
    // Handing over the block may already have stopped the record at its byte limit; the test
    // avoids a second warning and a second close.
    if (_recording) StopAtLimit(static_cast<size_t>(_frames) + 1 > RunRecord::kMaxFrames ? "frames" : "events");
    return;
  }
  _encoder.Add(f, _events.data(), _events.size());
  _frames++;
  _eventsKept += _events.size();
  if (_encoder.BlockFull()) HandOver(_encoder.TakeBlock());
}

// --- playback ---

void RunPlayer::Play(RunRecord record) {
  _record = std::move(record);
  _playing = true;
  _next = 0;
  PushEvents(0);
}

void RunPlayer::Stop() {
  _playing = false;
  _record = RunRecord{};
  _next = 0;
}

// Only looks at the next frame; EndFrame is what moves on. Nothing is returned both when not
// playing and when the frames have run out, and finished() tells the two apart.
std::optional<double> RunPlayer::NextStep() const {
  if (!_playing || _next >= _record.frames.size()) return std::nullopt;
  return _record.frames[_next].step;
}

// A frame past the last is ignored, which happens when EndFrame runs on the last one. Event ranges
// must lie within the record, as ParseFrames makes them.
void RunPlayer::PushEvents(size_t frame) {
  if (frame >= _record.frames.size()) return;
  const RecordedFrame& f = _record.frames[frame];
  const float height = static_cast<float>(_context->screen().height());
  for (uint32_t i = 0; i < f.eventCount; i++) {
    const RecordedEvent& r = _record.events[f.firstEvent + i];
    InputEvent e;
    using RK = RecordedEvent::Kind;
    switch (r.kind) {
      case RK::PointerDown: e.kind = InputEvent::Kind::MouseDown; break;
      case RK::PointerUp: e.kind = InputEvent::Kind::MouseUp; break;
      case RK::PointerMove: e.kind = InputEvent::Kind::MouseMove; break;
      case RK::FocusLost: e.kind = InputEvent::Kind::FocusLost; break;
      case RK::FocusGained: e.kind = InputEvent::Kind::FocusGained; break;
    }
    // Window 0: the position is on the logical surface already (y down).
    e.windowId = 0;
    e.x = r.x;
    // Recorded positions have y up and window events have y down: on a surface 720 high, a
    // recorded y of 700 becomes 20.
    e.y = height - r.y;
    _context->frameEvents().Push(e);
  }
}

void RunPlayer::BeginFrame() {
  _inFrame = false;
  if (!_playing || _next >= _record.frames.size()) return;
  const RecordedFrame& f = _record.frames[_next];
  _context->input().SetTilt(f.tilt);
  _context->input().SetPointerTarget(f.pointer);
  _context->input().SetTapBegan(f.tap);
  _context->input().SetBackPressed(f.back);
  _inFrame = true;
}

void RunPlayer::EndFrame() {
  // Advances only if BeginFrame applied a recorded frame. When Play is called in the middle of an
  // ordinary frame, the end of that frame therefore does not skip frame 0.
  if (!_inFrame) return;
  _inFrame = false;
  _next++;
  PushEvents(_next);
}

}  // namespace eng

#pragma once
/// What the frame loop asks of the stored settings: hand over a frame's writes, wait for those
/// handed over, start a backup at scene loads. eng::Store is the one the game uses; the object core
/// sees only this, so it links no database.
namespace eng {

class FrameStore {
 public:
  virtual ~FrameStore() = default;
  /// After every frame.
  virtual void EndFrame() = 0;
  /// When the engine shuts down.
  virtual void Flush() = 0;
  /// At every scene load, before the new scene is built: starts a backup of what is stored,
  /// which the game does not wait for.
  virtual void StartBackup() = 0;
};

}  // namespace eng

#pragma once
/// What one engine keeps for itself and its game: the clock, input state, random source, object
/// registry, routines, resources, frame events, the screen and the main camera. The engine owns
/// one; game code reaches it through its component (`time()`, `input()`, `random()`), systems
/// through their engine. Nothing here is shared with another engine of the process.
namespace eng {

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

}  // namespace eng

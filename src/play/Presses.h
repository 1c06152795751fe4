#pragma once
/// Buttons pressed by name, one after another, the way a person would press them (for looking at
/// a panel from the command line: `orvanta --press AlbumButton --press NextButton`). Each press
/// waits until its button is on screen at its full size, enabled and not covered, and a moment more.
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace play {

/// Adds the presses to `engine`; they begin with the first scene and stop when all are done.
void InstallPresses(eng::Engine& engine, std::vector<std::string> buttons);

}  // namespace play

// orvanta: the game's executable. Parses the command line, opens the stored settings, registers
// the scenes and runs the frame loop (in a window, or headless at fixed 1/60 s frames).
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "content/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Store.h"
#include "platform/Time.h"

namespace {

int Fail(const std::string& line) {
  std::fprintf(stderr, "orvanta: %s\n", line.c_str());
  return 2;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = ParseCommandLine(args, error);
  if (!parsed) return Fail(error);
  CommandLine cl = *parsed;
  if (cl.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("orvanta %s\n", ORVANTA_VERSION);
    return 0;
  }

  std::string dataDir = cl.dataDir.empty() ? eng::DefaultDataDir("Orvanta", "Orvanta") : cl.dataDir;
  if (dataDir.empty()) return Fail("no data folder: pass --data-dir DIR");
  if (!eng::PrepareDataDir(dataDir, error)) return Fail(error);

  eng::Store store;
  if (!store.Open(dataDir)) return Fail("cannot use data folder \"" + dataDir + "\"");
  eng::InstallPrefs(&store);

  eng::Random::InitState(cl.seed ? *cl.seed : static_cast<unsigned long long>(std::time(nullptr)));

  eng::Engine engine;
  engine.SetStore(&store);
  content::RegisterScenes(engine);
  std::string scene = cl.scene.empty() ? content::FirstScene() : cl.scene;
  if (!engine.HasScene(scene)) return Fail("unknown scene \"" + scene + "\"");
  engine.LoadSceneNow(scene);

  for (long frame = 0; cl.frames < 0 || frame < cl.frames; frame++) {
    if (!engine.KeepRunning()) break;
    engine.Frame(1.0 / 60.0);
  }

  if (cl.report) {
    eng::Scene* s = engine.activeScene();
    std::string loaded;
    for (auto& n : engine.scenesLoaded()) loaded += (loaded.empty() ? "" : ",") + JsonString(n);
    std::printf("{\"scene\":%s,\"frames\":%ld,\"gameSeconds\":%.3f,\"score\":%s,\"platforms\":%d,\"deaths\":%d,"
                "\"scenesLoaded\":[%s]}\n",
                JsonString(s ? s->name() : "").c_str(), engine.frames(), eng::Time::time(), "0", 0, 0,
                loaded.c_str());
  }
  return 0;
}

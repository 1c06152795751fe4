#pragma once
// The game as the scene and world benches drive it: its systems and scenes on an engine whose
// settings live in memory and whose app-services kit is the machine's, with the random source
// seeded alike for every run.
#include <memory>

#include "backends/local/LocalAppServices.h"
#include "content/Content.h"
#include "core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "play/Systems.h"

namespace bench {

struct Game {
  eng::Store store;
  // The machine's app-services kit, as the game has it: its check passes, so no scene load logs.
  eng::LocalAppServices appServices{"Orvanta", {std::string(paths::Localization)}};
  eng::Services services;
  std::unique_ptr<eng::Engine> engine;  // goes first: it holds the services

  explicit Game(const play::SystemOptions& options) {
    store.OpenInMemory();
    services.UseStore(store);
    services.appServices = &appServices;
    engine = std::make_unique<eng::Engine>(services);
    engine->context().random().InitState(1);
    play::InstallSystems(*engine, options);
    content::RegisterScenes(*engine);
  }
};

}  // namespace bench

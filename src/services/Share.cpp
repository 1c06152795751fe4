/*
 * Shares a score together with a picture of the screen. ShareResult fixes the text at the press
 * and starts a coroutine that captures, encodes, writes and shares, in that order, each step
 * needing the one before. ScoreScene picks the world for both the text and the button's
 * visibility, so the two agree on whose score is meant.
 */
#include "services/Share.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/Services.h"
#include "platform/core/ShareSheet.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"

std::string Share::StoreLink() {
  return std::string("https://") + ORVANTA_STORE_HOST + "/store/apps/details?id=" + ORVANTA_PACKAGE_ID;
}

// Empty when there is no current scene, or when the stored world name is empty; Start hides the
// button in the second case.
std::string Share::ScoreScene() const {
  if (_lastWorldPlayed) return services().store->Get(keys::ResetWorldName);
  return scene() ? scene()->name() : std::string();
}

void Share::Start() {
  // Nothing to share before any world has been played.
  if (_lastWorldPlayed) {
    const std::string world = ScoreScene();
    if (world.empty() || !services().store->HasKey(keys::LastScore(world))) gameObject()->SetActive(false);
  }
}

void Share::ShareResult() {
  // Kept in a member because the coroutine reads it only after its wait for the end of the frame.
  _shareText = "I was able to earn " + services().store->Get(keys::LastScore(ScoreScene())) +
               " points in Orvanta!";
  StartCoroutine(TakeScreenshotAndShare());
}

eng::Routine Share::TakeScreenshotAndShare() {
  co_await eng::WaitForEndOfFrame();
  auto* renderer = engine().system<eng::Renderer>();
  std::vector<unsigned char> rgb, png;
  int width = 0, height = 0;
  // Evaluated left to right: encoding runs only on a captured picture, and a missing renderer, a
  // failed capture and a failed encoding all end here.
  if (!renderer || !renderer->CaptureScreen(rgb, width, height) || !eng::Renderer::EncodePng(rgb, width, height, png)) {
    eng::LogWarning("share", "no picture of the screen to share");
    co_return;
  }
  const std::string& folder = services().cacheDir;
  if (folder.empty()) {
    eng::LogWarning("share", "no cache folder to put the shared picture in");
    co_return;
  }
  std::error_code ec;
  // With `ec` these calls report errors instead of throwing. The code is not read: a folder that
  // could not be made shows up as a failed write below, logged with its reason.
  if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  // A new file renamed over the last one: a link left in its place is replaced, not written through.
  std::string why;
  // The view carries the size explicitly, as PNG data contains zero bytes that would cut a C
  // string short.
  if (!eng::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &why)) {
    eng::LogWarning("share", "cannot write the shared picture " + path + ": " + why);
    co_return;
  }
  eng::ShareSheet& sheet = *services().shareSheet;
  sheet.Share(eng::SharePayload{.file = path, .subject = kSubject, .text = _shareText, .link = StoreLink()});
  if (sheet.IsAppInstalled(kMessagingApp)) sheet.Share(eng::SharePayload{.file = path, .target = kMessagingApp});
}

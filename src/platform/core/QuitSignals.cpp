#include "platform/core/QuitSignals.h"

#include <csignal>

namespace eng {
namespace {

volatile std::sig_atomic_t gReceived = 0;

extern "C" void OnQuitSignal(int sig) {
  gReceived = 1;
  // The next one is not waited for: it ends the process the system's way.
  std::signal(sig, SIG_DFL);
}

}  // namespace

void QuitSignals::Install() {
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

bool QuitSignals::Received() { return gReceived != 0; }

void QuitSignals::Reset() { gReceived = 0; }

}  // namespace eng

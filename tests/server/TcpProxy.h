#pragma once
// A TCP relay on 127.0.0.1 in front of a database, that a test can cut (every connection closed,
// new ones refused) and mend: the database "goes away" and comes back without touching it.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "common/LoopbackSocket.h"

namespace orvtest {

class TcpProxy {
 public:
  TcpProxy(int targetPort) : _target(targetPort) {
    _listener = ListenOnLoopback(64, port);
    _accepting = std::thread([this] { Accept(); });
  }
  ~TcpProxy() {
    _stop = true;
    shutdown(_listener, SHUT_RDWR);
    close(_listener);
    if (_accepting.joinable()) _accepting.join();
    Cut();
    for (auto& t : _pipes)
      if (t.joinable()) t.join();
  }
  /// Closes every relayed connection and refuses new ones until Mend.
  void Cut() {
    _up = false;
    std::lock_guard lock(_mutex);
    for (int fd : _open) shutdown(fd, SHUT_RDWR);
  }
  void Mend() { _up = true; }
  int port = 0;

 private:
  void Accept() {
    while (!_stop) {
      const int client = accept(_listener, nullptr, nullptr);
      if (client < 0) return;
      if (!_up) {
        close(client);
        continue;
      }
      const int server = ConnectToLoopback(_target);
      if (server < 0) {
        close(client);
        continue;
      }
      std::lock_guard lock(_mutex);
      _open.push_back(client);
      _open.push_back(server);
      _pipes.emplace_back([this, client, server] { Relay(client, server); });
    }
  }
  void Relay(int a, int b) {
    char buf[16384];
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (_up && !_stop) {
      if (poll(p, 2, 100) <= 0) continue;
      bool done = false;
      for (int i = 0; i < 2; i++) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n <= 0 || write(p[1 - i].fd, buf, static_cast<size_t>(n)) != n) done = true;
      }
      if (done) break;
    }
    std::lock_guard lock(_mutex);
    std::erase(_open, a);
    std::erase(_open, b);
    close(a);
    close(b);
  }
  int _target;
  int _listener = -1;
  std::atomic<bool> _up{true}, _stop{false};
  std::mutex _mutex;
  std::vector<int> _open;
  std::thread _accepting;
  std::vector<std::thread> _pipes;
};

}  // namespace orvtest

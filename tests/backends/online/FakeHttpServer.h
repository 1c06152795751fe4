#pragma once
// A server on 127.0.0.1 that answers every request with the same bytes, or never answers (it
// takes the connection and holds it), for the client's faults a real server does not make.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/LoopbackSocket.h"

namespace orvtest {

class FakeHttpServer {
 public:
  /// `answer` empty: hold every connection without a word.
  explicit FakeHttpServer(std::string answer) : _answer(std::move(answer)) {
    _listener = ListenOnLoopback(16, port);
    _thread = std::thread([this] { Serve(); });
  }
  ~FakeHttpServer() {
    _stop = true;
    _thread.join();
    for (int fd : _held) close(fd);
    close(_listener);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
  int requests() const { return _requests; }
  int port = 0;

 private:
  void Serve() {
    while (!_stop) {
      pollfd p{_listener, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int client = accept(_listener, nullptr, nullptr);
      if (client < 0) continue;
      _requests++;
      if (_answer.empty()) {
        _held.push_back(client);
        continue;
      }
      // Reads the request's head (enough for the small requests of these tests), then answers.
      char buf[4096];
      pollfd c{client, POLLIN, 0};
      if (poll(&c, 1, 1000) > 0) (void)read(client, buf, sizeof buf);
      size_t sent = 0;
      while (sent < _answer.size()) {
        const ssize_t n = send(client, _answer.data() + sent, _answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      close(client);
    }
  }
  std::string _answer;
  int _listener = -1;
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  std::vector<int> _held;
  std::thread _thread;
};

}  // namespace orvtest

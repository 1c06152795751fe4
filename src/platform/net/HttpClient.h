#pragma once
/// HTTP requests sent from a thread of the client's own, so that the caller never waits on the
/// network: Send() queues a request and returns at once; the answer (or why there is none) comes
/// to `done` on the client's thread, in the order the requests were sent. Whoever listens hands
/// it to the main thread (MainThreadQueue) before it touches the game.
///
///   HttpClient http;
///   http.Send({.method = "POST", .url = base + "/v1/session", .body = "{}", .bearer = token},
///             [&queue](HttpResponse r) { queue.Post([r] { /* on the main thread */ }); });
///
/// An answer's body is cut off at `maxBodyBytes`: such an answer counts as none (`error` says so).
/// A bearer token goes in the Authorization header only, never in a log line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace eng {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  /// Sent as application/json when not empty (or when the method is POST or PUT).
  std::string body;
  /// "Authorization: Bearer ..." when not empty.
  std::string bearer;
  /// The longest the whole exchange may take, connecting included.
  double timeoutSeconds = 10;
};

struct HttpResponse {
  /// The HTTP status; 0 when no answer came (no server, a timeout, a body over the limit).
  int status = 0;
  std::string body;
  /// Why there is no answer (empty when status is not 0); for logs.
  std::string error;
  /// The server's Retry-After, in seconds (0: none).
  long retryAfter = 0;
};

struct HttpClientOptions {
  size_t maxBodyBytes = 4u << 20;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});
  /// Gives up what is queued and the exchange under way (within a second), and ends the thread;
  /// answers not delivered by then are dropped.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Queues `request`; `done` hears its answer on the client's thread. Safe from any thread.
  void Send(HttpRequest request, std::function<void(HttpResponse)> done);
  /// Requests queued or under way. Safe from any thread.
  size_t inFlight() const;

  struct Worker;

 private:
  std::shared_ptr<Worker> _worker;
};

}  // namespace eng

/*
 * Runs HTTP exchanges one after another with libcurl on a single worker thread. Requests wait in a
 * queue behind a mutex; the worker takes the front one, performs it with the lock released, and
 * calls its callback before it looks at the next, so a slow callback delays whatever is queued
 * behind it. The callbacks given to libcurl collect the body and one header into a struct on the
 * worker's stack, and they also watch the stop flag. Destruction sets that flag, wakes the worker
 * and joins it.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace eng {
namespace {

struct Exchange {
  HttpRequest request;
  std::function<void(HttpResponse)> done;
};

struct Received {
  std::string body;
  size_t limit = 0;
  bool overLimit = false;
  long retryAfter = 0;
};

// Returning anything but `n` makes libcurl fail the transfer. A chunk that would pass the limit is
// refused whole: with a limit of 10 and 8 bytes held, 4 more make 12 and end it, while 2 more fit
// exactly.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Received*>(user);
  const size_t n = size * count;
  if (r->body.size() + n > r->limit) {
    r->overLimit = true;
    return 0;  // ends the transfer
  }
  r->body.append(data, n);
  return n;
}

// libcurl hands over one header line per call, and names may come in any case, hence the lowering.
// "Retry-After: 120" gives 120; a negative number becomes 0, and so does the date form, on which
// stol throws.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<Received*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string name = "retry-after:";
  if (line.rfind(name, 0) == 0) {
    try {
      r->retryAfter = std::max(0L, std::stol(line.substr(name.size())));
    } catch (...) {
      r->retryAfter = 0;
    }
  }
  return n;
}

/// Ends an exchange under way once the client is going.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

/// One exchange, on the client's thread (it blocks until the answer, the timeout or `stopping`).
HttpResponse Perform(CURL* curl, const HttpRequest& req, size_t maxBody, const std::atomic<bool>& stopping) {
  HttpResponse out;
  Received received;
  received.limit = maxBody;
  // Clears the options of the previous request but keeps live connections, so the next request to
  // the same host can reuse one.
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl reads 0 as "no timeout", so the floor keeps at least 1 ms: 0 seconds becomes 1, 2.5
  // seconds becomes 2500.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, req.timeoutSeconds) * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(0.001, req.timeoutSeconds) * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
  // Without this libcurl never calls OnProgress, and a stop would have to wait for the timeout.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  const bool hasBody = !req.body.empty() || req.method == "POST" || req.method == "PUT";
  if (hasBody) {
    // libcurl keeps only the pointer, so `req` must outlive the transfer. The explicit size lets a
    // body with zero bytes in it go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
  } else if (req.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  curl_slist* headers = nullptr;
  if (hasBody) headers = curl_slist_append(headers, "Content-Type: application/json");
  // An empty value removes the header libcurl may add to larger bodies, which would make it wait
  // for a "100 Continue" first.
  headers = curl_slist_append(headers, "Expect:");
  std::string auth;
  if (!req.bearer.empty()) {
    auth = "Authorization: Bearer " + req.bearer;
    headers = curl_slist_append(headers, auth.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);
  std::fill(auth.begin(), auth.end(), '\0');
  // Tested before `code`, which would only report a generic write error here.
  if (received.overLimit) {
    out.error = "answer over " + std::to_string(maxBody) + " bytes";
    return out;
  }
  if (code != CURLE_OK) {
    out.error = curl_easy_strerror(code);
    return out;
  }
  // A 404 or 500 still counts as an answer, with its status and body and no error.
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  out.status = static_cast<int>(status);
  out.body = std::move(received.body);
  out.retryAfter = received.retryAfter;
  return out;
}

}  // namespace

struct HttpClient::Worker {
  HttpClientOptions options;
  // Guards `queued` and `busy`. `stopping` is atomic because OnProgress reads it without the lock.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Exchange> queued;
  size_t busy = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;

  void Run() {
    CURL* curl = curl_easy_init();
    for (;;) {
      Exchange next;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queued.empty(); });
        if (stopping) break;
        next = std::move(queued.front());
        queued.pop_front();
        // Set under the same lock as the pop, so inFlight() never misses a request between the
        // two.
        busy = 1;
      }
      HttpResponse answer;
      if (curl) answer = Perform(curl, next.request, options.maxBodyBytes, stopping);
      else answer.error = "no HTTP client";
      // An exchange cut short by the stop ends here, without its callback.
      if (stopping) break;
      // Called without the lock, so a callback may itself call Send() or inFlight(); its own
      // request still counts as in flight.
      if (next.done) next.done(std::move(answer));
      std::lock_guard lock(mutex);
      busy = 0;
    }
    if (curl) curl_easy_cleanup(curl);
  }
};

HttpClient::HttpClient(HttpClientOptions options) : _worker(std::make_shared<Worker>()) {
  // libcurl's global set-up, once for the process, before the first handle.
  [[maybe_unused]] static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  _worker->options = options;
  Worker* w = _worker.get();
  _worker->thread = std::thread([w] { w->Run(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(_worker->mutex);
    // Changed under the mutex so that the worker cannot test the condition, miss the notification
    // and then sleep for good.
    _worker->stopping = true;
    _worker->queued.clear();
  }
  _worker->wake.notify_all();
  // The worker uses a raw pointer to the Worker, so it must end before that is released. A
  // callback must therefore not destroy the client: a thread cannot join itself.
  if (_worker->thread.joinable()) _worker->thread.join();
}

void HttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  {
    std::lock_guard lock(_worker->mutex);
    _worker->queued.push_back({std::move(request), std::move(done)});
  }
  _worker->wake.notify_one();
}

size_t HttpClient::inFlight() const {
  std::lock_guard lock(_worker->mutex);
  return _worker->queued.size() + _worker->busy;
}

}  // namespace eng

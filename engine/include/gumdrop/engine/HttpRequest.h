// One GET request and, once it has ended, its answer.
//
// Made by HttpClient::Get and shared between the caller and the HTTP worker. The transfer runs
// on the worker thread; its outcome becomes visible on the main thread at the start of a frame
// (HttpService publishes it), so a task waiting on the request resumes in a predictable frame.
// Everything below except BlockUntilTransferEnds is for the main thread.
//
// Outcomes: error() None with the answer text; Protocol when the server answered with an HTTP
// status of 400 or more (the answer text is still there); Connection when there was no usable
// answer (refused, timed out, name not found, TLS failure, unsupported address, aborted).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gumdrop/engine/Task.h"

namespace gumdrop::engine {

enum class HttpError : uint8_t { None, Connection, Protocol };

class HttpRequest : public WaitCondition, public std::enable_shared_from_this<HttpRequest> {
  struct Token {};  // only HttpClient makes requests: they must be shared

 public:
  HttpRequest(Token, std::string url, double timeoutSeconds);

  /// How a request ended.
  struct Outcome {
    long status = 0;
    std::string text;
    HttpError error = HttpError::None;
    std::string errorText;
  };

  const std::string& url() const { return url_; }
  double timeoutSeconds() const { return timeoutSeconds_; }

  bool isDone() const { return done_; }
  /// HTTP status of the answer (0 while running or when no answer came).
  long responseCode() const { return outcome_.status; }
  /// The answer's body (also for Protocol errors).
  const std::string& text() const { return outcome_.text; }
  HttpError error() const { return outcome_.error; }
  /// What went wrong, for logs ("" when error() is None).
  const std::string& errorText() const { return outcome_.errorText; }

  /// Ends the request now with a Connection error "request aborted"; the worker drops the
  /// transfer. Nothing happens to a request that is already done.
  void Abort();

  bool keepWaiting() override { return !done_; }

  /// `co_await request->Wait();` in a Task: resumes once the request is done. Holds the request
  /// alive while waiting.
  struct Awaiter {
    std::shared_ptr<HttpRequest> request;
    bool await_ready() const { return !request || request->isDone(); }
    void await_suspend(Task::Handle h) {
      detail::SuspendOn(h, WaitKind::Poll, 0, &Awaiter::StillWaiting, request.get());
    }
    void await_resume() const noexcept {}
    static bool StillWaiting(void* r) { return !static_cast<HttpRequest*>(r)->isDone(); }
  };
  Awaiter Wait() { return Awaiter{shared_from_this()}; }

  /// Blocks the calling thread until the worker has ended the transfer or `maxSeconds` passed;
  /// true when it ended. The outcome is still published at the next frame. For tools and
  /// tests; game code awaits instead.
  bool BlockUntilTransferEnds(double maxSeconds);

 private:
  friend class HttpClient;
  friend class HttpService;

  static std::shared_ptr<HttpRequest> Make(std::string url, double timeoutSeconds);
  /// Worker side: records the outcome (the first one wins). False when one was already there.
  bool Finish(Outcome outcome);
  /// Main thread: makes the recorded outcome visible. False when there was nothing to publish.
  bool Publish();
  /// Main thread: ends the request at once (bad address, abort).
  void Complete(Outcome outcome);
  bool abortRequested() const { return abort_.load(std::memory_order_acquire); }

  std::string url_;
  double timeoutSeconds_;
  std::atomic<bool> abort_{false};

  std::mutex mutex_;  // guards pending_ and transferEnded_
  std::condition_variable ended_;
  std::optional<Outcome> pending_;
  bool transferEnded_ = false;

  bool done_ = false;  // main thread only
  Outcome outcome_;    // main thread only
};

}  // namespace gumdrop::engine

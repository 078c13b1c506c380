// The HTTP worker of a World: one background thread running every transfer with libcurl.
//
// Requests are queued by HttpClient::Get and run on the worker (several can be in flight at
// once, so one slow server does not hold up the others). The worker never touches the World; it
// records each outcome in its request, and BeginFrame publishes finished outcomes on the main
// thread. When the World dies the service stops the worker, drops unfinished transfers and
// joins it; a request its caller abandoned is simply finished and released by the worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gumdrop/engine/HttpRequest.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class HttpService : public WorldService {
 public:
  HttpService();
  ~HttpService() override;
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  int Order() const override { return -1000; }  // before anything that reads a request
  void BeginFrame(World&) override;

  /// Queues a request for the worker (started on first use).
  void Enqueue(std::shared_ptr<HttpRequest> request);
  /// Publishes every outcome the worker has recorded (BeginFrame does this each frame).
  void PublishFinished();
  /// Requests queued or in flight on the worker.
  size_t PendingCount() const;

 private:
  void Run();
  void Wake();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<HttpRequest>> queue_;      // waiting for the worker
  std::vector<std::shared_ptr<HttpRequest>> finished_;  // outcomes to publish
  size_t inFlight_ = 0;
  bool stop_ = false;
  void* multi_ = nullptr;  // the worker's CURLM handle
  std::thread worker_;
};

}  // namespace gumdrop::engine

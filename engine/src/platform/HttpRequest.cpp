/*
 * Carries one outcome from the network worker to the game in two steps. Finish stores it as
 * pending under the mutex and wakes waiters; Publish later moves it to outcome_ and sets done_.
 * Complete skips the pending step and makes a later Finish fail. done_ is read without the lock,
 * so Publish, Complete and Abort belong on one thread.
 */
#include "gumdrop/engine/HttpRequest.h"

#include <chrono>

namespace gumdrop::engine {

HttpRequest::HttpRequest(Token, std::string url, double timeoutSeconds)
    : url_(std::move(url)), timeoutSeconds_(timeoutSeconds) {}

std::shared_ptr<HttpRequest> HttpRequest::Make(std::string url, double timeoutSeconds) {
  return std::make_shared<HttpRequest>(Token{}, std::move(url), timeoutSeconds);
}

bool HttpRequest::Finish(Outcome outcome) {
  {
    std::lock_guard lock(mutex_);
    if (transferEnded_) return false;
    pending_ = std::move(outcome);
    transferEnded_ = true;
  }
  ended_.notify_all();
  return true;
}

bool HttpRequest::Publish() {
  if (done_) return false;
  std::lock_guard lock(mutex_);
  if (!pending_) return false;
  outcome_ = std::move(*pending_);
  pending_.reset();
  done_ = true;
  return true;
}

void HttpRequest::Complete(Outcome outcome) {
  if (done_) return;
  outcome_ = std::move(outcome);
  done_ = true;
  {
    std::lock_guard lock(mutex_);
    transferEnded_ = true;  // the worker's outcome, if one comes, is dropped
    pending_.reset();
  }
  ended_.notify_all();
}

void HttpRequest::Abort() {
  if (done_) return;
  abort_.store(true, std::memory_order_release);
  Outcome o;
  o.error = HttpError::Connection;
  o.errorText = "request aborted";
  Complete(std::move(o));
}

// True means only that the transfer ended; an outcome from Finish still waits for Publish.
bool HttpRequest::BlockUntilTransferEnds(double maxSeconds) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                         [this] { return transferEnded_; });
}

}  // namespace gumdrop::engine

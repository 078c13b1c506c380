// GET requests as game code sends them:
//
//   auto request = HttpClient::Get("https://time.example/api/timezone/Etc/UTC", 10);
//   co_await request->Wait();
//   if (request->error() == HttpError::None) Parse(request->text());
//
// Only http and https addresses are taken; anything else ends at once with a Connection error
// "unsupported address". TLS certificates and host names are verified; redirects are followed
// (at most 5) but never to another scheme, and never from https down to http. Answers over
// 4 MiB are refused.
#pragma once

#include <memory>
#include <string>

#include "gumdrop/engine/HttpRequest.h"

namespace gumdrop::engine {

class HttpClient {
 public:
  /// A time-out of 0 or less (or not a number) means the default, 30 s: the worker never waits
  /// forever on one server.
  static constexpr double kDefaultTimeoutSeconds = 30;
  /// Longer time-outs are cut to this.
  static constexpr double kMaxTimeoutSeconds = 600;
  static constexpr size_t kMaxAnswerBytes = 4u << 20;

  /// Starts a GET on the current World's HTTP worker.
  static std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0);
  /// Why an address is refused ("" when it is acceptable).
  static std::string CheckAddress(const std::string& url);
};

}  // namespace gumdrop::engine

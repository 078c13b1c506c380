/*
 * Starts web requests: Get settles the timeout, checks the address and queues the request with the
 * World's HttpService. A refused address yields a request that is already complete with an error,
 * so callers handle both cases through the same object.
 */
#include "gumdrop/engine/HttpClient.h"

#include <cctype>
#include <cmath>

#include "gumdrop/engine/HttpService.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

std::string HttpClient::CheckAddress(const std::string& url) {
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "unsupported address: it holds a space or control character";
  }
  size_t sep = url.find("://");
  if (sep == std::string::npos) return "unsupported address: no http:// or https:// scheme";
  std::string scheme = url.substr(0, sep);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https")
    return "unsupported address: only http and https are allowed";
  size_t hostEnd = url.find_first_of("/?#", sep + 3);
  if (hostEnd == sep + 3 || sep + 3 >= url.size()) return "unsupported address: no host";
  return "";
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, double timeoutSeconds) {
  // The negated comparison also catches NaN, which gets the default just as zero, negative and
  // infinite values do.
  if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds))
    timeoutSeconds = kDefaultTimeoutSeconds;
  if (timeoutSeconds > kMaxTimeoutSeconds) timeoutSeconds = kMaxTimeoutSeconds;
  auto request = HttpRequest::Make(url, timeoutSeconds);
  if (std::string why = CheckAddress(url); !why.empty()) {
    HttpRequest::Outcome o;
    o.error = HttpError::Connection;
    o.errorText = why;
    request->Complete(std::move(o));
    return request;
  }
  World::Current().Service<HttpService>().Enqueue(request);
  return request;
}

}  // namespace gumdrop::engine

/*
 * Runs HTTP transfers on one worker thread with curl's multi interface and hands their outcomes
 * back at a frame boundary. Enqueue starts the worker on first use and fills queue_; Run moves
 * requests into its own active map, drives them, and lists the finished ones in finished_.
 * BeginFrame publishes those on the calling thread, so game code sees results change only there.
 * mutex_ guards the queue, the finished list, the in-flight count and the stop flag, while curl's
 * easy handles stay with the worker.
 */
#include "gumdrop/engine/HttpService.h"

#include <cstdio>
#include <map>
#include <mutex>

#include <curl/curl.h>

#include "gumdrop/engine/HttpClient.h"
#include "gumdrop/engine/Log.h"

namespace gumdrop::engine {
namespace {

// curl's global setup is process-wide, so several services share a single call.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer on the worker. Heap-held so curl's callback pointers stay put.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  std::string body;
  bool tooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Collects the answer body and enforces the size limit on bytes that really arrive. A body of
// exactly the limit is accepted; one byte more stops the transfer.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > HttpClient::kMaxAnswerBytes) {
    // curl will report a plain write error, so this flag lets Run name the real cause.
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, n);
  return n;
}

// Prints without trailing zeros: 30 gives "30" and 2.5 gives "2.5".
std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

// Sets up one easy handle and returns false if any option is refused. curl keeps pointers to t and
// its error buffer, so t must outlive the handle.
bool Configure(Transfer& t) {
  CURL* e = t.easy;
  const HttpRequest& r = *t.request;
  bool secure = r.url().size() >= 6 && (r.url()[4] == 's' || r.url()[4] == 'S');
  auto ms = static_cast<long>(r.timeoutSeconds() * 1000.0);
  // curl reads 0 as no limit of ours, so a timeout of 0.0004 s, which truncates to 0, becomes 1
  // ms.
  if (ms < 1) ms = 1;
  bool ok = true;
  ok &= curl_easy_setopt(e, CURLOPT_URL, r.url().c_str()) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Redirects stay on the web, and a secure request never continues in clear.
  ok &=
      curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  // The value 2 makes curl require that the certificate matches the host name.
  ok &= curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;  // threads: no SIGALRM
  ok &= curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms) == CURLE_OK;
  // This refuses an answer whose announced size is too big; OnData covers those that announce
  // none.
  ok &= curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(HttpClient::kMaxAnswerBytes)) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_USERAGENT, "Gumdrop") == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK;
  ok &= curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
  return ok;
}

// What went wrong with a transfer that ended without a usable answer, in words of its own kind.
std::string FailureText(CURLcode code, const Transfer& t) {
  // curl's message for this transfer is more specific than the general text for the code, so it is
  // preferred when present. The easy handle must still be open here, because one case queries it.
  std::string detail = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
  auto with = [&](const std::string& what) { return what + " (" + detail + ")"; };
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "request timed out after " + SecondsText(t.request->timeoutSeconds()) + " s";
    case CURLE_FILESIZE_EXCEEDED:
      return "answer too large (over " + std::to_string(HttpClient::kMaxAnswerBytes) + " bytes)";
    case CURLE_COULDNT_RESOLVE_HOST:
      return with("host name not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return with("proxy name not found");
    case CURLE_COULDNT_CONNECT:
      return with("connection refused or host unreachable");
    case CURLE_GOT_NOTHING:
      return "the server closed the connection without answering";
    case CURLE_TOO_MANY_REDIRECTS:
      return with("too many redirects");
    case CURLE_WEIRD_SERVER_REPLY:
      return with("the server's reply is not an HTTP answer");
    case CURLE_UNSUPPORTED_PROTOCOL: {
      // Only web addresses are asked for, so this is a redirect elsewhere, or an answer in no
      // HTTP version curl takes (a reply without a status line reads as HTTP/0.9).
      char* next = nullptr;
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &next);
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      // Either a waiting redirect address or a 3xx status is enough to blame a redirect.
      if ((next && *next) || (status >= 300 && status < 400))
        return with("unsupported address (a redirect led outside http/https)");
      if (detail.find("HTTP/0.9") != std::string::npos)
        return with("the server's reply is not an HTTP answer");
      return with("unsupported address");
    }
    // Handshake, certificate and TLS engine failures share one heading; the detail in brackets
    // tells them apart.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return with("secure connection failed");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return with("the connection broke off");
    case CURLE_PARTIAL_FILE:
      return with("the answer was cut off");
    case CURLE_BAD_CONTENT_ENCODING:
      return with("the answer's compression is broken");
    default:
      return detail;
  }
}

HttpRequest::Outcome Failed(std::string why) {
  HttpRequest::Outcome o;
  o.error = HttpError::Connection;
  o.errorText = std::move(why);
  return o;
}

}  // namespace

HttpService::HttpService() {
  GlobalInit();
}

// The order matters: set the flag, wake the worker, join it, and only then free the multi handle
// it was using.
HttpService::~HttpService() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  if (worker_.joinable()) worker_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// The worker sleeps either on the condition variable, when idle, or inside curl's poll, when
// transfers run. Both are signalled because the caller doesn't know which applies.
void HttpService::Wake() {
  wake_.notify_all();
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpService::Enqueue(std::shared_ptr<HttpRequest> request) {
  if (!worker_.joinable()) {
    // The multi handle is created before the thread, which reads it as its first step. If this
    // fails, no worker exists and the request is completed on the spot.
    multi_ = curl_multi_init();
    if (!multi_) {
      request->Complete(Failed("the network layer could not start"));
      return;
    }
    worker_ = std::thread([this] { Run(); });
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(request));
  }
  Wake();
}

// Counts queued and running requests; finished ones waiting for the next frame are not included.
size_t HttpService::PendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + inFlight_;
}

void HttpService::BeginFrame(World&) {
  PublishFinished();
}

void HttpService::PublishFinished() {
  std::vector<std::shared_ptr<HttpRequest>> ready;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out keeps the lock short, so the worker isn't held up while outcomes are
    // published.
    ready.swap(finished_);
  }
  // A request completed in the meantime, for instance by Abort, ignores this call.
  for (auto& r : ready) r->Publish();
}

// The worker's loop: take new requests, drop aborted ones, let curl work, collect what ended, then
// wait. It leaves only when stop_ is set.
void HttpService::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Keyed by easy handle, because that is how curl names a finished transfer.
  std::map<CURL*, std::unique_ptr<Transfer>> active;

  // Common ending for each transfer outside shutdown. The handle leaves the multi handle before it
  // is freed, as curl requires. The service's mutex is taken before the request's own, and new
  // code should keep that order.
  auto finish = [&](std::unique_ptr<Transfer> t, HttpRequest::Outcome outcome) {
    if (t->easy) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
    }
    // Recorded and listed in one step, so whoever sees the transfer ended (a tool blocking on
    // it) also sees it published at the next frame.
    std::lock_guard lock(mutex_);
    if (t->request->Finish(std::move(outcome))) finished_.push_back(std::move(t->request));
    if (inFlight_ > 0) --inFlight_;
  };

  for (;;) {
    std::deque<std::shared_ptr<HttpRequest>> incoming;
    {
      std::unique_lock lock(mutex_);
      // With transfers running the worker must not sleep here, or they would stall; it just picks
      // up what is queued.
      if (active.empty()) wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      incoming.swap(queue_);
      // Counted under the same lock as the swap, so PendingCount doesn't miss requests on their
      // way from the queue to the active map.
      inFlight_ += incoming.size();
    }

    for (auto& request : incoming) {
      auto t = std::make_unique<Transfer>();
      t->request = std::move(request);
      // Aborted while still queued, so no connection is opened for it.
      if (t->request->abortRequested()) {
        finish(std::move(t), Failed("request aborted"));
        continue;
      }
      t->easy = curl_easy_init();
      if (!t->easy || !Configure(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        if (t->easy) curl_easy_cleanup(t->easy);
        // Cleared so that finish doesn't remove and free the handle a second time.
        t->easy = nullptr;
        finish(std::move(t), Failed("the request could not be set up"));
        continue;
      }
      CURL* key = t->easy;
      active.emplace(key, std::move(t));
    }

    // Requests the game aborted (or stopped waiting for) are dropped mid-transfer.
    for (auto it = active.begin(); it != active.end();) {
      if (it->second->request->abortRequested()) {
        auto t = std::move(it->second);
        // erase gives the next position, so the walk can go on after the entry is gone.
        it = active.erase(it);
        finish(std::move(t), Failed("request aborted"));
      } else {
        ++it;
      }
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      // The result is copied now because curl's message doesn't survive removing the handle in
      // finish.
      CURLcode code = msg->data.result;
      auto t = std::move(it->second);
      active.erase(it);

      HttpRequest::Outcome o;
      if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        o.status = status;
        o.text = std::move(t->body);
        // An HTTP error status is still a completed transfer for curl. A 404 therefore keeps its
        // status and body, with the error set to Protocol and the text "HTTP 404".
        if (status >= 400) {
          o.error = HttpError::Protocol;
          o.errorText = "HTTP " + std::to_string(status);
        }
      } else if (t->tooLarge) {
        o = Failed(FailureText(CURLE_FILESIZE_EXCEEDED, *t));
      } else {
        o = Failed(FailureText(code, *t));
      }
      finish(std::move(t), std::move(o));
    }

    // With nothing active, the next pass sleeps on the condition variable instead.
    if (!active.empty()) {
      // Woken early by new requests and by shutdown; the 100 ms bound is how quickly an
      // aborted transfer is let go.
      curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
  }

  // Shutting down: the World is going, nobody will read these outcomes.
  for (auto& [easy, t] : active) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    // Finishing the request releases anyone in BlockUntilTransferEnds, who would otherwise wait
    // out the full time.
    t->request->Finish(Failed("cancelled: the game is closing"));
  }
  active.clear();
  std::lock_guard lock(mutex_);
  // Requests that arrived after the last swap have no handle yet and only need their outcome.
  for (auto& r : queue_) r->Finish(Failed("cancelled: the game is closing"));
  queue_.clear();
  inFlight_ = 0;
}

}  // namespace gumdrop::engine

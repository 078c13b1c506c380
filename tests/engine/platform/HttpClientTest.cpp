/*
 * Runs the HTTP client against a small server on the loopback interface and checks how answers and
 * failures reach the game. A worker carries out each transfer, but its outcome becomes visible
 * only when the World steps, so most tests wait for the transfer to end and then step one frame.
 * Refused addresses and aborted requests are the exceptions and are done at once. Where a test
 * uses the server, it is declared before the World, so the World and its requests are torn down
 * while the server still exists.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "gumdrop/engine/HttpClient.h"
#include "gumdrop/engine/HttpService.h"
#include "gumdrop/engine/Network.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;

namespace {

// Waits (bounded) for the worker to end the transfer, then steps one frame so the outcome is
// published, as it would be at the start of the game's next frame.
void Finish(World& world, const std::shared_ptr<HttpRequest>& request) {
  // An ASSERT leaves only this helper, so the calling test carries on with its own checks after a
  // failure here. The 20 s bound is longer than the time-outs used by the callers, so a time-out
  // is reported by the request itself.
  ASSERT_TRUE(request->BlockUntilTransferEnds(20)) << "the transfer did not end";
  EXPECT_FALSE(request->isDone()) << "an outcome became visible off the frame boundary";
  world.Step();
  ASSERT_TRUE(request->isDone());
}

// Runs one request from a task and records what it sees on resuming. The error starts as
// Connection so that a final None must have come from the request.
class Fetcher : public Component {
  GUMDROP_COMPONENT(Fetcher)
 public:
  std::string url;
  std::string answer;
  HttpError error = HttpError::Connection;
  std::shared_ptr<HttpRequest> request;
  bool finished = false;
  uint64_t resumedFrame = 0;

  Task Fetch() {
    // Kept in a member, and set before the first suspension, so the test can reach the request as
    // soon as StartTask returns.
    request = HttpClient::Get(url, 5);
    co_await request->Wait();
    answer = request->text();
    error = request->error();
    resumedFrame = World::Current().clock.frameCount;
    finished = true;
  }
};

}  // namespace

TEST(HttpClient, OkAnswerAndNotFoundIsAProtocolError) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  World world;
  struct Case {
    const char* path;
    long status;
    HttpError error;
    const char* text;
  };
  // A 404 is a Protocol error, yet its body stays readable. The redirect in the last row is
  // followed silently, so the status and text are those of the final page.
  for (const Case& c : {Case{"/ok", 200, HttpError::None, "hello from the test server"},
                        Case{"/missing", 404, HttpError::Protocol, "nothing here"},
                        Case{"/to-ok", 200, HttpError::None, "hello from the test server"}}) {
    auto request = HttpClient::Get(server.Url(c.path), 5);
    Finish(world, request);
    EXPECT_EQ(request->responseCode(), c.status) << c.path;
    EXPECT_EQ(request->error(), c.error) << c.path << ": " << request->errorText();
    EXPECT_EQ(request->text(), c.text) << c.path;
    if (c.error == HttpError::Protocol) {
      EXPECT_EQ(request->errorText(), "HTTP 404");
    }
  }
}

TEST(HttpClient, RefusedConnectionIsAConnectionError) {
  // A port bound but not listening refuses connections for as long as the socket is held.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialising leaves the port at 0, which asks the system for a free one. getsockname then
  // reads back the port that was chosen.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

  World world;
  auto request =
      HttpClient::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ok", 5);
  Finish(world, request);
  // The socket is held until the transfer has ended, because closing it sooner would let another
  // process take the port.
  close(fd);
  EXPECT_EQ(request->error(), HttpError::Connection);
  EXPECT_EQ(request->responseCode(), 0);
  EXPECT_NE(request->errorText().find("connection refused"), std::string::npos)
      << request->errorText();
  EXPECT_EQ(request->text(), "");
}

TEST(HttpClient, ServerThatNeverAnswersTimesOut) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  World world;
  auto request = HttpClient::Get(server.Url("/hang"), 0.5);
  Finish(world, request);
  EXPECT_EQ(request->error(), HttpError::Connection);
  EXPECT_NE(request->errorText().find("timed out"), std::string::npos) << request->errorText();
  // The server counted the connection, so the request did get through and it was the missing
  // answer that ran out the 0.5 s.
  EXPECT_EQ(server.hangingConnections(), 1);
}

TEST(HttpClient, OnlyWebAddressesAreAccepted) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  World world;
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://h/", "", "http://",
                          "127.0.0.1/ok", "http://exa mple.com/", "javascript:alert(1)"}) {
    // A bad address is refused inside Get: the request is already done without a step, and the
    // pending count of 0 below shows that nothing was queued.
    auto request = HttpClient::Get(url, 1);
    ASSERT_TRUE(request->isDone()) << url;
    EXPECT_EQ(request->error(), HttpError::Connection) << url;
    EXPECT_NE(request->errorText().find("unsupported address"), std::string::npos)
        << url << ": " << request->errorText();
  }
  EXPECT_EQ(world.Service<HttpService>().PendingCount(), 0u);
  // Zero, negative and NaN time-outs fall back to the default, while a huge one is cut to the
  // maximum. The unsupported scheme keeps these calls from starting a transfer, and the chosen
  // time-out can still be read.
  for (double t : {0.0, -1.0, std::nan(""), 1e300})
    EXPECT_EQ(HttpClient::Get("ftp://x/", t)->timeoutSeconds(),
              t == 1e300 ? HttpClient::kMaxTimeoutSeconds : HttpClient::kDefaultTimeoutSeconds)
        << t;

  // A redirect may not leave the web either.
  auto redirected = HttpClient::Get(server.Url("/to-file"), 5);
  Finish(world, redirected);
  EXPECT_EQ(redirected->error(), HttpError::Connection);
  EXPECT_EQ(redirected->text(), "");

  // A body over the size limit fails as a Connection error instead of being delivered cut short.
  auto big = HttpClient::Get(server.Url("/big"), 5);
  Finish(world, big);
  EXPECT_EQ(big->error(), HttpError::Connection);
  EXPECT_NE(big->errorText().find("too large"), std::string::npos) << big->errorText();
}

TEST(HttpClient, EachKindOfFailureIsNamedForWhatItIs) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  World world;
  struct Case {
    const char* path;
    const char* says;
  };
  for (const Case& c : {Case{"/not-http", "not an HTTP answer"},
                        Case{"/close", "closed the connection without answering"},
                        Case{"/loop", "too many redirects"},
                        Case{"/to-file", "a redirect led outside http/https"}}) {
    auto request = HttpClient::Get(server.Url(c.path), 5);
    Finish(world, request);
    EXPECT_EQ(request->error(), HttpError::Connection) << c.path;
    EXPECT_NE(request->errorText().find(c.says), std::string::npos)
        << c.path << ": " << request->errorText();
    // "/loop" also fails while following redirects, so this makes sure that it is reported for
    // their number and not for leaving http/https.
    if (std::string(c.path) != "/to-file") {
      EXPECT_EQ(request->errorText().find("redirect led"), std::string::npos)
          << c.path << ": " << request->errorText();
    }
  }
}

TEST(HttpClient, TaskAwaitsTheRequestAndResumesInTheFramePublished) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  World world;
  auto* fetcher = world.CreateObject("Time")->AddComponent<Fetcher>();
  fetcher->url = server.Url("/ok");
  // StartTask runs Fetch up to its first wait before returning, which is why the request exists on
  // the next line.
  fetcher->StartTask(fetcher->Fetch());
  ASSERT_TRUE(fetcher->request);
  ASSERT_TRUE(fetcher->request->BlockUntilTransferEnds(20));
  EXPECT_FALSE(fetcher->finished) << "the task resumed before a frame published the answer";
  world.Step();
  EXPECT_TRUE(fetcher->finished);
  // Equal frame numbers mean that the task resumed within the same step that published the answer,
  // not one frame later.
  EXPECT_EQ(fetcher->resumedFrame, world.clock.frameCount);
  EXPECT_EQ(fetcher->error, HttpError::None);
  EXPECT_EQ(fetcher->answer, "hello from the test server");
}

TEST(HttpClient, AbortEndsAtOnceAndAbandonedRequestsDoNotHoldUpShutdown) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  // A weak pointer watches the request without keeping it alive, so it expires only once the
  // engine has let go too.
  std::weak_ptr<HttpRequest> abandoned;
  {
    World world;
    auto aborted = HttpClient::Get(server.Url("/hang"), 30);
    // Abort publishes its outcome directly, without waiting for the worker or for a frame.
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->error(), HttpError::Connection);
    EXPECT_EQ(aborted->errorText(), "request aborted");
    aborted->Abort();  // a second abort changes nothing
    EXPECT_EQ(aborted->errorText(), "request aborted");

    // Dropped by its caller mid-transfer, with a long time-out: the World's end must not wait
    // for it, and the worker must not touch freed memory.
    auto request = HttpClient::Get(server.Url("/hang"), 30);
    abandoned = request;
    request.reset();
    world.Step();
  }
  EXPECT_TRUE(abandoned.expired()) << "the worker kept the abandoned request after shutdown";
}

TEST(Network, ReachabilityCanBeOverridden) {
  for (auto value :
       {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
        NetworkReachability::ReachableViaLocalAreaNetwork}) {
    Network::SetOverride(value);
    EXPECT_EQ(Network::Reachability(), value);
  }
  // The override is shared by the whole process, so it is removed here to keep it from reaching
  // later tests. Without it, the answer comes from the network interfaces again.
  Network::SetOverride(std::nullopt);
  EXPECT_EQ(Network::Reachability(), Network::FromInterfaces());
  EXPECT_NE(Network::FromInterfaces(), NetworkReachability::ReachableViaCarrierDataNetwork)
      << "a desktop has no carrier network";
}

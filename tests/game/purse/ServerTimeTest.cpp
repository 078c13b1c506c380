// The time source against a time service on the loopback interface: the service's time when it
// answers well, the device's clock on every failure, and a request given up after 5 s of game
// time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "TimeServiceServer.h"
#include "gumdrop/engine/HttpService.h"
#include "gumdrop/engine/Network.h"
#include "gumdrop/engine/World.h"
#include "purse/DateText.h"
#include "purse/ServerTime.h"
#include "support/GameHarness.h"

namespace gumdrop::purse {
namespace {

using namespace std::chrono;

// Runs the purse's time source in a game with a preset device clock and checks which clock it
// settles on and what reason it records. The helpers point the game at an address, let HTTP
// transfers finish before a frame, and start a request and step until dateReceived turns true.
// Results are read from ServerTime's fields with the game's world in scope. The device date in May
// lies months from the service's date in December, so a tolerance of one second still tells the
// two clocks apart. The last test covers the date texts alone, without a game.
const DateTime kDevice = DateTime{sys_days{year{2026} / 5 / 1}} + hours{8};

// The service's address and the network as the game under test sees them.
void ServiceAt(harness::GameHarness& game, const std::string& url, bool reachable = true) {
  engine::World::Scope in(game.world());
  ServerTime::address = url;
  ServerTime::reachability = reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                       : engine::NetworkReachability::NotReachable;
}

harness::GameHarness::Options AtDeviceTime() {
  harness::GameHarness::Options o;
  o.deviceTime = kDevice;
  return o;
}

// Lets the HTTP worker finish what it is doing before the next frame, so that an answer is taken
// in at a known frame whatever the machine's speed (the bound only stops a broken test).
void StepAfterTransfers(harness::GameHarness& game) {
  engine::World::Scope in(game.world());
  auto& http = game.world().Service<engine::HttpService>();
  // Measured in real time, because no frame is stepped while this thread yields; waiting here
  // therefore uses up none of the request's limit in game time.
  const auto giveUp = steady_clock::now() + seconds(20);
  while (http.PendingCount() > 0 && steady_clock::now() < giveUp) std::this_thread::yield();
  game.Step(1);
}

// Starts a request and steps until the time source has taken a time in (false after 60 frames).
bool AskTime(harness::GameHarness& game) {
  {
    engine::World::Scope in(game.world());
    // Cleared before the request: a true left by an earlier answer would end the loop below on its
    // first pass, before the new answer was in.
    ServerTime::dateReceived = false;
    if (!ServerTime::THIS) return false;
    ServerTime::THIS->GetServerTime();
  }
  for (int i = 0; i < 60; ++i) {
    StepAfterTransfers(game);
    engine::World::Scope in(game.world());
    if (ServerTime::dateReceived) return true;
  }
  return false;
}

// Signed, positive when a is the later time; callers take the absolute value so that a difference
// in either direction counts.
double SecondsBetween(DateTime a, DateTime b) {
  return duration<double>(a - b).count();
}

TEST(ServerTime, TheServicesTimeIsTakenAndEveryFailureFallsBackToTheDeviceClock) {
  // The good answer carries an offset: 22:57:31.25 at +01:00 is 21:57:31.25 UTC, the value of
  // serviceTime below, so ignoring the offset would be an hour out. The /error body is well formed
  // on purpose, which leaves the status 500 as the only ground for refusing it.
  TimeServiceServer server({
      {"/good", {200, R"({"abbreviation":"UTC","datetime":"2026-12-24T22:57:31.250000+01:00"})"}},
      {"/garbage", {200, "{\"datetime\": \"2026-12-24T21:57"}},
      {"/empty", {200, ""}},
      {"/error", {500, R"({"datetime":"2026-12-24T21:57:31.250000+00:00"})"}},
      {"/no-datetime", {200, R"({"time":"2026-12-24T21:57:31.250000+00:00"})"}},
      {"/other-form", {200, R"({"datetime":"2026-12-24 21:57:31"})"}},
      {"/not-text", {200, R"({"datetime":1766613451})"}},
  });
  ASSERT_TRUE(server.ok());
  const DateTime serviceTime = DateTime{sys_days{year{2026} / 12 / 24}} + hours{21} + minutes{57} +
                               seconds{31} + milliseconds{250};
  struct Case {
    const char* path;
    std::optional<DateTime> expect;  // none: the device clock
    const char* why;
  };
  const Case cases[] = {
      {"/good", serviceTime, "service"},
      {"/garbage", std::nullopt, "not a JSON object"},
      {"/empty", std::nullopt, "empty answer"},
      {"/error", std::nullopt, "500"},
      {"/no-datetime", std::nullopt, "without a \"datetime\""},
      {"/other-form", std::nullopt, "another form"},
      {"/not-text", std::nullopt, "without a \"datetime\" text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new game for each path, so that no time or reason from the previous case can satisfy the
    // checks.
    harness::GameHarness game(AtDeviceTime());
    ServiceAt(game, server.Url(c.path));
    ASSERT_TRUE(AskTime(game));
    engine::World::Scope in(game.world());
    const DateTime expect = c.expect.value_or(kDevice);
    EXPECT_LT(std::abs(SecondsBetween(ServerTime::serverTime, expect)), 1.0)
        << FormatDate(ServerTime::serverTime);
    EXPECT_NE(ServerTime::lastSource.get().find(c.why), std::string::npos)
        << ServerTime::lastSource.get();
    // A bad answer still means the network was there; the flag is expected to be true only in the
    // unreachable case of the next test.
    EXPECT_FALSE(ServerTime::noConnection);
  }
}

TEST(ServerTime, NoReachabilityOrNoServerMeansTheDeviceClock) {
  {
    harness::GameHarness game(AtDeviceTime());
    ServiceAt(game, "http://127.0.0.1:9/api/timezone/Etc/UTC", false);
    engine::World::Scope in(game.world());
    // With the network reported as unreachable the request is made directly and two frames are
    // enough; there is no transfer to wait for.
    ServerTime::THIS->GetServerTime();
    game.Step(2);
    EXPECT_TRUE(ServerTime::noConnection);
    EXPECT_EQ(ServerTime::lastSource.get(), "no network");
    EXPECT_LT(std::abs(SecondsBetween(ServerTime::serverTime, kDevice)), 1.0);
  }
  {
    // A port nothing listens on: the connection is refused.
    harness::GameHarness game(AtDeviceTime());
    ServiceAt(game, "http://127.0.0.1:1/api/timezone/Etc/UTC");
    ASSERT_TRUE(AskTime(game));
    engine::World::Scope in(game.world());
    // A refused connection is a failed request and not a missing network, so the flag stays false
    // although the device clock is used.
    EXPECT_FALSE(ServerTime::noConnection);
    EXPECT_NE(ServerTime::lastSource.get().find("device clock"), std::string::npos);
    EXPECT_LT(std::abs(SecondsBetween(ServerTime::serverTime, kDevice)), 1.0);
  }
  {
    // An address the client does not take: the device clock.
    harness::GameHarness game(AtDeviceTime());
    ServiceAt(game, "ftp://127.0.0.1/time");
    ASSERT_TRUE(AskTime(game));
    engine::World::Scope in(game.world());
    EXPECT_NE(ServerTime::lastSource.get().find("device clock"), std::string::npos);
  }
}

TEST(ServerTime, ARequestWithoutAnAnswerIsGivenUpAfterFiveSecondsOfGameTime) {
  TimeServiceServer server({});
  ASSERT_TRUE(server.ok());
  harness::GameHarness game(AtDeviceTime());
  ServiceAt(game, server.Url("/hang"));
  engine::World::Scope in(game.world());
  ServerTime::dateReceived = false;
  ServerTime::THIS->GetServerTime();
  // Steps game time directly instead of using AskTime, whose helper would wait in real time for
  // the pending transfer. The two steps, 4.8 s and then 5.2 s in total, lie on either side of the
  // limit.
  game.StepSeconds(4.8f);
  EXPECT_FALSE(ServerTime::dateReceived) << "still waiting";
  game.StepSeconds(0.4f);
  EXPECT_TRUE(ServerTime::dateReceived) << "given up after 5 s";
  EXPECT_NE(ServerTime::lastSource.get().find("aborted"), std::string::npos)
      << ServerTime::lastSource.get();
}

TEST(ServerTime, TheAddressComesFromTheAssetUnlessTheEnvironmentNamesAnother) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  // Removes any address set from code, so that the asset and then the environment variable decide.
  ServerTime::address = std::nullopt;
  EXPECT_EQ(ServerTime::ServiceAddress().rfind("https://", 0), 0u) << ServerTime::ServiceAddress();
  setenv(ServerTime::kAddressVariable, "http://127.0.0.1:8/time", 1);
  EXPECT_EQ(ServerTime::ServiceAddress(), "http://127.0.0.1:8/time");
  // The environment belongs to the whole process, so the variable has to go again or later tests
  // in the same run would see this address.
  unsetenv(ServerTime::kAddressVariable);
}

TEST(DateText, StoredDatesReadBackAndAnythingElseIsNever) {
  const DateTime t =
      DateTime{sys_days{year{2026} / 12 / 24}} + hours{21} + minutes{57} + seconds{31};
  EXPECT_EQ(FormatDate(t), "2026-12-24T21:57:31Z");
  EXPECT_EQ(ParseDate(FormatDate(t)), t);
  EXPECT_EQ(ParseDate("2026-12-24T21:57:31.5Z"), t + milliseconds{500});
  // The year 0001 date is well formed and still counts as never. The others fail on form or
  // calendar: a missing Z, 30 February, hour 25, trailing text, and a decimal point with no digits
  // after it.
  for (const char* bad : {"", "0001-01-01T00:00:00Z", "12/24/2026 9:57:31 PM",
                          "2026-12-24T21:57:31", "2026-02-30T00:00:00Z", "2026-12-24T25:00:00Z",
                          "2026-12-24T21:57:31Z trailing", "2026-12-24T21:57:31.Z"})
    EXPECT_FALSE(ParseDate(bad)) << bad;
  // 16:57:31 at -05:00 is 21:57:31 UTC. The service's form is stricter than an ISO date in
  // general: the next two checks refuse a Z in place of an offset, and an offset without its
  // colon.
  EXPECT_EQ(ParseServiceDate("2026-12-24T16:57:31.000000-05:00"), t);
  EXPECT_FALSE(ParseServiceDate("2026-12-24T21:57:31.000Z"));
  EXPECT_FALSE(ParseServiceDate("2026-12-24T21:57:31.000000+0100"));
}

}  // namespace
}  // namespace gumdrop::purse

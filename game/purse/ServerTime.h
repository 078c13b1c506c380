// The time source of the life clock: the time of a time service on the network, advanced every
// frame, or the device's clock when the service can't be reached.
//
// One per game: its values outlive reloads of the game scene, and a second component while one
// is live removes itself. A request asks the service's address (the data asset
// "Scriptable/TimeService", or the environment variable GUMDROP_TIME_SERVICE when set) through
// the engine's HTTP worker; the answer's "datetime" ("yyyy-MM-ddTHH:mm:ss.ffffff+HH:MM") becomes
// `serverTime`. No network, a connection or protocol error, an empty or malformed answer, or no
// answer within `kRequestSeconds` of game time: the device's clock stands in. Requests run on
// start, on GetServerTime() and when the game comes back to the foreground.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gumdrop/engine/Component.h"
#include "gumdrop/engine/Network.h"
#include "gumdrop/engine/Task.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/EventList.h"
#include "purse/DateText.h"

namespace gumdrop::engine {
class HttpRequest;
}

namespace gumdrop::purse {

class ServerTime : public engine::Component {
  GUMDROP_COMPONENT(ServerTime)
 public:
  static inline engine::WorldLocal<ServerTime*> THIS{nullptr};
  /// The time of the time source (UTC), advanced every frame by the unscaled frame time.
  static inline engine::WorldLocal<DateTime> serverTime{};
  /// A time answer (or the device clock after a failed request) has been taken in since the
  /// game last came to the foreground.
  static inline engine::WorldLocal<bool> dateReceived{false};
  /// The device reported no network at the last request.
  static inline engine::WorldLocal<bool> noConnection{false};
  /// Seconds since the last answer.
  static inline engine::WorldLocal<float> timePassed{0.0f};
  /// Raised when a time answer has been taken in.
  static inline level::WorldEvents<> OnDateReceived;
  /// The device's clock (UTC); tests put their own here.
  static inline engine::WorldLocal<std::function<DateTime()>> deviceClock;
  /// For tests, per game: the network as this game sees it, and the service's address (they
  /// win over the device's network and over the asset and the environment variable).
  static inline engine::WorldLocal<std::optional<engine::NetworkReachability>> reachability;
  static inline engine::WorldLocal<std::optional<std::string>> address;
  /// Where the last time came from ("service" or why the device clock stood in), for logs and
  /// tests.
  static inline engine::WorldLocal<std::string> lastSource;

  /// How long a request may take, in game seconds, before it is given up.
  static constexpr float kRequestSeconds = 5;
  static constexpr const char* kAddressAsset = "Scriptable/TimeService";
  static constexpr const char* kAddressVariable = "GUMDROP_TIME_SERVICE";

  /// The time source's time; the device's clock before any time was taken in.
  static DateTime Now();
  static DateTime DeviceNow();
  /// The address the time is asked from ("" when none is configured).
  static std::string ServiceAddress();

  /// Starts a time request.
  void GetServerTime();
  /// Requests started by this component (for tests).
  int requestsStarted = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, const std::string& arg) override;

 private:
  engine::Task getTime();
  engine::Task AbortAfterSeconds(std::shared_ptr<engine::HttpRequest> request, float seconds);
  void TakeIn(DateTime t, const std::string& source);
  bool removed = false;
};

/// The life clock's settings asset: the time service's address.
struct TimeServiceSettings {
  std::string address;
  static std::unique_ptr<TimeServiceSettings> FromJson(const nlohmann::json& json,
                                                       const std::string& file,
                                                       std::vector<std::string>& errors);
};

}  // namespace gumdrop::purse

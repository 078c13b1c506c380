/*
 * Keeps one running clock per game in static, per-world values, so that Now() can be called
 * without a component at hand. GetServerTime starts the getTime task, which falls back to the
 * device's clock at once when there is no network, and otherwise waits for the service and hands
 * its answer, or the device's time on failure, to TakeIn. Between answers Update moves the stored
 * time forward frame by frame. The life clock polls dateReceived and noConnection to learn when
 * that time may be used.
 */
#include "purse/ServerTime.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/HttpClient.h"
#include "gumdrop/engine/HttpRequest.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Network.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/World.h"
#include "level/JsonFields.h"

namespace gumdrop::purse {

using engine::HttpError;

DateTime ServerTime::DeviceNow() {
  if (const std::function<DateTime()>& clock = deviceClock.get(); clock) return clock();
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// A default DateTime marks "no time yet". The first call stores the device's time in its place,
// and later calls return the stored value, which from then on moves through Update and new
// answers.
DateTime ServerTime::Now() {
  if (serverTime.get() == DateTime{}) serverTime = DeviceNow();
  return serverTime;
}

// The first source that has a value wins: the per-game override, the environment variable, then
// the asset. An override holding an empty text still wins, while an empty environment variable is
// passed over.
std::string ServerTime::ServiceAddress() {
  if (const std::optional<std::string>& a = address.get()) return *a;
  if (const char* env = std::getenv(kAddressVariable); env && *env) return env;
  if (auto s = engine::Resources::Load<TimeServiceSettings>(kAddressAsset)) return s->address;
  return "";
}

void ServerTime::Awake() {
  if (THIS && THIS != this) {
    // One time source per game: the first stays.
    removed = true;
    // This destroys the whole object, not just the component. The flag set above keeps OnEnable
    // and GetServerTime from starting a request for the duplicate in the meantime.
    gameObject()->world()->Destroy(gameObject());
    return;
  }
  THIS = this;
  Now();  // a time from the first frame on
}

void ServerTime::OnEnable() {
  if (!removed) GetServerTime();
}

void ServerTime::OnDestroy() {
  // A removed duplicate also comes through here, and must not clear the pointer to the live time
  // source.
  if (THIS == this) THIS = nullptr;
}

void ServerTime::Update() {
  const float dt = gameObject()->world()->clock.unscaledDeltaTime;
  timePassed += dt;
  // The frame time becomes whole microseconds, so 0.25 s adds 250000. Unscaled time keeps the
  // clock going when the game's time scale is changed.
  serverTime = Now() + std::chrono::microseconds(static_cast<int64_t>(double(dt) * 1e6));
}

bool ServerTime::OnMessage(std::string_view method, const std::string& arg) {
  if (method != "OnApplicationPause") return false;
  if (arg == "true")
    dateReceived = false;  // the time must be asked again on coming back
  else
    GetServerTime();
  return true;
}

void ServerTime::GetServerTime() {
  if (removed) return;
  ++requestsStarted;
  StartTask(getTime());
}

void ServerTime::TakeIn(DateTime t, const std::string& source) {
  serverTime = t;
  lastSource = source;
  timePassed = 0;
}

// The task holds its own share of the request, so the request still exists when the wait ends,
// even if getTime has long finished. A request that is done by then is left alone.
engine::Task ServerTime::AbortAfterSeconds(std::shared_ptr<engine::HttpRequest> request,
                                           float seconds) {
  co_await engine::Seconds(seconds);
  if (!request->isDone()) request->Abort();
}

engine::Task ServerTime::getTime() {
  const std::optional<engine::NetworkReachability>& own = reachability.get();
  // This path leaves dateReceived as it was and raises no event; LIFESAddCounter::Update accepts
  // noConnection in its place.
  if ((own ? *own : engine::Network::Reachability()) == engine::NetworkReachability::NotReachable) {
    serverTime = DeviceNow();
    lastSource = "no network";
    noConnection = true;
    co_return;
  }
  noConnection = false;
  std::shared_ptr<engine::HttpRequest> request =
      engine::HttpClient::Get(ServiceAddress(), 2 * kRequestSeconds);
  // The request is given up after a while of game time, whatever the transfer does.
  StartTask(AbortAfterSeconds(request, kRequestSeconds));
  co_await request->Wait();

  std::string why;
  std::optional<DateTime> answer;
  if (request->error() != HttpError::None) {
    why = request->errorText().empty() ? "the request failed" : request->errorText();
  } else if (request->text().empty()) {
    why = "an empty answer";
  } else {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. The
    // order of the checks matters: "datetime" is read only once the answer is known to be an
    // object that holds it as a text.
    nlohmann::json json = nlohmann::json::parse(request->text(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
      why = "an answer that is not a JSON object";
    else if (!json.contains("datetime") || !json["datetime"].is_string())
      why = "an answer without a \"datetime\" text";
    else if (!(answer = ParseServiceDate(json["datetime"].get<std::string>())))
      why = "a \"datetime\" of another form: " + json["datetime"].get<std::string>();
  }
  if (answer) {
    TakeIn(*answer, "service");
  } else {
    engine::Log::Warning("Purse", "the time service (" + request->url() + ") gave " + why +
                                      "; the device's clock is used");
    TakeIn(DeviceNow(), "device clock: " + why);
  }
  // The time is stored before the flag goes up, so whoever sees dateReceived or handles the event
  // reads the new time. A failed request gets here too, so the life clock is not left waiting for
  // the service.
  co_await engine::NextFrame{};
  dateReceived = true;
  OnDateReceived.Raise();
}

std::unique_ptr<TimeServiceSettings> TimeServiceSettings::FromJson(
    const nlohmann::json& json, const std::string& file, std::vector<std::string>& errors) {
  engine::JsonReader r(json, file, &errors);
  // The caller's list may already hold errors, so only growth beyond this count fails the load.
  const size_t before = errors.size();
  if (!level::JsonFields::Object(r, {"address"})) return nullptr;
  auto s = std::make_unique<TimeServiceSettings>();
  if (!r.Get("address", s->address) || errors.size() != before) return nullptr;
  if (std::string why = engine::HttpClient::CheckAddress(s->address); !why.empty()) {
    r.ErrorAt("address", why);
    return nullptr;
  }
  return s;
}

}  // namespace gumdrop::purse

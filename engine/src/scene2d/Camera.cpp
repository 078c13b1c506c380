/*
 * Converts between screen, viewport and world positions for an orthographic camera, and finds and
 * orders the cameras of a world. Viewport coordinates are the middle step: 0 to 1 across the
 * screen, with 0.5 at the camera's position. The world conversions apply only the camera's
 * position and its turn about z. Nothing flips y, so screen y grows in the same direction as the
 * camera's own up axis.
 */
#include "gumdrop/engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "LoadFields.h"
#include "gumdrop/engine/Screen.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

namespace {
const Screen& ScreenOf(const Camera& c) {
  return Screen::Of(*c.gameObject()->world());
}

// The camera's turn about z as cosine and sine.
void Turn(const Camera& c, float& co, float& si) {
  float a = c.transform().rotation().ZDegrees() * kDeg2Rad;
  co = std::cos(a);
  si = std::sin(a);
}
}  // namespace

// The first camera tagged "MainCamera" ends the search by returning false. Without one, the first
// camera visited is used, and with no cameras the result is null.
Camera* Camera::main(const World& w) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  w.ForEachObjectOfType<Camera>([&](Camera* c) {
    if (c->gameObject()->tag == "MainCamera") {
      tagged = c;
      return false;
    }
    if (!first) first = c;
    return true;
  });
  return tagged ? tagged : first;
}

Camera* Camera::main() {
  return main(World::Current());
}

// Replaces the content of `out`, lowest depth first. Equal depths are ordered by instance id, so
// the result does not depend on the order in which the world lists them.
void Camera::AllCameras(const World& w, std::vector<Camera*>& out) {
  out = w.FindObjectsOfType<Camera>();
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

int Camera::pixelWidth() const {
  return ScreenOf(*this).width();
}
int Camera::pixelHeight() const {
  return ScreenOf(*this).height();
}
float Camera::aspect() const {
  return float(pixelWidth()) / float(pixelHeight());
}
// orthographicSize is half the visible height: 1080 pixels at size 5 give 108 pixels per unit.
float Camera::PixelsPerUnit() const {
  return float(pixelHeight()) / (2 * orthographicSize);
}

Rect Camera::WorldViewRect() const {
  Vec3 c = transform().position();
  float hh = orthographicSize, hw = orthographicSize * aspect(), co = 0, si = 0;
  Turn(*this, co, si);
  // The upright rectangle around the turned view. Size 5 with aspect 2 has half extents 10 by 5;
  // at 90 degrees they become 5 by 10.
  float ex = hw * std::fabs(co) + hh * std::fabs(si), ey = hw * std::fabs(si) + hh * std::fabs(co);
  return {c.x - ex, c.y - ey, 2 * ex, 2 * ey};
}

// z is no screen measure and passes through unchanged, so that it reaches the world conversion.
Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  return {s.x / float(pixelWidth()), s.y / float(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

// z is the distance from the camera along the world z axis. With size 5, aspect 2 and no turn, (1,
// 0.5) gives lx = 10 and ly = 0, a point 10 units to the right of the camera.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  float co = 0, si = 0;
  Turn(*this, co, si);
  // Offset from the view centre in the camera's own axes, then turned into the world.
  float lx = (v.x - 0.5f) * 2 * orthographicSize * aspect();
  float ly = (v.y - 0.5f) * 2 * orthographicSize;
  Vec3 c = transform().position();
  return {c.x + lx * co - ly * si, c.y + lx * si + ly * co, c.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  float co = 0, si = 0;
  Turn(*this, co, si);
  Vec3 c = transform().position();
  float dx = w.x - c.x, dy = w.y - c.y;
  // Turns by the opposite angle, undoing ViewportToWorldPoint: 10 units to the right at size 5 and
  // aspect 2 gives 10 / 20 + 0.5 = 1.
  float lx = dx * co + dy * si, ly = -dx * si + dy * co;
  return {lx / (2 * orthographicSize * aspect()) + 0.5f, ly / (2 * orthographicSize) + 0.5f,
          w.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Status Camera::Load(const nlohmann::json& json, TemplateLoadContext&) {
  scene2d_detail::LoadFields f(json);
  const JsonReader& r = f.r();
  float size = orthographicSize;
  if (r.Get("orthographicSize", size)) {
    // Written as a negation so that NaN is refused too. The size is a divisor in the conversions,
    // so zero must not get in.
    if (!(size > 0))
      f.Error("orthographicSize", "must be above 0");
    else
      orthographicSize = size;
  }
  r.Get("backgroundColor", backgroundColor);
  r.Get("depth", depth);
  r.Get("clearBackground", clearBackground);
  if (r.Has("cullingMask")) {
    const nlohmann::json& m = json["cullingMask"];
    // The mask is given either as a list of layer names or directly as a number.
    if (m.is_array()) {
      std::vector<std::string> names;
      if (r.Get("cullingMask", names)) {
        uint32_t mask = 0;
        for (const std::string& n : names) {
          int layer = Layers::NameToLayer(n);
          if (layer < 0)
            f.Error("cullingMask", "no free layer for \"" + n + "\"");
          else
            mask |= 1u << layer;
        }
        // Replaces the old mask as a whole, so an empty list gives 0. A name without a layer is
        // reported and adds no bit.
        cullingMask = mask;
      }
    } else {
      r.Get("cullingMask", cullingMask);
    }
  }
  f.Enabled(*this);
  return f.Finish();
}

}  // namespace gumdrop::engine

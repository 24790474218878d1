/*
 * Scatters fading particles from the pointer. While the trail runs, each mouse move adds a batch
 * at the pointer through onMove, and each frame onTick moves and fades them and drops those that
 * have become invisible. _particles lists the live ones, which are also children of the trail.
 * init needs the trail to be on a stage, and pause undoes it by removing the particles and both
 * listeners.
 */
#include "game/fclass/MouseTrail.h"
#include <algorithm>
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Stage.h"

namespace fclass {

Particle::Particle() {
  setMouseEnabled(false);
  setMouseChildren(false);
  setCacheAsBitmap(true);
}
Particle::~Particle() = default;

MouseTrail::MouseTrail() {
  setMouseEnabled(false);
  setMouseChildren(false);
}

MouseTrail::~MouseTrail() = default;

double MouseTrail::random() { return std::uniform_real_distribution<double>(0, 1)(_random); }

void MouseTrail::init() {
  _particles.clear();
  if (_running) return;
  _stage = stage();
  // Without a stage nothing starts and _running stays false, so init can be called again later.
  if (!_stage) return;
  _running = true;
  listenWhileVisible(this, rt::Event::ENTER_FRAME, rt::Listener(this, &MouseTrail::onTick));
  listenWhileVisible(_stage, rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &MouseTrail::onMove));
}

void MouseTrail::pause() {
  for (auto& p : _particles) removeChild(p.get());
  _particles.clear();
  if (!_running) return;
  _running = false;
  stopListening(this, rt::Event::ENTER_FRAME, rt::Listener(this, &MouseTrail::onTick));
  stopListening(_stage, rt::MouseEvent::MOUSE_MOVE, rt::Listener(this, &MouseTrail::onMove));
}

std::shared_ptr<Particle> MouseTrail::makeParticle() {
  if (auto* lib = library()) {
    if (auto made = std::dynamic_pointer_cast<Particle>(lib->instantiate(PARTICLE_SYMBOL))) return made;
  }
  // Without a particle symbol of the library: a small white dot.
  auto p = std::make_shared<Particle>();
  p->graphics().beginFill(0xFFFFFF);
  p->graphics().drawCircle(0, 0, 3);
  p->graphics().endFill();
  return p;
}

void MouseTrail::onMove(rt::Event& e) {
  auto* m = dynamic_cast<rt::MouseEvent*>(&e);
  if (!m) return;
  // The trail lies at the stage's origin, unscaled: stage coordinates are its own.
  double x = m->stageX(), y = m->stageY();
  // The total is cut to a whole number: 2.9 makes 2 particles for each move, and anything below 1
  // makes none.
  for (int i = 0; i < static_cast<int>(particleTotal); ++i) {
    auto p = makeParticle();
    p->setX(x);
    p->setY(y);
    p->setRotation(random() * 360);
    p->setAlpha(0.5 + random() * 0.5);
    p->boundyLeft = x - particleRange;
    p->boundyRight = x + particleRange;
    p->boundyTop = y - particleRange;
    p->boundyBottom = y + particleRange;
    double r1 = random() * particleMaxSpeed, r2 = random() * particleMaxSpeed;
    double r3 = random() * particleMaxSpeed, r4 = random() * particleMaxSpeed;
    // The maximum counts three times over. With a particleMaxSpeed of 2, r1 - r2 lies between -2
    // and 2, so speedX lies between -8 and 8; r3 + r4 lies between 0 and 4, so speedY runs from 0
    // to 16 and the particles never rise.
    p->speedX = (r1 - r2) * particleMaxSpeed * particleMaxSpeed;
    p->speedY = (r3 + r4) * particleMaxSpeed * particleMaxSpeed;
    p->fadeSpeed = random() * particleFadeSpeed;
    _particles.push_back(p);
    addChild(p);
  }
}

void MouseTrail::onTick(rt::Event&) {
  auto keep = self<MouseTrail>();
  // Survivors go into a new list, so that nothing is erased from _particles while it is being
  // walked.
  std::vector<std::shared_ptr<Particle>> alive;
  alive.reserve(_particles.size());
  for (auto& p : _particles) {
    p->setAlpha(p->alpha() - p->fadeSpeed);
    p->setX(p->x() + p->speedX);
    p->setY(p->y() + p->speedY);
    if (p->alpha() <= 0) {
      removeChild(p.get());
      continue;
    }
    // Leaving the box speeds up the fading on every further tick. A particle at alpha 0.6 with
    // fadeSpeed 0 then loses 0.05, 0.10, 0.15, 0.20 and 0.25, and is gone on the fifth tick.
    if (p->x() < p->boundyLeft || p->x() > p->boundyRight || p->y() < p->boundyTop || p->y() > p->boundyBottom)
      p->fadeSpeed += 0.05;
    alive.push_back(p);
  }
  _particles.swap(alive);
}

}  // namespace fclass

RT_DEFINE_CLASS(fclass::Particle, "fclass::Particle",
                { b.note("The art of one particle of the cursor trail (the library symbol \"Particle\")."); })
RT_DEFINE_CLASS(fclass::MouseTrail, "fclass::MouseTrail", {
  b.note(
      "A cursor trail, placed at the stage's origin unscaled; it shows nothing until code starts it. Its particles "
      "are made of the library symbol \"Particle\" (a small white dot without one).");
})

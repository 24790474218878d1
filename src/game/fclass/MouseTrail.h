#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>
#include "game_engine/entity/Entity.h"

namespace fclass {

/// One particle of the cursor trail: it drifts, fades, and fades faster once it has left the
/// square around its spawn point.
class Particle : public game_engine::entity::Entity {
  RT_CLASS(Particle, game_engine::entity::Entity)
  Particle();
  ~Particle() override;

  double speedX = 0, speedY = 0;
  double fadeSpeed = 0;
  double boundyLeft = 0, boundyTop = 0, boundyRight = 0, boundyBottom = 0;
};

/// A short shower of particles behind the pointer: each pointer movement over the stage spawns
/// `particleTotal` particles at the pointer's stage position, which drift mostly downward and
/// fade out. Inert until init(); pause() clears it.
class MouseTrail : public game_engine::entity::Entity {
  RT_CLASS(MouseTrail, game_engine::entity::Entity)

  /// The library symbol whose clip is a particle's art.
  static constexpr const char* PARTICLE_SYMBOL = "Particle";

  MouseTrail();
  ~MouseTrail() override;

  double particleMaxSpeed = 1;
  double particleFadeSpeed = 0.03;
  double particleTotal = 5;
  double particleRange = 40;

  /// Empties the particle list, updates particles every tick and spawns on pointer movement.
  void init();
  /// Removes every live particle and stops updating and spawning.
  void pause();
  /// The random numbers in [0, 1) that spawning uses come from a generator with this seed.
  void seed(uint32_t value) { _random.seed(value); }

  const std::vector<std::shared_ptr<Particle>>& particles() const { return _particles; }

 private:
  void onMove(rt::Event&);
  void onTick(rt::Event&);
  double random();
  std::shared_ptr<Particle> makeParticle();

  std::vector<std::shared_ptr<Particle>> _particles;
  std::mt19937 _random{12345};
  bool _running = false;
  rt::EventDispatcher* _stage = nullptr;
};

}  // namespace fclass

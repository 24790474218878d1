#pragma once
#include <memory>
#include <vector>
#include "game_engine/units/GameFrame.h"

namespace game_engine::elements {
class LevelChoice;
}

namespace game_engine::units {

/// The level select (navigator frame 3, portal zone "level_select"). Its direct children that
/// are LevelChoices are its levels, ordered by their `id` (1 to n). At its start it asks the
/// navigator which levels are open and which bodies to show, activates or locks the choices by
/// the answer, and a chosen level is sent back to the navigator as "TYPE_SELECTED".
class LevelSelect : public GameFrame {
  RT_CLASS(LevelSelect, GameFrame)
  static constexpr const char* ZONE = "level_select";  ///< its portal zone

  /// A level select in its zone; its choices are collected at its start.
  LevelSelect();
  ~LevelSelect() override;

  /// Instance property: show remembered bodies in the choices.
  bool with_memory = true;
  /// Instance property: only the latest opened level is active; earlier ones show locked.
  bool single_active = false;

  /// The choices, at place id - 1 (filled by the start).
  const std::vector<std::shared_ptr<elements::LevelChoice>>& levels() const { return _levels; }
  /// The `body_frame` of each choice, in the same order (negative: unset).
  const std::vector<int>& bodyFrames() const { return _bodyFrames; }

 protected:
  /// Runs the start (collect the choices, ask the navigator).
  void init() override;
  /// Hook: called after each answer of the navigator has been applied.
  virtual void activationDone() {}
  /// A rejected selection ("TYPE_SELECT") is a fault of the transmitted "select" parameter.
  void handlerGameFrameError(events::GameEvent& event) override;

  /// Collects the choices and sends the "UNIT_SELECTED" query; the answer comes at once.
  void startLevelSelect();
  /// Sends "TYPE_SELECTED" for the level index (from 0).
  void selectLevel(int index);

 private:
  void onSelectAnswer(events::GameEvent& event);
  void collectLevels();

  std::vector<std::shared_ptr<elements::LevelChoice>> _levels;
  std::vector<int> _bodyFrames;
  bool _awaitingAnswer = false;
};

}  // namespace game_engine::units

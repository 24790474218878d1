/*
 * Builds the message for a wrongly set up drawing clip and throws it. The constructor fills the
 * sentence part by part (subject, action, property, addition), and drawingFault() hands the
 * finished message to GameError::throwError().
 */
#include "funcs/drawing/ErrorDrawingContent.h"
#include "game_engine/error/ErrorPart.h"
#include "game_engine/error/GameError.h"

namespace funcs::drawing {

namespace er = game_engine::error;

ErrorDrawingContent::ErrorDrawingContent(const rt::Object* clip, const std::string& parameterName,
                                         const std::string& reason)
    : ErrorMessage(staticClass()) {
  code = CODE_INVALID_COMPOENENT_PARAMETER;
  type = TYPE_DESIGN;
  subject = std::make_unique<er::EPSObjectClass>(clip, true, true);
  action = std::make_unique<er::ErrorPartAction>(er::ErrorPartAction::VERB_HAS,
                                                 er::ErrorPartAction::COMP_COMPONENT_PARAMETER);
  prop = std::make_unique<er::ErrorPartProperties>(parameterName);
  // The reason goes in brackets after the fixed text, so the reason "too thin" ends this part with
  // " (too thin)".
  add = std::make_unique<er::ErrorPartAdditional>(std::string(er::ErrorPartAdditional::INVALID_VALUE) + " (" + reason +
                                                  ")");
}

void drawingFault(const rt::Object* clip, const std::string& parameterName, const std::string& reason) {
  er::GameError::throwError(ErrorDrawingContent(clip, parameterName, reason));
}

}  // namespace funcs::drawing

RT_DEFINE_CLASS(funcs::drawing::ErrorDrawingContent, "funcs.drawing::ErrorDrawingContent")

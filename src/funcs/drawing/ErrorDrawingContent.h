#pragma once
#include <string>
#include "game_engine/error/ErrorMessage.h"

namespace funcs::drawing {

/// Code 103, a content fault of a drawing clip, named by its instance name:
/// Object named "n" has a component parameter named "p" that has an invalid value (reason).
class ErrorDrawingContent : public game_engine::error::ErrorMessage {
  RT_CLASS(ErrorDrawingContent, game_engine::error::ErrorMessage)
  ErrorDrawingContent(const rt::Object* clip, const std::string& parameterName, const std::string& reason);
};

/// Raises the fault (never returns).
[[noreturn]] void drawingFault(const rt::Object* clip, const std::string& parameterName, const std::string& reason);

}  // namespace funcs::drawing

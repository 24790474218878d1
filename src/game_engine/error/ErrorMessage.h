#pragma once
#include <memory>
#include <string>
#include "game_engine/error/ErrorPart.h"

namespace rt {
class DisplayObject;
}

namespace game_engine::error {

/// The abstract base of every fault: composes the one-line message
///   >>> Error [Type: <type>] [Code: <code>] <subject><action><prop><add>.
/// Only the subclasses below are made; a bare ErrorMessage raises the abstract-class fault.
///
/// Raising a fault is `GameError::throwError(SomeError(...))`, which ends the program.
class ErrorMessage : public rt::Object {
  RT_CLASS(ErrorMessage, rt::Object)

  static constexpr const char* ERROR_TITLE = ">>> Error ";
  static constexpr const char* ERROR_HEADER_PRE = "[";
  static constexpr const char* ERROR_TYPE_TAG = "Type: ";
  static constexpr const char* ERROR_CODE_TAG = "Code: ";
  static constexpr const char* ERROR_HEADER_POST = "] ";
  static constexpr const char* END_MARK = ".";
  static constexpr const char* TYPE_INTERNAL = "Internal";  ///< a fault of the code
  static constexpr const char* TYPE_DESIGN = "Design";      ///< a fault of the content

  static constexpr unsigned CODE_ABSTRACT_CLASS = 1;
  static constexpr unsigned CODE_SINGLETON_CLASS = 2;
  static constexpr unsigned CODE_INCOMPATIBLE_PARAMETERS = 3;
  static constexpr unsigned CODE_TRANS_INVALID_PARAMETER = 4;
  static constexpr unsigned CODE_NO_CHILD_NAMED = 100;
  static constexpr unsigned CODE_NO_CHILD_TYPE = 101;
  static constexpr unsigned CODE_NO_CHILD_NAMED_TYPE = 102;
  static constexpr unsigned CODE_INVALID_COMPOENENT_PARAMETER = 103;
  static constexpr unsigned CODE_UNIT_INVALID_COMPOENENT_PARAMETER = 104;
  /// Reserved: a missing child whose name contains a text; nothing raises it.
  static constexpr unsigned CODE_NO_CHILD_CONTAINING_NAME = 105;
  /// Reserved: the same with a required class; nothing raises it.
  static constexpr unsigned CODE_NO_CHILD_CONTAINING_NAME_TYPE = 106;

  /// A bare ErrorMessage: raises the abstract-class fault (code 1) and does not return.
  ErrorMessage();
  ~ErrorMessage() override;

  /// The composed one-line message.
  std::string msg() const;

  std::unique_ptr<ErrrorPartSubject> subject;  ///< who is at fault; always set
  std::unique_ptr<ErrorPartAction> action;     ///< what it does or is; always set
  std::unique_ptr<ErrorPartProperties> prop;   ///< name and/or class concerned; may be null
  std::unique_ptr<ErrorPartAdditional> add;    ///< closing remark or frame; may be null
  std::string type;                            ///< TYPE_INTERNAL or TYPE_DESIGN
  unsigned code = 0;

 protected:
  /// For subclasses: `exactClass` is the class being constructed. A base constructor only
  /// sees its own class through classInfo(), so the abstract check is given the exact class.
  explicit ErrorMessage(const rt::ClassInfo& exactClass);
};

/// Code 1: Class "Q" is abstract and thus cannot be directly instantiated.
class ErrorAbstractClass : public ErrorMessage {
  RT_CLASS(ErrorAbstractClass, ErrorMessage)
  /// `cls`: the class to name; by default the exact class of `object`.
  explicit ErrorAbstractClass(const rt::Object* object, const rt::ClassInfo* cls = nullptr);
};

/// Code 2: Class "Q" implements singleton and thus cannot be directly instantiated.
class ErrorSingleton : public ErrorMessage {
  RT_CLASS(ErrorSingleton, ErrorMessage)
  explicit ErrorSingleton(const rt::Object* object);
};

/// Code 3: Class "Q" has a method named "m" that received incompatible parameters.
class ErrorMethodIncompatibleParameters : public ErrorMessage {
  RT_CLASS(ErrorMethodIncompatibleParameters, ErrorMessage)
  ErrorMethodIncompatibleParameters(const rt::Object* object, const std::string& methodName);
};

/// Code 4: Object of type "Q" transmitted a parameter named "p" that has an invalid value.
class ErrorTransmittedInvalidParameter : public ErrorMessage {
  RT_CLASS(ErrorTransmittedInvalidParameter, ErrorMessage)
  ErrorTransmittedInvalidParameter(const rt::Object* object, const std::string& parameterName);
};

/// Code 100: <parent> expects a child named "n"[ on frame N].
/// The parent is named by its instance name when `parentName` is set (and it is a display
/// object), else by its class; the frame is added when `onFrame` is set and the parent is a clip.
class ErrorNoChildNamed : public ErrorMessage {
  RT_CLASS(ErrorNoChildNamed, ErrorMessage)
  ErrorNoChildNamed(const rt::Object* parent, const std::string& childName, bool parentName = false,
                    bool onFrame = false);

 protected:
  ErrorNoChildNamed(const rt::ClassInfo& exactClass, const rt::Object* parent, const std::string& childName,
                    bool parentName, bool onFrame);
};

/// Code 101: <parent> expects a child with type "Q"[ on frame N].
class ErrorNoChildType : public ErrorMessage {
  RT_CLASS(ErrorNoChildType, ErrorMessage)
  ErrorNoChildType(const rt::Object* parent, const rt::ClassInfo& childType, bool parentName = false,
                   bool onFrame = false);
};

/// Code 102: <parent> expects a child named "n" and with type "Q"[ on frame N].
class ErrorNoChildNamedType : public ErrorNoChildNamed {
  RT_CLASS(ErrorNoChildNamedType, ErrorNoChildNamed)
  ErrorNoChildNamedType(const rt::Object* parent, const std::string& childName, const rt::ClassInfo& childType,
                        bool parentName = false, bool onFrame = false);
};

/// Code 103: Object of type "Q" has a component parameter named "p" that has an invalid value.
class ErrorInvalidComponentParameter : public ErrorMessage {
  RT_CLASS(ErrorInvalidComponentParameter, ErrorMessage)
  ErrorInvalidComponentParameter(const rt::Object* object, const std::string& parameterName);
};

/// Code 104: Unit of type "Q" has a component parameter named "p" that has an invalid value.
class ErrorUnitInvalidParameter : public ErrorMessage {
  RT_CLASS(ErrorUnitInvalidParameter, ErrorMessage)
  ErrorUnitInvalidParameter(const rt::Object* unit, const std::string& parameterName);
};

}  // namespace game_engine::error

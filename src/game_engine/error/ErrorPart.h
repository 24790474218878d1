#pragma once
#include <string>
#include "runtime/display/ClassInfo.h"
#include "runtime/display/Object.h"

namespace rt {
class MovieClip;
}

namespace game_engine::error {

/// A piece of a fault message. Each part yields its text through msg().
class ErrorPart : public rt::Object {
  RT_CLASS(ErrorPart, rt::Object)

  /// The separator between words: one blank.
  static constexpr const char* SEP = " ";

  /// The part's text.
  virtual std::string msg() const { return ""; }
  /// The name between double quotes: "name".
  static std::string formatName(const std::string& name);
};

/// Who is at fault: a prefix, one blank and a quoted name. (The three r's are the class's name.)
class ErrrorPartSubject : public ErrorPart {
  RT_CLASS(ErrrorPartSubject, ErrorPart)

  std::string msg() const override { return prefix() + SEP + formatName(name()); }
  /// "Object of type", "Class", "Object named", "Unit of type".
  virtual std::string prefix() const { return ""; }
  /// The name that is quoted.
  virtual std::string name() const { return ""; }
};

/// An object or a class as the subject.
class EPSObjectClass : public ErrrorPartSubject {
  RT_CLASS(EPSObjectClass, ErrrorPartSubject)

  /// `isObject` false: "Class" and the qualified class name of `obj`. True: "Object named" and
  /// the instance name when `objectName` is set and `obj` is a display object, otherwise
  /// "Object of type" and the qualified class name.
  explicit EPSObjectClass(const rt::Object* obj = nullptr, bool isObject = true, bool objectName = false)
      : object(obj), is_object(isObject), object_name(objectName) {}

  std::string prefix() const override;
  std::string name() const override;

  const rt::Object* object;
  bool is_object;
  bool object_name;
};

/// A unit as the subject: "Unit of type" and its qualified class name.
class EPSUnit : public ErrrorPartSubject {
  RT_CLASS(EPSUnit, ErrrorPartSubject)

  explicit EPSUnit(const rt::Object* unit = nullptr) : object(unit) {}
  std::string prefix() const override { return "Unit of type"; }
  std::string name() const override;

  const rt::Object* object;
};

/// What the subject does or is: a blank and the verb, then a blank and the complement if set.
class ErrorPartAction : public ErrorPart {
  RT_CLASS(ErrorPartAction, ErrorPart)

  static constexpr const char* VERB_EXPECTS = "expects";
  static constexpr const char* VERB_HAS = "has";
  static constexpr const char* VERB_IS_ABSTRACT = "is abstract";
  static constexpr const char* VERB_IMPLEMENTS_SINGLETON = "implements singleton";
  static constexpr const char* COMP_CHILD = "a child";
  static constexpr const char* COMP_METHOD = "a method";
  static constexpr const char* COMP_COMPONENT_PARAMETER = "a component parameter";

  explicit ErrorPartAction(std::string verbText = "", std::string complement = "")
      : verb(std::move(verbText)), comp(std::move(complement)) {}
  std::string msg() const override;

  std::string verb;
  std::string comp;  ///< empty: no complement
};

/// The name (or a contained text) and/or the class of the thing concerned:
/// ` named "n"`, ` containing string "t" in its name`, ` with type "Q"`, joined by " and".
class ErrorPartProperties : public ErrorPart {
  RT_CLASS(ErrorPartProperties, ErrorPart)

  explicit ErrorPartProperties(std::string propName = "", const rt::ClassInfo* propType = nullptr,
                               std::string containedName = "")
      : name(std::move(propName)), contained_name(std::move(containedName)), type(propType) {}
  std::string msg() const override;

  std::string name;            ///< empty: not set
  std::string contained_name;  ///< empty: not set; used only when name is not set
  const rt::ClassInfo* type;   ///< null: not set
};

/// A closing remark, or the frame that the subject shows.
class ErrorPartAdditional : public ErrorPart {
  RT_CLASS(ErrorPartAdditional, ErrorPart)

  static constexpr const char* INC_PARAMS = " that received incompatible parameters";
  static constexpr const char* CANNOT_DIRECTLY_INST = " and thus cannot be directly instantiated";
  static constexpr const char* INVALID_VALUE = " that has an invalid value";

  /// `infoText` when not empty; otherwise " on frame N" with the current frame of `onFrame`
  /// when one is given; otherwise nothing.
  explicit ErrorPartAdditional(std::string infoText = "", const rt::MovieClip* onFrame = nullptr)
      : info(std::move(infoText)), on_frame(onFrame) {}
  std::string msg() const override;

  std::string info;
  const rt::MovieClip* on_frame;
};

}  // namespace game_engine::error

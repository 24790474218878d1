/*
 * Builds the text of a fault from separate parts. Each constructor hands the class being made down
 * to the protected ErrorMessage constructor for the abstract check, then sets the code, the type
 * and the parts it needs. Nothing is composed until msg() joins the parts into one line. The parts
 * hold plain pointers to the object, class or clip concerned and read names and frame numbers only
 * at that point, so these must still exist when GameError::throwError asks for the message.
 */
#include "game_engine/error/ErrorMessage.h"
#include "game_engine/error/ErrorHandler.h"
#include "runtime/display/MovieClip.h"

namespace game_engine::error {

// Passes its own class on, so the check in the constructor below compares ErrorMessage with itself
// and raises the fault.
ErrorMessage::ErrorMessage() : ErrorMessage(staticClass()) {}

ErrorMessage::ErrorMessage(const rt::ClassInfo& exactClass) {
  // The fault raised here is itself an ErrorMessage, but ErrorAbstractClass passes its own class,
  // which differs from this one, so reporting it does not recurse.
  ErrorHandler::checkAbstract(this, exactClass, staticClass());
}

ErrorMessage::~ErrorMessage() = default;

std::string ErrorMessage::msg() const {
  // The header tail ends in a blank, so the subject starts without one, while the later parts
  // bring their own leading blank. Example: code 100 for a parent of class Q and child n gives >>>
  // Error [Type: Design] [Code: 100] Object of type "Q" expects a child named "n".
  std::string s = std::string(ERROR_TITLE) + ERROR_HEADER_PRE + ERROR_TYPE_TAG + type + ERROR_HEADER_POST +
                  ERROR_HEADER_PRE + ERROR_CODE_TAG + std::to_string(code) + ERROR_HEADER_POST;
  // The order of the parts is the word order of the sentence. A part that is null adds nothing, as
  // prop does for code 1.
  if (subject) s += subject->msg();
  if (action) s += action->msg();
  if (prop) s += prop->msg();
  if (add) s += add->msg();
  return s + END_MARK;
}

namespace {

/// A class subject ("Class" and the class name), optionally naming another class than the
/// object's own (the abstract check runs before the object's exact class is in place).
class ClassSubject : public EPSObjectClass {
 public:
  // Passing false for isObject makes the inherited prefix() return "Class".
  ClassSubject(const rt::Object* o, const rt::ClassInfo* cls) : EPSObjectClass(o, false), _cls(cls) {}
  std::string name() const override { return _cls ? _cls->qualifiedName() : EPSObjectClass::name(); }

 private:
  const rt::ClassInfo* _cls;
};

// Yields null when the frame is not wanted, when the parent is null or when it is not a clip. The
// callers then leave add unset and the message ends after the properties.
const rt::MovieClip* frameOf(const rt::Object* parent, bool onFrame) {
  return onFrame ? dynamic_cast<const rt::MovieClip*>(parent) : nullptr;
}

}  // namespace

ErrorAbstractClass::ErrorAbstractClass(const rt::Object* object, const rt::ClassInfo* cls)
    : ErrorMessage(staticClass()) {
  code = CODE_ABSTRACT_CLASS;
  type = TYPE_INTERNAL;
  // The class is passed separately because this fault can be raised from a base constructor, where
  // the object does not yet report its final class.
  subject = std::make_unique<ClassSubject>(object, cls);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_IS_ABSTRACT);
  // The remark starts with " and thus", so it continues the verb phrase directly and no prop is
  // needed between them.
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::CANNOT_DIRECTLY_INST);
}

ErrorSingleton::ErrorSingleton(const rt::Object* object) : ErrorMessage(staticClass()) {
  code = CODE_SINGLETON_CLASS;
  type = TYPE_INTERNAL;
  // With false the subject reads "Class" instead of "Object of type"; the name is still taken from
  // the object.
  subject = std::make_unique<EPSObjectClass>(object, false);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_IMPLEMENTS_SINGLETON);
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::CANNOT_DIRECTLY_INST);
}

ErrorMethodIncompatibleParameters::ErrorMethodIncompatibleParameters(const rt::Object* object,
                                                                     const std::string& methodName)
    : ErrorMessage(staticClass()) {
  code = CODE_INCOMPATIBLE_PARAMETERS;
  type = TYPE_INTERNAL;
  subject = std::make_unique<EPSObjectClass>(object, false);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_HAS, ErrorPartAction::COMP_METHOD);
  prop = std::make_unique<ErrorPartProperties>(methodName);
  // The remark is a relative clause about the method named in prop, so it has to come last.
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::INC_PARAMS);
}

ErrorTransmittedInvalidParameter::ErrorTransmittedInvalidParameter(const rt::Object* object,
                                                                   const std::string& parameterName)
    : ErrorMessage(staticClass()) {
  code = CODE_TRANS_INVALID_PARAMETER;
  type = TYPE_INTERNAL;
  subject = std::make_unique<EPSObjectClass>(object);
  // Spelled out here because ErrorPartAction has no constants for this verb and complement.
  action = std::make_unique<ErrorPartAction>("transmitted", "a parameter");
  prop = std::make_unique<ErrorPartProperties>(parameterName);
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::INVALID_VALUE);
}

ErrorNoChildNamed::ErrorNoChildNamed(const rt::Object* parent, const std::string& childName, bool parentName,
                                     bool onFrame)
    : ErrorNoChildNamed(staticClass(), parent, childName, parentName, onFrame) {}

// Lets a subclass pass its own class to the abstract check while reusing all the parts set up
// here.
ErrorNoChildNamed::ErrorNoChildNamed(const rt::ClassInfo& exactClass, const rt::Object* parent,
                                     const std::string& childName, bool parentName, bool onFrame)
    : ErrorMessage(exactClass) {
  code = CODE_NO_CHILD_NAMED;
  type = TYPE_DESIGN;
  subject = std::make_unique<EPSObjectClass>(parent, true, parentName);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_EXPECTS, ErrorPartAction::COMP_CHILD);
  prop = std::make_unique<ErrorPartProperties>(childName);
  // The info text must stay empty, since ErrorPartAdditional prefers it to the frame.
  if (auto* clip = frameOf(parent, onFrame)) add = std::make_unique<ErrorPartAdditional>("", clip);
}

ErrorNoChildType::ErrorNoChildType(const rt::Object* parent, const rt::ClassInfo& childType, bool parentName,
                                   bool onFrame)
    : ErrorMessage(staticClass()) {
  code = CODE_NO_CHILD_TYPE;
  type = TYPE_DESIGN;
  subject = std::make_unique<EPSObjectClass>(parent, true, parentName);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_EXPECTS, ErrorPartAction::COMP_CHILD);
  // The empty name leaves only the class in the text: a child with type "Q".
  prop = std::make_unique<ErrorPartProperties>("", &childType);
  if (auto* clip = frameOf(parent, onFrame)) add = std::make_unique<ErrorPartAdditional>("", clip);
}

ErrorNoChildNamedType::ErrorNoChildNamedType(const rt::Object* parent, const std::string& childName,
                                             const rt::ClassInfo& childType, bool parentName, bool onFrame)
    : ErrorNoChildNamed(staticClass(), parent, childName, parentName, onFrame) {
  // The base constructor has already filled in everything for code 100, including prop, which it
  // sets on every path. Only the code changes to 102, and the added class turns named "n" into
  // named "n" and with type "Q".
  code = CODE_NO_CHILD_NAMED_TYPE;
  prop->type = &childType;
}

ErrorInvalidComponentParameter::ErrorInvalidComponentParameter(const rt::Object* object,
                                                               const std::string& parameterName)
    : ErrorMessage(staticClass()) {
  code = CODE_INVALID_COMPOENENT_PARAMETER;
  type = TYPE_DESIGN;
  subject = std::make_unique<EPSObjectClass>(object);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_HAS, ErrorPartAction::COMP_COMPONENT_PARAMETER);
  prop = std::make_unique<ErrorPartProperties>(parameterName);
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::INVALID_VALUE);
}

ErrorUnitInvalidParameter::ErrorUnitInvalidParameter(const rt::Object* unit, const std::string& parameterName)
    : ErrorMessage(staticClass()) {
  code = CODE_UNIT_INVALID_COMPOENENT_PARAMETER;
  type = TYPE_DESIGN;
  // EPSUnit is what sets this apart from code 103 in the text: the sentence opens with "Unit of
  // type".
  subject = std::make_unique<EPSUnit>(unit);
  action = std::make_unique<ErrorPartAction>(ErrorPartAction::VERB_HAS, ErrorPartAction::COMP_COMPONENT_PARAMETER);
  prop = std::make_unique<ErrorPartProperties>(parameterName);
  add = std::make_unique<ErrorPartAdditional>(ErrorPartAdditional::INVALID_VALUE);
}

}  // namespace game_engine::error

// Each class that the header declares with RT_CLASS has its entry here, under its qualified name.
RT_DEFINE_CLASS(game_engine::error::ErrorMessage, "game_engine.error::ErrorMessage")
RT_DEFINE_CLASS(game_engine::error::ErrorAbstractClass, "game_engine.error::ErrorAbstractClass")
RT_DEFINE_CLASS(game_engine::error::ErrorSingleton, "game_engine.error::ErrorSingleton")
RT_DEFINE_CLASS(game_engine::error::ErrorMethodIncompatibleParameters,
                "game_engine.error::ErrorMethodIncompatibleParameters")
RT_DEFINE_CLASS(game_engine::error::ErrorTransmittedInvalidParameter,
                "game_engine.error::ErrorTransmittedInvalidParameter")
RT_DEFINE_CLASS(game_engine::error::ErrorNoChildNamed, "game_engine.error::ErrorNoChildNamed")
RT_DEFINE_CLASS(game_engine::error::ErrorNoChildType, "game_engine.error::ErrorNoChildType")
RT_DEFINE_CLASS(game_engine::error::ErrorNoChildNamedType, "game_engine.error::ErrorNoChildNamedType")
RT_DEFINE_CLASS(game_engine::error::ErrorInvalidComponentParameter, "game_engine.error::ErrorInvalidComponentParameter")
RT_DEFINE_CLASS(game_engine::error::ErrorUnitInvalidParameter, "game_engine.error::ErrorUnitInvalidParameter")

#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace rt {

class Object;
class ClassInfo;

/// A value of an instance property as content gives it: a boolean, a number or a text.
using PropertyValue = std::variant<bool, double, std::string>;

/// Describes a PropertyValue's kind in messages ("boolean", "number", "text").
std::string describeValueKind(const PropertyValue& v);

/// One named setting of a class: an instance property that content may set, and (for numbers)
/// a property that tweens may animate.
struct PropertyDef {
  std::string name;
  std::string kind;  ///< what it accepts, for messages: "boolean", "number", "unsigned integer", ...
  /// Sets the value; returns an error text ("expects a number, got text") when the value does not fit.
  std::function<std::optional<std::string>(Object&, const PropertyValue&)> set;
  /// Numeric read/write for tweens; empty for non-numeric properties.
  std::function<double(const Object&)> getNumber;
  std::function<void(Object&, double)> setNumber;
};

/// A child that content gives an object of a class, as the content contract
/// (docs/content-contract.md, written by `zenthra --contract`) lists it.
struct ChildRequirement {
  std::string name;                ///< instance name; empty when the child is found by its class
  const ClassInfo* cls = nullptr;  ///< the class it must be or derive from; null: any display object
  bool required = true;            ///< false: used when there, nothing happens without it
  std::string whenMissing;         ///< what happens without it (required), or what it is for (optional)
};

/// Run-time description of a class: qualified name ("package.path::Class", or a bare name for the
/// root package), base class, interfaces, a factory for classes that can be made without
/// arguments, and the table of named settings.
class ClassInfo {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  ClassInfo(std::string qualifiedName, const ClassInfo* base, Factory factory, bool isInterface = false);
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  /// "game_engine.entity::Container"; a class of the root package has just its name.
  const std::string& qualifiedName() const { return _qualifiedName; }
  /// The class name without its package.
  const std::string& name() const { return _name; }
  /// The package path with dots; empty for the root package.
  const std::string& packageName() const { return _package; }
  const ClassInfo* base() const { return _base; }
  bool isInterface() const { return _isInterface; }
  const std::vector<const ClassInfo*>& interfaces() const { return _interfaces; }

  /// True when this class is `other`, derives from it, or implements it (at any level).
  bool isSubclassOf(const ClassInfo& other) const;
  /// True when the class can be made without arguments.
  bool canCreate() const { return static_cast<bool>(_factory); }
  /// A new instance, or null when the class cannot be made without arguments.
  std::shared_ptr<Object> create() const;

  /// The named setting, searched in this class and then in its bases; null when none.
  const PropertyDef* findProperty(const std::string& name) const;
  /// All settings of this class and its bases (the class's own first).
  std::vector<const PropertyDef*> allProperties() const;

  void addInterface(const ClassInfo& i) { _interfaces.push_back(&i); }
  void addProperty(PropertyDef p) { _properties[p.name] = std::move(p); }

  /// The content contract of the class itself (its bases have their own): the children it
  /// looks for, what its instance properties mean, and remarks.
  const std::vector<ChildRequirement>& children() const { return _children; }
  const std::map<std::string, std::string>& propertyNotes() const { return _propertyNotes; }
  const std::vector<std::string>& notes() const { return _notes; }
  void addChild(ChildRequirement c) { _children.push_back(std::move(c)); }
  void describeProperty(const std::string& name, std::string text) { _propertyNotes[name] = std::move(text); }
  void addNote(std::string text) { _notes.push_back(std::move(text)); }

 private:
  std::string _qualifiedName, _name, _package;
  const ClassInfo* _base;
  Factory _factory;
  bool _isInterface;
  std::vector<const ClassInfo*> _interfaces;
  std::map<std::string, PropertyDef> _properties;
  std::vector<ChildRequirement> _children;
  std::map<std::string, std::string> _propertyNotes;
  std::vector<std::string> _notes;
};

/// Every registered class by qualified name.
class ClassRegistry {
 public:
  static ClassRegistry& instance();
  void add(const ClassInfo& info);
  /// The class of that qualified name, or null.
  const ClassInfo* find(const std::string& qualifiedName) const;
  /// A new instance of the named class; null for an unknown name or a class without factory.
  std::shared_ptr<Object> create(const std::string& qualifiedName) const;
  /// Classes whose bare name is `name` (several packages may use one name).
  std::vector<const ClassInfo*> findByBareName(const std::string& name) const;
  /// Every registered class, by qualified name.
  std::vector<const ClassInfo*> all() const;

 private:
  std::unordered_map<std::string, const ClassInfo*> _byName;
};

namespace detail {
template <class T>
std::optional<std::string> assignValue(T& field, const PropertyValue& v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (auto* b = std::get_if<bool>(&v)) {
      field = *b;
      return std::nullopt;
    }
    return "expects a boolean, got " + describeValueKind(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) {
      field = *s;
      return std::nullopt;
    }
    return "expects a text, got " + describeValueKind(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto* d = std::get_if<double>(&v)) {
      field = static_cast<T>(*d);
      return std::nullopt;
    }
    return "expects a number, got " + describeValueKind(v);
  } else if constexpr (std::is_integral_v<T>) {
    auto* d = std::get_if<double>(&v);
    if (!d) return "expects a whole number, got " + describeValueKind(v);
    if (*d != static_cast<double>(static_cast<long long>(*d)))
      return "expects a whole number, got " + std::to_string(*d);
    if constexpr (std::is_unsigned_v<T>) {
      if (*d < 0) return "expects an unsigned whole number, got a negative number";
    }
    // Out-of-range conversions are undefined: refuse them.
    if (*d < static_cast<double>(std::numeric_limits<T>::min()) ||
        *d > static_cast<double>(std::numeric_limits<T>::max()))
      return "expects a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
             std::to_string(std::numeric_limits<T>::max());
    field = static_cast<T>(*d);
    return std::nullopt;
  } else {
    static_assert(sizeof(T) == 0, "unsupported property type");
  }
}

template <class T>
const char* kindName() {
  if constexpr (std::is_same_v<T, bool>)
    return "boolean";
  else if constexpr (std::is_same_v<T, std::string>)
    return "text";
  else if constexpr (std::is_floating_point_v<T>)
    return "number";
  else if constexpr (std::is_unsigned_v<T>)
    return "unsigned integer";
  else
    return "integer";
}
}  // namespace detail

/// Fills a ClassInfo in a class's definition (see RT_DEFINE_CLASS).
template <class Self>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : _info(info) {}

  /// An instance property bound to a public field.
  template <class T, class C>
  ClassBuilder& property(const std::string& name, T C::*field) {
    PropertyDef p;
    p.name = name;
    p.kind = detail::kindName<T>();
    p.set = [field](Object& o, const PropertyValue& v) { return detail::assignValue(static_cast<Self&>(o).*field, v); };
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      p.getNumber = [field](const Object& o) { return static_cast<double>(static_cast<const Self&>(o).*field); };
      p.setNumber = [field](Object& o, double d) { static_cast<Self&>(o).*field = static_cast<T>(d); };
    }
    _info.addProperty(std::move(p));
    return *this;
  }

  /// A numeric property with a getter and a setter (tweens and content may set it).
  ClassBuilder& number(const std::string& name, std::function<double(const Self&)> get,
                       std::function<void(Self&, double)> setFn) {
    PropertyDef p;
    p.name = name;
    p.kind = "number";
    p.set = [setFn](Object& o, const PropertyValue& v) -> std::optional<std::string> {
      double d = 0;
      if (auto e = detail::assignValue(d, v)) return e;
      setFn(static_cast<Self&>(o), d);
      return std::nullopt;
    };
    p.getNumber = [get](const Object& o) { return get(static_cast<const Self&>(o)); };
    p.setNumber = [setFn](Object& o, double d) { setFn(static_cast<Self&>(o), d); };
    _info.addProperty(std::move(p));
    return *this;
  }

  /// A setting of any supported type given through a setter.
  template <class T>
  ClassBuilder& setting(const std::string& name, std::function<void(Self&, const T&)> setFn) {
    PropertyDef p;
    p.name = name;
    p.kind = detail::kindName<T>();
    p.set = [setFn](Object& o, const PropertyValue& v) -> std::optional<std::string> {
      T t{};
      if (auto e = detail::assignValue(t, v)) return e;
      setFn(static_cast<Self&>(o), t);
      return std::nullopt;
    };
    _info.addProperty(std::move(p));
    return *this;
  }

  /// Content contract: a child that the class cannot do without, found by instance name, of
  /// class T (void: any display object); `whenMissing` says what happens without it (the fault).
  template <class T = void>
  ClassBuilder& requiresChild(const std::string& name, std::string whenMissing) {
    _info.addChild({name, classOf<T>(), true, std::move(whenMissing)});
    return *this;
  }
  /// Content contract: a child of class T that the class cannot do without, found by class.
  template <class T>
  ClassBuilder& requiresChildOfClass(std::string whenMissing) {
    _info.addChild({{}, &T::staticClass(), true, std::move(whenMissing)});
    return *this;
  }
  /// Content contract: a child that the class uses when content gives it; `use` says what for.
  template <class T = void>
  ClassBuilder& mayHaveChild(const std::string& name, std::string use) {
    _info.addChild({name, classOf<T>(), false, std::move(use)});
    return *this;
  }
  /// Content contract: what an instance property (of this class or a base) means, its default
  /// and what happens when content sets none.
  ClassBuilder& describe(const std::string& property, std::string text) {
    _info.describeProperty(property, std::move(text));
    return *this;
  }
  /// Content contract: a remark on what content must do for the class.
  ClassBuilder& note(std::string text) {
    _info.addNote(std::move(text));
    return *this;
  }

  /// Records that the class implements an interface (a class declared with RT_INTERFACE).
  template <class I>
  ClassBuilder& implements() {
    _info.addInterface(I::staticClass());
    return *this;
  }

 private:
  template <class T>
  static const ClassInfo* classOf() {
    if constexpr (std::is_void_v<T>)
      return nullptr;
    else
      return &T::staticClass();
  }

  ClassInfo& _info;
};

namespace detail {
/// While alive, the next rt::Object constructed on this thread records `cls` as its exact
/// class, so that its base-class constructors can name it (a C++ base constructor sees its own
/// class as the object's class).
class MadeAs {
 public:
  explicit MadeAs(const ClassInfo& cls);
  ~MadeAs();
  MadeAs(const MadeAs&) = delete;
  MadeAs& operator=(const MadeAs&) = delete;
  /// Takes the class recorded for the object being constructed (once); null when none.
  static const ClassInfo* take();

 private:
  const ClassInfo* _previous;
};

template <class Self, class Base>
const ClassInfo& defineClass(const char* qualifiedName, void (*fill)(ClassBuilder<Self>&)) {
  ClassInfo::Factory factory;
  if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>) {
    factory = [] {
      MadeAs as(Self::staticClass());
      return std::static_pointer_cast<Object>(std::make_shared<Self>());
    };
  }
  const ClassInfo* base = nullptr;
  if constexpr (!std::is_same_v<Base, void>) base = &Base::staticClass();
  auto* info = new ClassInfo(qualifiedName, base, std::move(factory));  // lives for the whole run
  ClassBuilder<Self> b(*info);
  if (fill) fill(b);
  ClassRegistry::instance().add(*info);
  return *info;
}
const ClassInfo& defineInterface(const char* qualifiedName);
}  // namespace detail

}  // namespace rt

#define RT_CONCAT_INNER(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_INNER(a, b)

/// Declares reflection in a class body: RT_CLASS(MyClass, BaseClass). Leaves the section public.
#define RT_CLASS(Self, Base)                   \
 public:                                       \
  using BaseClass = Base;                      \
  static const ::rt::ClassInfo& staticClass(); \
  const ::rt::ClassInfo& classInfo() const override { return Self::staticClass(); }

/// Declares reflection in an interface (a class that does not derive from rt::Object).
#define RT_INTERFACE(Self) \
 public:                   \
  static const ::rt::ClassInfo& staticClass();

/// Defines and registers a class in its source file:
///   RT_DEFINE_CLASS(ns::MyClass, "pkg.path::MyClass", { b.property("delay", &ns::MyClass::delay); })
/// The block sees `b`, a ClassBuilder of the class.
#define RT_DEFINE_CLASS(Self, qualifiedName, ...)                                                         \
  const ::rt::ClassInfo& Self::staticClass() {                                                            \
    static const ::rt::ClassInfo& info =                                                                  \
        ::rt::detail::defineClass<Self, Self::BaseClass>(qualifiedName, [](::rt::ClassBuilder<Self>& b) { \
          (void)b;                                                                                        \
          __VA_ARGS__                                                                                     \
        });                                                                                               \
    return info;                                                                                          \
  }                                                                                                       \
  namespace {                                                                                             \
  [[maybe_unused]] const ::rt::ClassInfo& RT_CONCAT(_rtRegistered, __LINE__) = Self::staticClass();       \
  }

/// Defines and registers an interface declared with RT_INTERFACE.
#define RT_DEFINE_INTERFACE(Self, qualifiedName)                                                    \
  const ::rt::ClassInfo& Self::staticClass() {                                                      \
    static const ::rt::ClassInfo& info = ::rt::detail::defineInterface(qualifiedName);              \
    return info;                                                                                    \
  }                                                                                                 \
  namespace {                                                                                       \
  [[maybe_unused]] const ::rt::ClassInfo& RT_CONCAT(_rtRegistered, __LINE__) = Self::staticClass(); \
  }

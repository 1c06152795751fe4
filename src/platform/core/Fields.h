#pragma once
/// Scene data declared once per component. A component's class declares each field once, as a
/// descriptor that names it and its member:
///
///   static constexpr eng::Field jumpForceField{"_jumpForce", &Platform::_jumpForce};
///
/// and its Fields() lists the descriptors (`v(*this, jumpForceField, dustCloudField)`). That one
/// list serves the content (`eng::Set(*platform, Platform::jumpForceField, 12.0f)`: a wrong field or
/// value type does not compile, and private fields stay private), cloning (copy the values of a
/// template, with references into the copied tree remapped to the copy), tools and tests (find a
/// field by its name: `eng::SetField`) and debugging (list the values). Operations that animations,
/// buttons and delayed calls invoke by name are declared the same way (`eng::Operation`).
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

class Component;

/// Maps ids of a source tree to the ids of its copy; ids outside the tree map to themselves.
class Remap {
 public:
  virtual ~Remap() = default;
  virtual ObjectId Map(ObjectId id) const = 0;
  template <class T>
  void Apply(Ref<T>& ref) const { ref.SetId(Map(ref.Id())); }
};

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
concept HasRemapRefs = requires(T& t, const Remap& r) { t.RemapRefs(r); };

template <class T>
void RemapValue(T& value, const Remap& remap) {
  if constexpr (IsRef<T>::value) {
    remap.Apply(value);
  } else if constexpr (IsVector<T>::value) {
    for (auto& element : value) RemapValue(element, remap);
  } else if constexpr (HasRemapRefs<T>) {
    value.RemapRefs(remap);
  }
}

template <class T>
void CopyField(void* dst, const void* src, const Remap* remap) {
  T& d = *static_cast<T*>(dst);
  d = *static_cast<const T*>(src);
  if (remap) RemapValue(d, *remap);
}

template <class T>
bool Unbound(const void* value) {
  const T& v = *static_cast<const T*>(value);
  if constexpr (IsRef<T>::value) {
    return !v;
  } else {
    if (v.empty()) return true;
    for (const auto& element : v)
      if (!element) return true;
    return false;
  }
}

template <class T>
constexpr auto UnboundCheck() -> bool (*)(const void*) {
  if constexpr (IsRef<T>::value) return &Unbound<T>;
  else if constexpr (IsVector<T>::value) {
    if constexpr (IsRef<typename T::value_type>::value) return &Unbound<T>;
    else return nullptr;
  } else return nullptr;
}
}  // namespace detail

/// One declared field: its name, type and storage.
struct FieldRef {
  const char* name = nullptr;
  const std::type_info* type = nullptr;
  void* ptr = nullptr;
  void (*copy)(void* dst, const void* src, const Remap* remap) = nullptr;
  /// References only (a Ref or a list of them): whether it points nowhere, or the list is empty or
  /// holds a null. Null for fields of other types.
  bool (*unbound)(const void* value) = nullptr;

  template <class T>
  static FieldRef Make(const char* n, T& value) {
    return FieldRef{n, &typeid(T), &value, &detail::CopyField<T>, detail::UnboundCheck<T>()};
  }
};

class GameObject;

/// The argument an operation called by name receives (from a button's scene data or an animation
/// event): nothing, a whole number, a number, a text or an object.
struct OpArg {
  enum class Kind { None, Int, Float, String, Object } kind = Kind::None;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<GameObject> object;

  static OpArg Int(int v) { OpArg a; a.kind = Kind::Int; a.i = v; return a; }
  static OpArg Float(float v) { OpArg a; a.kind = Kind::Float; a.f = v; return a; }
  static OpArg String(std::string v) { OpArg a; a.kind = Kind::String; a.s = std::move(v); return a; }
  static OpArg Object(GameObject* v);
  void RemapRefs(const Remap& r) { r.Apply(object); }
};

/// An operation callable by name on a component.
using OpThunk = void (*)(Component*, const OpArg&);

namespace detail {
template <class M> struct MethodClass;
template <class C> struct MethodClass<void (C::*)()> { using type = C; using arg = void; };
template <class C, class A> struct MethodClass<void (C::*)(A)> { using type = C; using arg = std::decay_t<A>; };

/// Takes `value` into a field of type T: it converts implicitly and without narrowing (a float
/// field takes 12.0f, not 12 or 12.0; a reference takes an object pointer or a Ref).
template <class V, class T>
concept StoresAs = std::is_convertible_v<V, T> && requires(V&& v) { T{std::forward<V>(v)}; };
}  // namespace detail

/// A field of scene data: its name, and the member of C that holds it. Declared once in its class,
/// after the member (a static constexpr member may name a private member; content then sets it
/// through the descriptor without reaching the member itself).
template <class C, class T>
struct Field {
  using Class = C;
  using Type = T;
  const char* name;
  T C::*member;
};
template <class C, class T>
Field(const char*, T C::*) -> Field<C, T>;

/// An operation of scene data: the name animations, buttons and delayed calls invoke `Method` by.
/// Declared once in its class: `static constexpr eng::Operation<&Player::Shoot> shootOp{"Shoot"};`.
template <auto Method>
struct Operation {
  using Class = typename detail::MethodClass<decltype(Method)>::type;
  /// The argument type (void for none).
  using Arg = typename detail::MethodClass<decltype(Method)>::arg;
  const char* name;
};

namespace detail {
template <class D, class Self> struct IsDeclarationOf : std::false_type {};
template <class C, class T, class Self> struct IsDeclarationOf<Field<C, T>, Self> : std::is_base_of<C, Self> {};
template <auto M, class Self>
struct IsDeclarationOf<Operation<M>, Self> : std::is_base_of<typename Operation<M>::Class, Self> {};

template <class A>
A FromOpArg(const OpArg& a) {
  if constexpr (std::is_same_v<A, int>) return a.kind == OpArg::Kind::Float ? static_cast<int>(a.f) : a.i;
  else if constexpr (std::is_same_v<A, float>) return a.kind == OpArg::Kind::Int ? static_cast<float>(a.i) : a.f;
  else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) return a.s;
  else if constexpr (std::is_same_v<A, GameObject*>) return a.object.Get();
  else static_assert(sizeof(A) == 0, "operations take no argument, or an int, float, string or GameObject*");
}

/// The argument for an operation that takes an A.
template <class A, class V>
OpArg ToOpArg(V&& v) {
  if constexpr (std::is_same_v<A, int>) return OpArg::Int(v);
  else if constexpr (std::is_same_v<A, float>) return OpArg::Float(v);
  else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) return OpArg::String(std::string(v));
  else if constexpr (std::is_same_v<A, GameObject*>) return OpArg::Object(v);
  else static_assert(sizeof(A) == 0, "operations take no argument, or an int, float, string or GameObject*");
}
}  // namespace detail

/// Walks the declared fields and operations of a component.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  /// Declares the fields and operations of `self` that `declared` describe (descriptors of its
  /// class or of a base), in order: `v(*this, targetField, offsetYField, shootOp)`.
  template <class Self, class... D>
    requires(sizeof...(D) > 0 && (detail::IsDeclarationOf<D, Self>::value && ...))
  void operator()(Self& self, const D&... declared) {
    (Declare(self, declared), ...);
  }
  /// Declares the field `name` held in `value` (engine components and tests; game behaviours
  /// declare descriptors).
  template <class T>
  void operator()(const char* name, T& value) {
    VisitField(FieldRef::Make(name, value));
  }
  /// Declares an operation that buttons, animations and delayed calls may invoke by name.
  /// It takes no argument, or one int, float, string or GameObject*.
  template <auto Method>
  void Op(const char* name) {
    using Traits = detail::MethodClass<decltype(Method)>;
    using C = typename Traits::type;
    using A = typename Traits::arg;
    if constexpr (std::is_void_v<A>) {
      VisitOp(name, [](Component* c, const OpArg&) { (static_cast<C*>(c)->*Method)(); });
    } else {
      VisitOp(name, [](Component* c, const OpArg& a) { (static_cast<C*>(c)->*Method)(detail::FromOpArg<A>(a)); });
    }
  }

 protected:
  virtual void VisitField(const FieldRef& field) = 0;
  virtual void VisitOp(const char*, OpThunk) {}

 private:
  template <class Self, class C, class T>
  void Declare(Self& self, const Field<C, T>& field) {
    (*this)(field.name, static_cast<C&>(self).*field.member);
  }
  template <class Self, auto Method>
  void Declare(Self&, const Operation<Method>& op) {
    Op<Method>(op.name);
  }
};

/// The declared fields of a component, in declaration order.
std::vector<FieldRef> ListFields(Component& component);
/// The same into `out` (replacing what it held): a list kept for the next time allocates nothing.
void ListFields(Component& component, std::vector<FieldRef>& out);
/// The operation named `name`, or null.
OpThunk FindOp(Component& component, std::string_view name);
/// Calls the operation `name` of `component` with `arg`; false (and a log line) when there is none.
bool CallOp(Component& component, std::string_view name, const OpArg& arg = {});
/// The field named `name`, or a FieldRef with a null ptr.
FieldRef FindField(Component& component, std::string_view name);

namespace detail {
bool AssignArithmetic(const FieldRef& field, double value);
void LogFieldMismatch(const Component& component, std::string_view name, const char* why);
/// Logs when `component`'s Fields() does not list the field at `member` under `name` (a descriptor
/// left out of the list: copies of a template would lose its value).
void CheckDeclared(Component& component, const char* name, const void* member);
}  // namespace detail

/// Sets a declared field of `component` (scene content): `eng::Set(*gen, LevelGenerator::jumpBootsField, boots)`.
/// The descriptor must be of the component's class (or a base), and the value must store as the
/// field's type without narrowing; anything else does not compile.
template <class Obj, class C, class T, class V>
  requires std::derived_from<Obj, C> && std::derived_from<Obj, Component> && detail::StoresAs<V, T>
void Set(Obj& component, const Field<C, T>& field, V&& value) {
  T& slot = static_cast<C&>(component).*field.member;
  slot = std::forward<V>(value);
  detail::CheckDeclared(component, field.name, &slot);
}

/// Sets the field `name` of `component` (scene content). Arithmetic values convert between int,
/// float and double; other types must match exactly. A wrong name or type logs one line.
template <class T>
bool SetField(Component& component, std::string_view name, const T& value) {
  FieldRef f = FindField(component, name);
  if (!f.ptr) {
    detail::LogFieldMismatch(component, name, "no such field");
    return false;
  }
  if constexpr (std::is_arithmetic_v<T>) {
    if (*f.type != typeid(T)) {
      if (detail::AssignArithmetic(f, static_cast<double>(value))) return true;
      detail::LogFieldMismatch(component, name, "type mismatch");
      return false;
    }
  } else if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<T, std::string>) {
    return SetField(component, name, std::string(value));
  }
  if (*f.type != typeid(T)) {
    detail::LogFieldMismatch(component, name, "type mismatch");
    return false;
  }
  *static_cast<T*>(f.ptr) = value;
  return true;
}

/// Reads the field `name` as T; null when there is none of that type.
template <class T>
const T* GetField(Component& component, std::string_view name) {
  FieldRef f = FindField(component, name);
  if (!f.ptr || *f.type != typeid(T)) return nullptr;
  return static_cast<const T*>(f.ptr);
}

/// "name = value" lines of the fields whose values print simply (debugging).
std::string DescribeFields(Component& component);

}  // namespace eng

#pragma once
/// Keys of the stored settings that carry the type of the value they hold. The store's typed
/// accessors (Store::Get, Store::Set, Store::HasKey, Store::DeleteKey) take them, so a call names
/// the key and never restates its type, and a value of another type does not compile:
///
///     inline constexpr eng::StoredKey<int> LangId{"LangId"};
///     store.Set(LangId, 2);          // an int
///     int id = store.Get(LangId);    // 0 when absent or of another type
///     store.Set(LangId, 0.5f);       // does not compile
///
/// A key whose name is made while the game runs (a prefix and a scene's name) is a RuntimeKey,
/// which owns its name.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

/// The types a stored value has.
template <class T>
concept StoredType = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, std::string>;

/// A key with a name fixed at compile time.
template <StoredType T>
struct StoredKey {
  using Value = T;
  std::string_view name;
};

/// A key whose name is made at run time.
template <StoredType T>
struct RuntimeKey {
  using Value = T;
  std::string name;
};

template <class K>
concept TypedKey = requires { typename K::Value; } && StoredType<typename K::Value> &&
                   (std::same_as<K, StoredKey<typename K::Value>> || std::same_as<K, RuntimeKey<typename K::Value>>);

/// A value that a key of type `T` takes as it is: the very number type (no int for a float, no
/// float, bool or char for an int), or text for a string key.
template <class V, class T>
concept StorableAs = (std::same_as<T, std::string> && std::convertible_to<const V&, std::string_view>) ||
                     (!std::same_as<T, std::string> && std::same_as<std::remove_cvref_t<V>, T>);

}  // namespace eng

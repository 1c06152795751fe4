/*
 * Lookups here run the component's own Fields() with a small visitor: one keeps each field it is
 * shown, the other the first field and the first operation of a given name. Nothing is cached, so
 * each call walks the whole declaration again. The FieldRefs handed back point straight into the
 * component, so they hold only while it lives. Calling, checking and printing by name build on
 * these lookups, and a missing operation or undeclared member becomes one warning.
 */
#include "platform/core/Fields.h"

#include <cstring>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace eng {
namespace {

class Collect final : public FieldVisitor {
 public:
  explicit Collect(std::vector<FieldRef>& out) : fields(out) {}
  std::vector<FieldRef>& fields;

 protected:
  void VisitField(const FieldRef& f) override { fields.push_back(f); }
};

class FindOne final : public FieldVisitor {
 public:
  explicit FindOne(std::string_view n) : name(n) {}
  std::string_view name;
  FieldRef found;
  OpThunk op = nullptr;

 protected:
  void VisitField(const FieldRef& f) override {
    // The walk cannot stop early, so the null test keeps the first match when a name is declared
    // twice.
    if (!found.ptr && name == f.name) found = f;
  }
  void VisitOp(const char* n, OpThunk thunk) override {
    if (!op && name == n) op = thunk;
  }
};

}  // namespace

OpArg OpArg::Object(GameObject* v) {
  OpArg a;
  a.kind = Kind::Object;
  a.object = v;
  return a;
}

std::vector<FieldRef> ListFields(Component& component) {
  std::vector<FieldRef> fields;
  ListFields(component, fields);
  return fields;
}

void ListFields(Component& component, std::vector<FieldRef>& out) {
  out.clear();
  Collect c(out);
  component.Fields(c);
}

FieldRef FindField(Component& component, std::string_view name) {
  FindOne f(name);
  component.Fields(f);
  return f.found;
}

OpThunk FindOp(Component& component, std::string_view name) {
  FindOne f(name);
  component.Fields(f);
  return f.op;
}

bool CallOp(Component& component, std::string_view name, const OpArg& arg) {
  OpThunk op = FindOp(component, name);
  if (!op) {
    detail::LogFieldMismatch(component, name, "no such operation");
    return false;
  }
  op(&component, arg);
  return true;
}

namespace detail {

// False means the field is none of these four types and was left untouched. Storing into an int
// drops the fraction (2.9 becomes 2), and a bool turns true for any nonzero value.
bool AssignArithmetic(const FieldRef& f, double value) {
  if (*f.type == typeid(float)) *static_cast<float*>(f.ptr) = static_cast<float>(value);
  else if (*f.type == typeid(double)) *static_cast<double*>(f.ptr) = value;
  else if (*f.type == typeid(int)) *static_cast<int*>(f.ptr) = static_cast<int>(value);
  else if (*f.type == typeid(bool)) *static_cast<bool*>(f.ptr) = value != 0;
  else return false;
  return true;
}

// Compares addresses, so it reports both a name absent from Fields() (null ptr) and one whose
// first declaration is another member. It only logs: Set has already stored the value.
void CheckDeclared(Component& component, const char* name, const void* member) {
  FieldRef f = FindField(component, name);
  if (f.ptr != member) LogFieldMismatch(component, name, "set through a descriptor that Fields() does not list");
}

void LogFieldMismatch(const Component& component, std::string_view name, const char* why) {
  std::string line = std::string(component.TypeName()) + "." + std::string(name) + ": " + why;
  // A component without an object is identified by its type alone.
  if (component.gameObject()) line += " (on \"" + component.gameObject()->name + "\")";
  LogWarning("fields", line);
}

}  // namespace detail

std::string DescribeFields(Component& component) {
  std::ostringstream out;
  for (const FieldRef& f : ListFields(component)) {
    out << f.name << " = ";
    if (*f.type == typeid(bool)) out << (*static_cast<bool*>(f.ptr) ? "true" : "false");
    else if (*f.type == typeid(int)) out << *static_cast<int*>(f.ptr);
    else if (*f.type == typeid(float)) out << *static_cast<float*>(f.ptr);
    else if (*f.type == typeid(double)) out << *static_cast<double*>(f.ptr);
    else if (*f.type == typeid(std::string)) out << '"' << *static_cast<std::string*>(f.ptr) << '"';
    else if (*f.type == typeid(Vector3)) {
      auto v = *static_cast<Vector3*>(f.ptr);
      out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    } else out << "<" << f.type->name() << ">";
    out << "\n";
  }
  return out.str();
}

}  // namespace eng

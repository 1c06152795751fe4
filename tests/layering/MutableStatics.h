#pragma once
// Finds the mutable variables of static or thread storage in a C++ source: namespace-scope
// variables, `static` locals, `static` data members and `thread_local` ones that are neither const
// nor constexpr. It reads the text, not the program: comments, literals and preprocessor lines are
// set aside, and braces tell namespaces, classes and function bodies apart. Written for this tree's
// style; a declaration it cannot read as a variable (a paren initialiser at namespace scope) is
// taken for a function.
#include <string>
#include <vector>

namespace layering {

struct MutableStatic {
  size_t line;       // 1-based
  std::string name;  // the variable's name
  std::string text;  // the declaration, on one line
};

std::vector<MutableStatic> FindMutableStatics(const std::string& source);

}  // namespace layering

#include "layering/MutableStatics.h"

#include <cctype>
#include <optional>
#include <regex>

namespace layering {
namespace {

bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The source with comments, the insides of literals, attributes and preprocessor lines blanked
/// (line breaks kept, so positions still give line numbers).
std::string Blanked(const std::string& in) {
  std::string out = in;
  auto blank = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < out.size(); k++)
      if (out[k] != '\n') out[k] = ' ';
  };
  bool lineStart = true;
  for (size_t i = 0; i < out.size();) {
    const char c = out[i];
    if (c == '\n') {
      lineStart = true;
      i++;
      continue;
    }
    if (lineStart && c == '#') {  // a directive, with its continued lines
      size_t end = i;
      while (end < out.size() && (out[end] != '\n' || (end > 0 && out[end - 1] == '\\'))) end++;
      blank(i, end);
      i = end;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
    if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      size_t end = out.find('\n', i);
      if (end == std::string::npos) end = out.size();
      blank(i, end);
      i = end;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
      size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      blank(i, end);
      i = end;
    } else if (c == '"' && i > 0 && out[i - 1] == 'R') {  // R"delim( ... )delim"
      const size_t open = out.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + out.substr(i + 1, open - i - 1) + "\"";
      size_t end = out.find(close, open);
      end = end == std::string::npos ? out.size() : end + close.size();
      blank(i + 1, end - 1);
      i = end;
    } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))))) {
      size_t end = i + 1;
      for (; end < out.size() && out[end] != c && out[end] != '\n'; end++)
        if (out[end] == '\\') end++;
      blank(i + 1, end);
      i = end + 1;
    } else if (c == '[' && i + 1 < out.size() && out[i + 1] == '[') {
      size_t end = out.find("]]", i);
      end = end == std::string::npos ? out.size() : end + 2;
      blank(i, end);
      i = end;
    } else {
      i++;
    }
  }
  return out;
}

/// `s` with what stands between angle brackets taken out ("std::vector<int> v" -> "std::vector<> v").
/// A '<' counts as a bracket only after a name (so "a < b" in an initialiser is left alone).
std::string WithoutTemplateArguments(const std::string& s) {
  std::string out;
  int depth = 0;
  for (size_t i = 0; i < s.size(); i++) {
    const char c = s[i];
    if (c == '<' && (depth > 0 || (i > 0 && (IsIdent(s[i - 1]) || s[i - 1] == ' ')))) {
      if (depth == 0) out += '<';
      depth++;
    } else if (c == '>' && depth > 0) {
      if (--depth == 0) out += '>';
    } else if (depth == 0) {
      out += c;
    }
  }
  return depth == 0 ? out : s;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) b++;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) e--;
  return s.substr(b, e - b);
}

std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return Trim(out);
}

/// Where `s` first has `c` outside brackets, or npos.
size_t TopLevel(const std::string& s, char c) {
  int depth = 0;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == ')' || s[i] == ']' || s[i] == '}') depth--;
    if (depth == 0 && s[i] == c) {
      // "==", "<=", ">=", "!=" are no assignment.
      if (c == '=' && ((i + 1 < s.size() && s[i + 1] == '=') ||
                       (i > 0 && (s[i - 1] == '=' || s[i - 1] == '<' || s[i - 1] == '>' || s[i - 1] == '!'))))
        continue;
      return i;
    }
    if (s[i] == '(' || s[i] == '[' || s[i] == '{') depth++;
  }
  return std::string::npos;
}

int ParenBalance(const std::string& s) {
  int depth = 0;
  for (char c : s) {
    if (c == '(') depth++;
    if (c == ')') depth--;
  }
  return depth;
}

/// Whether `head` ends with a lambda's introducer: `[...]`, then optionally `(...)`, `mutable`,
/// `constexpr`, `noexcept` and `-> type`.
bool EndsWithLambda(const std::string& head) {
  const size_t close = head.rfind(']');
  if (close == std::string::npos) return false;
  std::string rest = head.substr(close + 1);
  size_t i = 0;
  while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) i++;
  if (i < rest.size() && rest[i] == '(') {
    int depth = 0;
    for (; i < rest.size(); i++) {
      if (rest[i] == '(') depth++;
      if (rest[i] == ')' && --depth == 0) break;
    }
    if (depth != 0) return false;
    i++;
  }
  static const std::regex tail(R"(^(\s*(mutable|constexpr|noexcept|->\s*[\w:<>,*&\s]+))*\s*$)");
  return std::regex_match(rest.substr(std::min(i, rest.size())), tail);
}

enum class Scope { Namespace, Class, Function };

/// Leading access labels and macro calls ("public:", "ENG_COMPONENT(Foo)") taken off.
std::string WithoutLabels(std::string s) {
  static const std::regex label(R"(^\s*(public|private|protected)\s*:(?!:))");
  static const std::regex macro(R"(^\s*[A-Z][A-Z0-9_]*\s*\()");
  for (bool changed = true; changed;) {
    changed = false;
    std::smatch m;
    if (std::regex_search(s, m, label)) {
      s = s.substr(m.length(0));
      changed = true;
    } else if (std::regex_search(s, m, macro)) {
      size_t i = m.length(0) - 1;
      int depth = 0;
      for (; i < s.size(); i++) {
        if (s[i] == '(') depth++;
        if (s[i] == ')' && --depth == 0) break;
      }
      if (depth != 0) break;
      s = s.substr(i + 1);
      changed = true;
    }
  }
  return s;
}

/// What a '{' after `head` opens; nullopt for an initialiser or an enum's list, which is
/// which is skipped whole.
std::optional<Scope> Opens(const std::string& rawHead) {
  static const std::regex nameSpace(R"(^\s*(inline\s+)?namespace\b|^\s*extern\s*""\s*$)");
  static const std::regex enumeration(R"(^\s*(typedef\s+)?enum\b)");
  static const std::regex record(R"(^\s*(template\s*<>\s*)?(typedef\s+)?(class|struct|union)\b)");
  static const std::regex bodyTail(
      R"((\)|\}|\b(const|override|final|noexcept|mutable|else|do|try)|^|:)\s*$|\)\s*(const\s*)?(noexcept\s*)?->\s*[\w:<>,*&\s]+$)");
  const std::string head = WithoutTemplateArguments(WithoutLabels(rawHead));
  if (std::regex_search(head, nameSpace)) return Scope::Namespace;
  if (std::regex_search(head, enumeration)) return std::nullopt;
  if (std::regex_search(head, record)) return Scope::Class;
  if (EndsWithLambda(head)) return Scope::Function;
  if (ParenBalance(head) > 0) return std::nullopt;  // a braced list inside a call
  if (std::regex_search(head, bodyTail)) return Scope::Function;
  return std::nullopt;
}

/// The variable a statement at `scope` declares with static or thread storage, when it is one.
std::optional<MutableStatic> Declared(const std::string& rawHead, Scope scope) {
  static const std::regex notVariable(
      R"(^(using|typedef|namespace|template|class|struct|union|enum|friend|static_assert|extern|return|operator|goto|break|continue)\b)");
  static const std::regex specifier(R"(^(static|inline|thread_local|constexpr|constinit|const|volatile|mutable)\b\s*)");
  static const std::regex functionPointer(R"(^[^(]*\(\s*\*\s*(\w+)\s*\))");
  static const std::regex name(R"((\w+)\s*(\[[^\]]*\]\s*)*$)");

  std::string head = Trim(WithoutLabels(rawHead));
  if (head.empty() || std::regex_search(head, notVariable)) return std::nullopt;
  bool isStatic = false, isThreadLocal = false, isConst = false, isConstexpr = false;
  for (std::smatch m; std::regex_search(head, m, specifier);) {
    const std::string word = m[1];
    isStatic |= word == "static";
    isThreadLocal |= word == "thread_local";
    isConst |= word == "const";
    isConstexpr |= word == "constexpr";
    head = head.substr(m.length(0));
  }
  // Inside a function only `static` and `thread_local` locals count, in a class only static members.
  if (scope != Scope::Namespace && !isStatic && !isThreadLocal) return std::nullopt;
  std::string decl = head.substr(0, std::min(TopLevel(head, '='), TopLevel(head, '{')));
  decl = WithoutTemplateArguments(Trim(decl));
  std::smatch m;
  std::string variable;
  if (std::regex_search(decl, m, functionPointer)) {
    variable = m[1];
  } else {
    if (decl.find('(') != std::string::npos) return std::nullopt;  // a function
    if (!std::regex_search(decl, m, name) || m.position(0) == 0) return std::nullopt;  // no type before the name
    variable = m[1];
  }
  if (isConstexpr) return std::nullopt;
  // A pointer is const only when the pointer itself is: "const char* p" can be pointed elsewhere.
  static const std::regex constWord(R"(\bconst\b)");
  const size_t star = decl.rfind('*');
  const std::string afterStar = star == std::string::npos ? decl : decl.substr(star);
  if (star == std::string::npos ? (isConst || std::regex_search(decl, constWord)) : std::regex_search(afterStar, constWord))
    return std::nullopt;
  return MutableStatic{0, variable, OneLine(rawHead)};
}

}  // namespace

std::vector<MutableStatic> FindMutableStatics(const std::string& source) {
  const std::string text = Blanked(source);
  std::vector<MutableStatic> found;
  std::vector<Scope> scopes{Scope::Namespace};
  std::string head;
  size_t line = 1, headLine = 1;
  auto take = [&](Scope scope) {
    if (auto v = Declared(head, scope)) {
      v->line = headLine;
      found.push_back(*v);
    }
  };
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\n') line++;
    if (head.empty() || Trim(head).empty()) {
      if (!std::isspace(static_cast<unsigned char>(c))) headLine = line;
    }
    if (c == '{') {
      const std::optional<Scope> opened = Opens(head);
      if (!opened) {  // an initialiser: skipped whole, kept in the head as "{}"
        int depth = 0;
        for (; i < text.size(); i++) {
          if (text[i] == '\n') line++;
          if (text[i] == '{') depth++;
          if (text[i] == '}' && --depth == 0) break;
        }
        head += "{}";
        continue;
      }
      // A variable made by a lambda ("auto f = [] { ... };") is declared before its body.
      if (*opened == Scope::Function && scopes.back() != Scope::Function && TopLevel(head, '=') != std::string::npos)
        take(scopes.back());
      scopes.push_back(*opened);
      head.clear();
    } else if (c == '}') {
      if (scopes.size() <= 1) return {{line, "", "unbalanced '}': the file could not be read"}};
      scopes.pop_back();
      head.clear();
    } else if (c == ';') {
      take(scopes.back());
      head.clear();
    } else {
      head += c;
    }
  }
  if (scopes.size() != 1) return {{line, "", "unbalanced '{': the file could not be read"}};
  return found;
}

}  // namespace layering

/*
 * Finds template problems by scanning the text without running it. Run looks for each top-level
 * "[[" and hands it to Macro, which splits the macro into fields, recurses into nested macros with
 * a growing depth and, at "]]", passes the fields to Finish; an EVAL IF or WHILE is handed to
 * Block as soon as its form is read. Finish dispatches on the macro kind to the GETDATA, EVAL and
 * SET checks, which pass function lists to CheckFunctions. Every check appends to one list through
 * Report, which turns byte offsets into lines and columns, so problems come out in the order the
 * scan reaches them. CheckTemplateFiles reads each file, decoding a compiled one first, and prints
 * the problems.
 */
#include "compiler/template_check.h"

#include <algorithm>
#include <cstdio>

#include "compiler/compiled_format.h"
#include "engine/core/settings_table.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_table.h"
#include "engine/macros/expression.h"
#include "platform/files.h"

namespace tsq {

namespace {

constexpr size_t kEnd = std::string_view::npos;
// Deeper nesting is reported rather than followed, so a hostile file cannot
// exhaust the checker's stack.
constexpr int kMaxDepth = 500;

// One field of a macro: its literal text and whether a nested macro adds to
// it (then its value is known only when the page runs).
struct Field {
  // Offset just after the "[[" or colon that opens this field; reports about the field point here.
  size_t start;
  std::string literal;
  // Once set, the checks treat the field's value as unknown and do not judge its literal.
  bool computed = false;
};

// Case-insensitive match of `word` against each name; false when no name matches.
bool IsOneOf(std::string_view word, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (EqualsNoCase(word, name)) return true;
  return false;
}

class Checker {
 public:
  explicit Checker(std::string_view text) : text_(text) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') lineStarts_.push_back(i + 1);
  }

  std::vector<TemplateProblem> Run() {
    size_t pos = 0;
    // Only top-level macros start here; text between macros, a stray "]]" included, is not
    // examined.
    while ((pos = text_.find("[[", pos)) != kEnd) {
      pos = Macro(pos, 0);
      // An unclosed macro has consumed the rest of the text, so scanning stops after its one
      // report.
      if (pos == kEnd) break;
    }
    return std::move(problems_);
  }

 private:
  void Report(size_t offset, std::string message) {
    size_t line = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                  lineStarts_.begin();
    int column = static_cast<int>(offset - lineStarts_[line - 1]) + 1;
    problems_.push_back({static_cast<int>(line), column, std::move(message)});
  }

  // substr clamps at the end of the text, so a match that would run past it is simply false.
  bool At(size_t pos, std::string_view what) const { return text_.substr(pos, what.size()) == what; }

  // The macro whose "[[" is at `open`; returns the index after its "]]", or
  // kEnd when the text ends first (reported).
  size_t Macro(size_t open, int depth) {
    // Depth counts enclosing macros and blocks; past the limit the rest of the text is abandoned
    // as if unclosed.
    if (depth > kMaxDepth) {
      Report(open, FormatText("macros nested deeper than %d", kMaxDepth));
      return kEnd;
    }
    // The first field is the macro's kind and begins right after "[[".
    std::vector<Field> fields{{open + 2, {}}};
    size_t pos = open + 2;
    while (pos < text_.size()) {
      const char c = text_[pos];
      if (c == ':') {
        Field& field = fields.back();
        // The backslash already added is turned into the colon, so "\:" adds ":" and starts no new
        // field. The text check requires the backslash to stand directly before the colon, not
        // before a nested macro that ended there.
        if (!field.literal.empty() && field.literal.back() == '\\' && text_[pos - 1] == '\\') {
          field.literal.back() = ':';
        } else if (fields.size() == 2 && !fields[0].computed && IsOneOf(fields[0].literal, {"EVAL", "E"}) &&
                   !field.computed && IsOneOf(field.literal, {"IF", "I", "WHILE", "W"})) {
          // Reached at the colon after the second field, so for "[[EVAL:IF:..." the rest of the
          // macro, up to its "]]", is read by Block, which returns the end itself.
          return Block(open, pos + 1, IsOneOf(field.literal, {"IF", "I"}), depth);
        } else if (fields.size() < 5) {
          // A kind and at most four parameters make five fields; later colons stay text of the
          // fifth, e.g. "[[S:VAR:a:b:c:d]]" gives a fifth field "c:d".
          fields.push_back({pos + 1, {}});
        } else {
          field.literal += ':';
        }
        ++pos;
      } else if (At(pos, "[[")) {
        // The nested macro's text is not added to the literal; the field is only marked computed.
        fields.back().computed = true;
        pos = Macro(pos, depth + 1);
        // An unclosed nested macro leaves this one unclosed too; the inner one made the only
        // report.
        if (pos == kEnd) return kEnd;
      } else if (At(pos, "]]")) {
        Finish(open, fields);
        return pos + 2;
      } else {
        fields.back().literal += c;
        ++pos;
      }
    }
    // Reported at the opening "[[", which may lie far from the end of the text.
    Report(open, "macro not closed: no \"]]\" before the end of the template");
    return kEnd;
  }

  // An EVAL IF or WHILE block whose condition starts at `pos`.
  size_t Block(size_t open, size_t pos, bool isIf, int depth) {
    const char* what = isIf ? "EVAL IF" : "EVAL WHILE";
    // The condition runs to the first colon; a backslash does not escape it.
    size_t conditionStart = pos;
    // Nested macros in the condition are skipped whole, so colons inside them do not end it.
    while (true) {
      if (pos >= text_.size()) {
        Report(open, FormatText("%s block not closed: no \"]]\" before the end of the template", what));
        return kEnd;
      }
      if (text_[pos] == ':') break;
      if (At(pos, "[[")) {
        pos = Macro(pos, depth + 1);
        if (pos == kEnd) return kEnd;
        continue;
      }
      if (At(pos, "]]")) {
        // A "]]" before any colon means a block without parts; the macro still ends here and
        // scanning goes on after it.
        Report(open, isIf ? "EVAL IF Macro: No TRUE or FALSE conditions given"
                          : "EVAL WHILE Macro: No loop body given");
        return pos + 2;
      }
      ++pos;
    }
    // "[[EVAL:IF::x]]" comes here, its condition's colon following at once.
    if (pos == conditionStart) Report(open, FormatText("%s block with an empty condition", what));
    ++pos;
    // The true part ends at an unescaped colon; the false part and a WHILE
    // body run to "]]" and hold colons as text.
    bool colonEndsPart = isIf;
    // The parts are scanned only for nested macros and the closing "]]"; their text is not judged.
    while (pos < text_.size()) {
      if (At(pos, "[[")) {
        pos = Macro(pos, depth + 1);
        if (pos == kEnd) return kEnd;
        continue;
      }
      if (At(pos, "]]")) return pos + 2;
      if (colonEndsPart && text_[pos] == ':' && text_[pos - 1] != '\\') colonEndsPart = false;
      ++pos;
    }
    Report(open, FormatText("%s block not closed: no \"]]\" before the end of the template", what));
    return kEnd;
  }

  void Finish(size_t open, std::vector<Field>& fields) {
    // A single field is a macro with no parameters; only BR and BL may stand alone. Blanks are
    // stripped for this comparison and for the message.
    if (fields.size() == 1) {
      std::string name = fields[0].literal;
      StripBlanks(name);
      if (fields[0].computed || !IsOneOf(name, {"BR", "BL"}))
        Report(open, FormatText("Not enough parameters to \"%s\" macro", name.c_str()));
      return;
    }
    // Missing parameters become empty, uncomputed fields placed at the last field's start, so the
    // checks below can index 1 to 4 and point their reports where the text ended.
    fields.resize(5, Field{fields.back().start, {}});
    const Field& kind = fields[0];
    if (kind.computed) {
      Report(open, "the macro's kind comes from a nested macro; the engine reports it as an "
                   "unknown macro type");
      return;
    }
    // DBASE and ACTION are accepted without further checks.
    if (IsOneOf(kind.literal, {"GETDATA", "G"})) {
      CheckGetData(open, fields);
    } else if (IsOneOf(kind.literal, {"EVAL", "E"})) {
      CheckEval(open, fields);
    } else if (IsOneOf(kind.literal, {"SET", "S"})) {
      CheckSet(open, fields);
    } else if (!IsOneOf(kind.literal, {"DBASE", "D", "ACTION", "A"})) {
      Report(open, FormatText("Unknown macro type: \"%s\"", kind.literal.c_str()));
    }
  }

  void CheckGetData(size_t open, const std::vector<Field>& fields) {
    // Reported only when both the name and the function list are literally empty; a computed one
    // counts as given.
    if (!fields[1].computed && fields[1].literal.empty() && !fields[2].computed &&
        fields[2].literal.empty())
      Report(open, "GETDATA without a variable name or functions");
    CheckFunctions(fields[2]);
  }

  void CheckEval(size_t open, const std::vector<Field>& fields) {
    const Field& form = fields[1];
    if (form.computed) return;
    if (IsOneOf(form.literal, {"MATH", "M"})) {
      const Field& expression = fields[2];
      if (!expression.computed) {
        // Only an expression without nested macros is evaluated, since their values are unknown
        // here.
        MathResult result = MathExpression().Evaluate(expression.literal);
        if (!result.value)
          Report(expression.start, FormatText("EVAL MATH expression \"%s\" cannot be computed: %s",
                                              expression.literal.c_str(), result.error));
      }
      // MATH's function list is its third parameter, GETDATA's its second.
      CheckFunctions(fields[3]);
    } else if (IsOneOf(form.literal, {"IF", "I", "WHILE", "W"})) {
      std::string word = form.literal;
      for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
      Report(open, FormatText("EVAL %s macro, no test expression specified",
                              IsOneOf(word, {"IF", "I"}) ? "IF" : "WHILE"));
    } else if (!IsOneOf(form.literal, {"BOOL", "BOOLEAN", "B"})) {
      Report(open, FormatText("unknown EVAL form \"%s\" (the engine writes nothing for it); "
                              "the forms are MATH, BOOL, IF and WHILE",
                              form.literal.c_str()));
    }
  }

  void CheckSet(size_t open, const std::vector<Field>& fields) {
    const Field& form = fields[1];
    const Field& text = fields[2];
    // A computed form or text counts as present; only a literal empty one is missing.
    if ((!form.computed && form.literal.empty()) || (!text.computed && text.literal.empty())) {
      Report(open, "poorly formed SET Macro, correct form is "
                   "[[SET:[required]:[required]:[optional]:[optional]]]");
      return;
    }
    if (form.computed) return;
    if (IsOneOf(form.literal, {"COOKIE", "VARIABLE", "VAR", "DELETE", "DEL", "CONFIG"})) return;
    // Any other name is accepted when the setting table knows it as one a request may set.
    if (FindRequestSetting(form.literal)) return;
    Report(form.start, FormatText("SET form \"%s\" is neither COOKIE, VAR, DEL, CONFIG nor a "
                                  "setting a template may change (the engine ignores it)",
                                  form.literal.c_str()));
  }

  // A function list: items cut at "|", each a name and arguments introduced
  // by "=" ("\=" is a literal "="; empty pieces are dropped).
  void CheckFunctions(const Field& field) {
    if (field.computed || field.literal.empty()) return;
    std::optional<std::string_view> rest = std::string_view(field.literal);
    while (rest) {
      std::string_view item = NextToken(rest, "|");
      // An empty item, or one opening with "=", has arguments but no name.
      if (item.empty() || item[0] == '=') {
        Report(field.start, "Function arguments given without a function name attached");
        continue;
      }
      std::vector<std::string_view> pieces;
      size_t pieceStart = 0;
      // Splits at each "=" not preceded by a backslash and drops empty pieces. Example: "MID=2==3"
      // gives "MID", "2" and "3", two arguments; "A\=b" stays one piece, backslash included.
      for (size_t i = 1; i <= item.size(); ++i) {
        if (i < item.size() && (item[i] != '=' || item[i - 1] == '\\')) continue;
        if (i > pieceStart) pieces.push_back(item.substr(pieceStart, i - pieceStart));
        pieceStart = i + 1;
      }
      // pieces is never empty here: the item is non-empty and does not open with "=", so a first
      // piece starting at 0 is always pushed.
      const std::string name(pieces[0]);
      const ValueFunctionInfo* function = FindValueFunctionInfo(name);
      if (!function) {
        Report(field.start, FormatText("unknown function \"%s\" (the engine leaves the value "
                                       "unchanged)",
                                       name.c_str()));
        continue;
      }
      const int given = static_cast<int>(pieces.size()) - 1;
      if (given >= function->minArgs && given <= function->maxArgs) continue;
      // Example: min 1 and max 1 give "1 argument"; min 0 and max 2 give "0 to 2 arguments".
      std::string takes =
          function->minArgs == function->maxArgs
              ? (function->maxArgs == 0 ? std::string("no arguments")
                                        : FormatText("%d argument%s", function->maxArgs,
                                                     function->maxArgs == 1 ? "" : "s"))
              : FormatText("%d to %d arguments", function->minArgs, function->maxArgs);
      Report(field.start, FormatText("function %s takes %s, given %d", function->name,
                                     takes.c_str(), given));
    }
  }

  // Not owned; the text must outlive the Checker, which CheckTemplate's temporary ensures.
  std::string_view text_;
  std::vector<size_t> lineStarts_;
  std::vector<TemplateProblem> problems_;
};

// Appends the whole file to `text`, so callers pass it empty. False only when opening fails.
bool ReadTemplate(const std::string& path, std::string* text) {
  platform::TextReader reader;
  if (!reader.Open(path)) return false;
  char buffer[8192];
  size_t got;
  while ((got = reader.Read(buffer, sizeof buffer)) > 0) text->append(buffer, got);
  reader.Close();
  // A compiled template loses its magic prefix and is decoded in place, so the checker sees source
  // text.
  if (HasCompiledMagic(text->data(), text->size())) {
    text->erase(0, kCompiledMagicLength);
    DecodeInPlace(text->data(), text->size());
  }
  return true;
}

}  // namespace

std::vector<TemplateProblem> CheckTemplate(std::string_view text) { return Checker(text).Run(); }

int CheckTemplateFiles(const std::vector<std::string>& files) {
  int status = 0;
  for (const std::string& file : files) {
    std::string text;
    // A directory is reported the same way as a file that cannot be opened.
    if (platform::IsDirectory(file) || !ReadTemplate(file, &text)) {
      std::fprintf(stderr, "tsqcomp: cannot read %s\n", file.c_str());
      status = 2;
      continue;
    }
    for (const TemplateProblem& problem : CheckTemplate(text)) {
      std::printf("%s:%d:%d: %s\n", file.c_str(), problem.line, problem.column,
                  problem.message.c_str());
      // 1 is set only while no file has failed; a later unreadable file still raises the status to
      // 2, and 2 is never lowered.
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace tsq

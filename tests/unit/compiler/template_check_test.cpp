// tsqcomp --check: what it reports for template texts, and how the program
// reports files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compiled_format.h"
#include "compiler/template_check.h"
#include "support/program_run.h"

namespace {

// Formats each problem as "line:column: message" on its own line, so a clean template yields ""
// and several problems keep the checker's order.
std::string Reports(const std::string& text) {
  std::string out;
  for (const tsq::TemplateProblem& p : tsq::CheckTemplate(text))
    out += std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.message + "\n";
  return out;
}

struct Case {
  const char* name;
  const char* text;
  const char* reports;  // "" for a clean template
};

// Columns are 1-based, and a block problem is reported at the opening "[[" of its macro (2:5 for
// the first unclosed case). All problems in one GETDATA function list are reported at the start of
// that list (column 13), one per bad item. An EVAL MATH expression containing a nested macro is
// not computed, so it draws no report. Parts the engine would skip, like a FALSE branch, are still
// checked.
const Case kCases[] = {
    // Clean templates: every form the engine runs without a complaint.
    {"clean", "a [[GETDATA:n:CAPS|TRUNC=3]] [[G:n]] [[BL]][[ br ]] [[EVAL:MATH:2^3:DECIMAL=2]]\n"
              "[[EVAL:B:1=1]] [[SET:VAR:x=1]] [[SET:DebugLevel:3]] [[SET:DefDbaseType:ODBC]]\n"
              "[[EVAL:IF:[[GETDATA::VAR=x]]=1:yes\\: [[GETDATA:y]]:no: still no]]\n"
              "[[EVAL:WHILE:[[GETDATA::VAR=i]]<3:body: [[SET:VAR:i+=1]]]] [[GETDATA::CONVERT=a\\=b=c]]\n"
              "[[DBASE:SELECT:x]] [[ACTION:FILE:x]] [[GETDATA:x:[[GETDATA:fn]]]] [[GETDATA::DATE]]",
     ""},
    {"unclosed macro, reported where it opens",
     "line one\n  x [[GETDATA:a:CAPS\nmore",
     "2:5: macro not closed: no \"]]\" before the end of the template\n"},
    {"unclosed nested macro", "[[GETDATA:a:[[GETDATA:b]]",
     "1:1: macro not closed: no \"]]\" before the end of the template\n"},
    {"unclosed IF block", "[[EVAL:IF:1:yes[[GETDATA:a]]: no",
     "1:1: EVAL IF block not closed: no \"]]\" before the end of the template\n"},
    {"unclosed WHILE condition", "\n[[E:W:[[GETDATA::VAR=i]]<3",
     "2:1: EVAL WHILE block not closed: no \"]]\" before the end of the template\n"},
    {"IF and WHILE without parts", "[[EVAL:IF:1=1]] [[EVAL:WHILE:1]] [[EVAL:IF]]",
     "1:1: EVAL IF Macro: No TRUE or FALSE conditions given\n"
     "1:17: EVAL WHILE Macro: No loop body given\n"
     "1:34: EVAL IF macro, no test expression specified\n"},
    {"unknown kinds", "[[FOO:x]] [[[[GETDATA:k]]:x]] [[GETDATA]]",
     "1:1: Unknown macro type: \"FOO\"\n"
     "1:11: the macro's kind comes from a nested macro; the engine reports it as an unknown "
     "macro type\n"
     "1:31: Not enough parameters to \"GETDATA\" macro\n"},
    {"unknown function names, in GETDATA and EVAL MATH", "[[GETDATA:a:CAPS|TRUNK=3]]\n[[EVAL:MATH:1:DECIMALS=2]]",
     "1:13: unknown function \"TRUNK\" (the engine leaves the value unchanged)\n"
     "2:15: unknown function \"DECIMALS\" (the engine leaves the value unchanged)\n"},
    {"argument counts", "[[GETDATA:a:TRUNC|CAPS=1|DATE=a=b=c|SUBSTR=1=2|PAD==3]]",
     "1:13: function TRUNC takes 1 argument, given 0\n"
     "1:13: function CAPS takes no arguments, given 1\n"
     "1:13: function DATE takes 0 to 2 arguments, given 3\n"},
    {"items without a name", "[[GETDATA:a:CAPS||=x]]",
     "1:13: Function arguments given without a function name attached\n"
     "1:13: Function arguments given without a function name attached\n"},
    {"EVAL expressions", "[[EVAL:MATH:1+*2]] [[EVAL:M:]] [[EVAL:MATH:4/0]] [[EVAL:MATH:[[GETDATA:x]]+]]",
     "1:13: EVAL MATH expression \"1+*2\" cannot be computed: Syntax Error\n"
     "1:29: EVAL MATH expression \"\" cannot be computed: No Expression Present\n"
     "1:44: EVAL MATH expression \"4/0\" cannot be computed: Division by zero\n"},
    {"EVAL and SET forms", "[[EVAL:XYZ:1]] [[SET:Colour:red]] [[SET:VAR]]",
     "1:1: unknown EVAL form \"XYZ\" (the engine writes nothing for it); the forms are MATH, "
     "BOOL, IF and WHILE\n"
     "1:22: SET form \"Colour\" is neither COOKIE, VAR, DEL, CONFIG nor a setting a template may "
     "change (the engine ignores it)\n"
     "1:35: poorly formed SET Macro, correct form is "
     "[[SET:[required]:[required]:[optional]:[optional]]]\n"},
    {"problems inside block parts and skipped parts", "[[EVAL:IF:0:[[FOO:1]]:[[GETDATA:a:NOPE]]]]",
     "1:13: Unknown macro type: \"FOO\"\n"
     "1:35: unknown function \"NOPE\" (the engine leaves the value unchanged)\n"},
    {"escaped colons and the fifth field", "[[GETDATA:a\\:b:CAPS]] [[GETDATA:a:CAPS:x:y:z:w]]", ""},
};

TEST(TemplateCheck, ReportsWhatTheEngineWouldRejectOrIgnore) {
  for (const Case& c : kCases) EXPECT_EQ(Reports(c.text), c.reports) << c.name;
}

// 100000 unclosed opens would exhaust the stack if followed. The checker must stop at a depth
// limit and say so; only the wording's start is checked.
TEST(TemplateCheck, DeepNestingIsReportedNotFollowed) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "[[GETDATA:a:";
  std::string reports = Reports(deep);
  EXPECT_NE(reports.find("macros nested deeper than"), std::string::npos) << reports.substr(0, 200);
}

// Status 0 with no output for clean files, 1 when any problem is found, and 2 for an unreadable
// file or no files.
TEST(TemplateCheck, ProgramReportsFileLineColumnAndExitStatus) {
  tsqtest::TempDir dir;
  const std::string good = dir.Write("good.tsq", "[[GETDATA:a:CAPS]]\r\n");
  const std::string bad = dir.Write("bad.tsq", "ok\r\n [[GETDATA:a:CAPZ]]\r\n");
  // The compiled case is built as the marker followed by the encoded text, so --check must decode
  // it before checking.
  std::string compiledBad = "[[NOPE:x]]";
  tsq::EncodeInPlace(compiledBad.data(), compiledBad.size());
  const std::string compiled = dir.Write("bad.tsc", "TSC" + compiledBad);

  auto check = [](const std::vector<std::string>& files) {
    tsqtest::RunOptions options;
    options.args = {"--check"};
    options.args.insert(options.args.end(), files.begin(), files.end());
    return tsqtest::RunProgram("tsqcomp", options);
  };
  tsqtest::RunResult clean = check({good});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");

  tsqtest::RunResult found = check({good, bad, compiled});
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.out, bad + ":2:14: unknown function \"CAPZ\" (the engine leaves the value unchanged)\n" +
                           compiled + ":1:1: Unknown macro type: \"NOPE\"\n");
  EXPECT_FALSE(dir.Exists("good.tsc"));  // checking compiles nothing

  tsqtest::RunResult missing = check({dir.path() + "/none.tsq", bad});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  // An unreadable file does not stop the run: the later file is still checked, and its report
  // reaches stdout while the read error goes to stderr.
  EXPECT_NE(missing.out.find("CAPZ"), std::string::npos);  // the other files are still checked

  tsqtest::RunResult usage = check({});
  EXPECT_EQ(usage.status, 2);
}

}  // namespace

// The script engine's interpreter on compiled PascalScript: a loop of 1,000,000 passes
// (integer arithmetic, a comparison, a text append every 1,000 passes), a recursive
// fib(25), and a loop calling a host function 100,000 times. Each script is compiled once
// and executed several times; the figures are per run, with the time per pass or call.
#include <cstdio>

#include "bench/Bench.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Modules.h"
#include "script/Script.h"

namespace {

TscScript* Compiled(TscScript& script, const char* text) {
  script.GetLines()->SetText(text);
  if (!script.Compile()) {
    std::printf("compile error %s %s\n", script.ErrorPosition.c_str(), script.ErrorText.c_str());
    return nullptr;
  }
  return &script;
}

void PerPass(const char* what, bench::Figure f, double passes) {
  std::printf("  %-46s %10.1f ns\n", what, f.median * 1e9 / passes);
}

}  // namespace

int main() {
  plat::StartModules();
  int failed = 0;
  {
    TscScript script(nullptr);
    script.AddRTTI();
    if (TscScript* s = Compiled(script,
                                "var i, n: Integer; text: String;\n"
                                "begin\n"
                                "  n := 0; text := '';\n"
                                "  for i := 1 to 1000000 do begin\n"
                                "    n := n + i mod 7 * 3;\n"
                                "    if n > 100000 then n := n - 100000;\n"
                                "    if i mod 1000 = 0 then text := text + 'x';\n"
                                "  end;\n"
                                "end.")) {
      const auto f = bench::Time(5, [&] { s->Execute(); });
      bench::Report("loop of 1,000,000 passes", f);
      PerPass("per pass", f, 1e6);
    } else {
      ++failed;
    }
  }
  {
    TscScript script(nullptr);
    script.AddRTTI();
    if (TscScript* s = Compiled(script,
                                "function Fib(n: Integer): Integer;\n"
                                "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2); end;\n"
                                "var r: Integer;\n"
                                "begin r := Fib(25); end.")) {
      const auto f = bench::Time(5, [&] { s->Execute(); });
      bench::Report("recursive fib(25)", f);
      PerPass("per call (242,785 calls)", f, 242785);
    } else {
      ++failed;
    }
  }
  {
    TscScript script(nullptr);
    script.AddRTTI();   // first: the declaration's type names are the built-in ones
    long long sum = 0;
    script.AddMethod("function Host(a, b: Integer): Integer",
                     [&sum](TObject*, TClass, const String&, Variant& params) {
                       const Integer a = params.GetElement({0}).AsInteger();
                       sum += a;
                       return Variant(a + params.GetElement({1}).AsInteger());
                     });
    if (TscScript* s = Compiled(script,
                                "var i, n: Integer;\n"
                                "begin for i := 1 to 100000 do n := Host(i, 1); end.")) {
      const auto f = bench::Time(5, [&] { s->Execute(); });
      bench::Report("host function called 100,000 times", f);
      PerPass("per call", f, 1e5);
    } else {
      ++failed;
    }
    failed += sum == 0;
  }
  plat::StopModules();
  return failed;
}

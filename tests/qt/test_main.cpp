// One program holds the Qt Test cases of an area; each run takes one case class by name, so every case
// gets a fresh application as it had in a program of its own, and a failure names its case.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "test_cases.h"

namespace potrina::test {
namespace {

std::map<std::string, TestCaseFactory>& Cases() {
  static std::map<std::string, TestCaseFactory> cases;
  return cases;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s CASE [Qt Test options]\ncases:\n", program);
  for (const auto& [name, make] : Cases()) std::fprintf(stderr, "  %s\n", name.c_str());
  return 2;
}

}  // namespace

bool RegisterTestCase(const char* name, TestCaseFactory make) {
  return Cases().emplace(name, std::move(make)).second;
}

}  // namespace potrina::test

int main(int argc, char** argv) {
  using namespace potrina::test;
  if (argc < 2 || argv[1][0] == '-') return Usage(argv[0]);
  const auto found = Cases().find(argv[1]);
  if (found == Cases().end()) return Usage(argv[0]);
  // What QTEST_MAIN sets up for a widget test, then the case's own options as if it ran alone.
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  std::unique_ptr<QObject> testCase = found->second();
  std::vector<char*> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  return QTest::qExec(testCase.get(), int(arguments.size()), arguments.data());
}

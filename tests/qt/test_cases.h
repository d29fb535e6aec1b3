#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace potrina::test {

using TestCaseFactory = std::function<std::unique_ptr<QObject>()>;

// Called from static initialisers only; the program runs one case class per process.
bool RegisterTestCase(const char* name, TestCaseFactory make);

}  // namespace potrina::test

// In place of QTEST_MAIN: the class joins the cases its program can run by name.
#define POTRINA_TEST_CASE(Class)                                                           \
  namespace {                                                                              \
  [[maybe_unused]] const bool registered##Class =                                          \
      ::potrina::test::RegisterTestCase(#Class, [] { return std::make_unique<Class>(); }); \
  }

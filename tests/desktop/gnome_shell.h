#pragma once

#include <QString>

#include <optional>

namespace potrina::test {

// What GNOME Shell answers to a piece of JavaScript run inside it (the session's unsafe mode lets any
// client ask): the value as text; nothing where it failed.
std::optional<QString> ShellEval(const QString& script);

}  // namespace potrina::test

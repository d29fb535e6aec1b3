#pragma once

#include <QLatin1String>
#include <utility>

namespace potrina {

// A new widget carrying its component name as its object name.
template <class Widget, class... Args>
Widget* Named(const char* name, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)...);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace potrina

#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace potrina::bench {

// Values in the order the measures were first recorded; printed as one line each: name, screen size,
// median, min and max, tab-separated, as scripts/bench reads them.
class Results {
 public:
  void Add(const std::string& name, double value) {
    if (!values_.count(name)) order_.push_back(name);
    values_[name].push_back(value);
  }
  void Print(const std::string& size) {
    for (const std::string& name : order_) {
      std::vector<double>& v = values_[name];
      std::sort(v.begin(), v.end());
      std::printf("%s\t%s\t%.1f\t%.1f\t%.1f\n", name.c_str(), size.c_str(), v[v.size() / 2], v.front(),
                  v.back());
    }
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> values_;
};

}  // namespace potrina::bench

#include "layer/cmdline.h"

#include <algorithm>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the backslashes at line[i] and what they mean before a following double quote.
void readBackslashes(std::string_view line, std::size_t& i, std::string& arg) {
  std::size_t count = 0;
  while (i < line.size() && line[i] == '\\') ++count, ++i;
  if (i < line.size() && line[i] == '"') {
    arg.append(count / 2, '\\');
    if (count % 2 == 1) {
      arg += '"';
      ++i;
    }
  } else {
    arg.append(count, '\\');
  }
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i >= line.size()) return arguments;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !isBlank(line[i]))) {
      if (line[i] == '\\') {
        readBackslashes(line, i, arg);
      } else if (line[i] != '"') {
        arg += line[i++];
      } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        arg += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    }
    arguments.push_back(std::move(arg));
  }
}

std::vector<ProgramCandidate> programCandidates(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return {{std::string(line.substr(1)), {}}};
    return {{std::string(line.substr(1, close - 1)), line.substr(close + 1)}};
  }
  std::vector<ProgramCandidate> candidates;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (isBlank(line[i]) && !isBlank(line[i - 1])) {
      candidates.push_back({std::string(line.substr(0, i)), line.substr(i)});
    }
  }
  if (!line.empty() && !isBlank(line.back())) candidates.push_back({std::string(line), {}});
  std::reverse(candidates.begin(), candidates.end());
  return candidates;
}

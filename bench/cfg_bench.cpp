// The settings store against inih, in one program so that both run on the same file in the
// same run.
//
// The file: 1,000 sections of one header and 99 entries each, 100,000 lines with CR LF, as
// this system writes them. The lookups: 100,000 entries that exist, in pairs: the first of
// a pair goes to a section chosen at random ("elsewhere"), the second to another key of the
// same section, which the store then has cached. inih parses the file into a hash map keyed
// by section and key in lower case (first entry wins, as in the store), and each lookup
// lowers its section and key the same way, so that both answer without regard to case.
//
// Benchmark names are "case/implementation":
//   load_lookups  load the file, then all lookups (the figure that counts)
//   load          load the file only
//   lookups       all lookups on a store loaded once beforehand
//   lookups_one_section  as many lookups, all in one section, on a store loaded once
#include <benchmark/benchmark.h>
#include <ini.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "layer/hostpath.h"
#include "libcfg/ccfgdba.h"

namespace {

constexpr int Sections = 1000;
constexpr int KeysPerSection = 99;
constexpr int LookupPairs = 50000;

std::string sectionName(int s) { return "Section" + std::to_string(s); }
std::string keyName(int k) { return "Key" + std::to_string(k); }
std::string valueOf(int s, int k) {
  return "c:\\zentik\\daten\\" + std::to_string(s) + "\\" + std::to_string(k);
}

// The settings file, written once and removed at exit.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zk-cfg-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    host = (dir / "bench.cfg").string();
    std::ofstream out(host, std::ios::binary);
    for (int s = 0; s < Sections; ++s) {
      out << "[" << sectionName(s) << "]\r\n";
      for (int k = 0; k < KeysPerSection; ++k) {
        out << keyName(k) << " = " << valueOf(s, k) << "\r\n";
      }
    }
    std::string path = windowsPath(host);
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    windows = String(path.c_str());
  }
  ~BenchFile() { std::filesystem::remove_all(dir); }
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;

  std::filesystem::path dir;
  std::string host;
  String windows;
};

const BenchFile& benchFile() {
  static const BenchFile file;
  return file;
}

struct Lookup {
  int section;
  int key;
};

// Which lookups a case makes: the pairs above, or all in one section.
enum class Spread { Pairs, OneSection };

// The lookups, the same for both sides: pairs of one random section, two different keys.
const std::vector<Lookup>& lookups() {
  static const std::vector<Lookup> list = [] {
    std::vector<Lookup> made;
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> section(0, Sections - 1);
    std::uniform_int_distribution<int> key(0, KeysPerSection - 1);
    for (int i = 0; i < LookupPairs; ++i) {
      const int s = section(random);
      const int first = key(random);
      int second = key(random);
      if (second == first) second = (first + 1) % KeysPerSection;
      made.push_back({s, first});
      made.push_back({s, second});
    }
    return made;
  }();
  return list;
}

// The same number of lookups, all of them in one section in the middle of the file.
const std::vector<Lookup>& lookupsInOneSection() {
  static const std::vector<Lookup> list = [] {
    std::vector<Lookup> made;
    std::mt19937 random(815);
    std::uniform_int_distribution<int> key(0, KeysPerSection - 1);
    for (int i = 0; i < 2 * LookupPairs; ++i) made.push_back({Sections / 2, key(random)});
    return made;
  }();
  return list;
}

const std::vector<Lookup>& lookups(Spread spread) {
  return spread == Spread::Pairs ? lookups() : lookupsInOneSection();
}

// --- The store -----------------------------------------------------------------------------

struct StoreLookups {
  std::vector<String> sections;
  std::vector<String> keys;
};

StoreLookups makeStoreLookups(Spread spread) {
  StoreLookups l;
  for (const Lookup& x : lookups(spread)) {
    l.sections.emplace_back(sectionName(x.section).c_str());
    l.keys.emplace_back(keyName(x.key).c_str());
  }
  return l;
}

const StoreLookups& storeLookups(Spread spread = Spread::Pairs) {
  static const StoreLookups pairs = makeStoreLookups(Spread::Pairs);
  static const StoreLookups oneSection = makeStoreLookups(Spread::OneSection);
  return spread == Spread::Pairs ? pairs : oneSection;
}

void storeLoad(CCfgDba& store) {
  if (!store.load(benchFile().windows)) std::abort();
}

std::size_t storeLookupAll(CCfgDba& store, Spread spread = Spread::Pairs) {
  const StoreLookups& l = storeLookups(spread);
  std::size_t found = 0;
  for (std::size_t i = 0; i < l.sections.size(); ++i) {
    const String value = store.getValue(l.sections[i], l.keys[i]);
    found += value.isEmpty() ? 0 : 1;
    benchmark::DoNotOptimize(value.c_str());
  }
  return found;
}

// --- inih ----------------------------------------------------------------------------------

using IniMap = std::unordered_map<std::string, std::string>;

void appendLower(std::string& to, const char* text) {
  for (; *text != '\0'; ++text) {
    to += static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

std::string iniKey(const char* section, const char* name) {
  std::string key;
  appendLower(key, section);
  key += '\n';
  appendLower(key, name);
  return key;
}

int iniHandler(void* user, const char* section, const char* name, const char* value) {
  static_cast<IniMap*>(user)->emplace(iniKey(section, name), value);
  return 1;
}

void iniLoad(IniMap& map) {
  map.clear();
  if (ini_parse(benchFile().host.c_str(), iniHandler, &map) != 0) std::abort();
}

struct IniLookups {
  std::vector<std::string> sections;
  std::vector<std::string> keys;
};

IniLookups makeIniLookups(Spread spread) {
  IniLookups l;
  for (const Lookup& x : lookups(spread)) {
    l.sections.push_back(sectionName(x.section));
    l.keys.push_back(keyName(x.key));
  }
  return l;
}

const IniLookups& iniLookups(Spread spread = Spread::Pairs) {
  static const IniLookups pairs = makeIniLookups(Spread::Pairs);
  static const IniLookups oneSection = makeIniLookups(Spread::OneSection);
  return spread == Spread::Pairs ? pairs : oneSection;
}

std::size_t iniLookupAll(const IniMap& map, Spread spread = Spread::Pairs) {
  const IniLookups& l = iniLookups(spread);
  std::size_t found = 0;
  for (std::size_t i = 0; i < l.sections.size(); ++i) {
    const auto hit = map.find(iniKey(l.sections[i].c_str(), l.keys[i].c_str()));
    const std::string value = hit != map.end() ? hit->second : std::string();
    found += value.empty() ? 0 : 1;
    benchmark::DoNotOptimize(value.data());
  }
  return found;
}

void checkAllFound(benchmark::State& state, std::size_t found) {
  if (found != lookups().size()) state.SkipWithError("a lookup found nothing");
}

// --- Benchmarks ----------------------------------------------------------------------------

void loadLookupsStore(benchmark::State& state) {
  for (auto _ : state) {
    CCfgDba store;
    storeLoad(store);
    checkAllFound(state, storeLookupAll(store));
  }
}

void loadLookupsInih(benchmark::State& state) {
  for (auto _ : state) {
    IniMap map;
    iniLoad(map);
    checkAllFound(state, iniLookupAll(map));
  }
}

void loadStore(benchmark::State& state) {
  for (auto _ : state) {
    CCfgDba store;
    storeLoad(store);
    benchmark::DoNotOptimize(store.lines().count());
  }
}

void loadInih(benchmark::State& state) {
  for (auto _ : state) {
    IniMap map;
    iniLoad(map);
    benchmark::DoNotOptimize(map.size());
  }
}

void lookupsStore(benchmark::State& state) {
  CCfgDba store;
  storeLoad(store);
  for (auto _ : state) checkAllFound(state, storeLookupAll(store));
}

void lookupsInih(benchmark::State& state) {
  IniMap map;
  iniLoad(map);
  for (auto _ : state) checkAllFound(state, iniLookupAll(map));
}

void lookupsOneSectionStore(benchmark::State& state) {
  CCfgDba store;
  storeLoad(store);
  for (auto _ : state) checkAllFound(state, storeLookupAll(store, Spread::OneSection));
}

void lookupsOneSectionInih(benchmark::State& state) {
  IniMap map;
  iniLoad(map);
  for (auto _ : state) checkAllFound(state, iniLookupAll(map, Spread::OneSection));
}

}  // namespace

BENCHMARK(loadLookupsStore)->Name("load_lookups/CCfgDba")->Unit(benchmark::kMillisecond);
BENCHMARK(loadLookupsInih)->Name("load_lookups/inih")->Unit(benchmark::kMillisecond);
BENCHMARK(loadStore)->Name("load/CCfgDba")->Unit(benchmark::kMillisecond);
BENCHMARK(loadInih)->Name("load/inih")->Unit(benchmark::kMillisecond);
BENCHMARK(lookupsStore)->Name("lookups/CCfgDba")->Unit(benchmark::kMillisecond);
BENCHMARK(lookupsInih)->Name("lookups/inih")->Unit(benchmark::kMillisecond);
BENCHMARK(lookupsOneSectionStore)
    ->Name("lookups_one_section/CCfgDba")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(lookupsOneSectionInih)->Name("lookups_one_section/inih")->Unit(benchmark::kMillisecond);

// The file and the lookups are made before any benchmark runs, so that no measurement (and
// no instruction count under callgrind) includes them.
int main(int argc, char** argv) {
  benchFile();
  for (const Spread spread : {Spread::Pairs, Spread::OneSection}) {
    storeLookups(spread);
    iniLookups(spread);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

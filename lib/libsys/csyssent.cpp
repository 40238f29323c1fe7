#include "libsys/csyssent.h"

#include <new>

#include "libsys/csysbreak.h"
#include "libsys/csyscont.h"
#include "libsys/csysmem.h"
#include "libsys/csysostream.h"
#include "libsys/csystranslate.h"

// ---- CSysSentence ----

CSysSentence::CSysSentence() = default;

CSysSentence::CSysSentence(const char* text) : String(text) {}

CSysSentence::CSysSentence(const String& text, const char* key, const String& p1, const String& p2,
                           const String& p3)
    : String(text), transKey(key) {
  addIfGiven(p1, 0);
  addIfGiven(p2, 1);
  addIfGiven(p3, 2);
}

CSysSentence::CSysSentence(const String& text, const char* key, const String& p1, const String& p2,
                           const String& p3, const String& p4, const String& p5, const String& p6,
                           const String& p7)
    : String(text), transKey(key) {
  params.append(p1);
  params.append(p2);
  params.append(p3);
  params.append(p4);
  addIfGiven(p5, 4);
  addIfGiven(p6, 5);
  addIfGiven(p7, 6);
}

CSysSentence::CSysSentence(const CSysSentence& other) = default;

CSysSentence& CSysSentence::operator=(const CSysSentence& other) = default;

CSysSentence::~CSysSentence() = default;

// A given parameter takes its own position; the empty ones before it are kept as "".
void CSysSentence::addIfGiven(const String& p, std::uint32_t position) {
  if (p.isEmpty()) return;
  params.setCount(position);
  params.append(p);
}

String CSysSentence::text(bool report) const {
  String out;
  resolve(out, 0, report);
  return out;
}

bool CSysSentence::resolveForMessage(String& out) const { return resolve(out, 1, true); }

void CSysSentence::formattedText(String& out) const { out = filled(*this); }

String CSysSentence::filled(const String& formatText) const {
  if (params.count() == 0 && !formatText.find("%")) return formatText;
  return format(formatText, params);
}

namespace {

// Set while a report is being written. A hint stream whose sink resolves what it shows
// would otherwise report the report's own text without end.
bool reporting = false;

class ReportingScope {
 public:
  ReportingScope() { reporting = true; }
  ~ReportingScope() { reporting = false; }
  ReportingScope(const ReportingScope&) = delete;
  ReportingScope& operator=(const ReportingScope&) = delete;
};

void reportMissing(const CSysSentence& sentence) {
  if (reporting) return;
  const ReportingScope scope;
  hintStream << endMsg << "no translation: (";
  if (!sentence.key().isEmpty()) {
    hintStream << sentence.key() << ") \"" << static_cast<const String&>(sentence) << '"';
  } else {
    hintStream << '"' << static_cast<const String&>(sentence) << "\")";
  }
  hintStream << endMsg;
}

}  // namespace

bool CSysSentence::resolve(String& out, std::uint32_t lookupClass, bool report) const {
  out.clear();
  CSysTranslationTable* table = translationTable();
  if (!translate || table == nullptr || !table->isActive()) {
    formattedText(out);
    return false;
  }
  const String& lookupText = !transKey.isEmpty() ? transKey : static_cast<const String&>(*this);
  if (lookupText.isEmpty()) return true;
  const std::uint32_t tag = 2 * lookupClass;
  String translation;
  if (table->lookup(lookupText, translation, tag)) {
    out = filled(translation);
    return true;
  }
  if (report) reportMissing(*this);
  table->recordMissing(lookupText, tag);
  formattedText(out);
  return false;
}

namespace {

// The two numbers of a "%d" directive: decimals before the point, width after it.
// Saturated, so that a mistyped directive cannot ask for a text of billions of characters.
constexpr std::uint32_t MaxFieldNumber = 1024;

std::uint32_t extend(std::uint32_t number, char digit) {
  const std::uint32_t base = number == INONE ? 0 : number;
  const std::uint32_t next = base * 10 + static_cast<std::uint32_t>(digit - '0');
  return next < MaxFieldNumber ? next : MaxFieldNumber;
}

String numberField(const String& parameter, std::uint32_t decimals, std::uint32_t width) {
  String field;
  field.appendDouble(parameter.doubleOfFirstWord(),
                     decimals == INONE ? 3 : static_cast<int>(decimals));
  if (width != INONE) field.setWidth(width, true);
  return field;
}

}  // namespace

String CSysSentence::format(const String& formatText, const StringArray& parameters) {
  String result;
  std::uint32_t k = 0;
  std::uint32_t decimals = INONE;
  std::uint32_t width = INONE;
  bool inDirective = false;
  for (std::uint32_t i = 0; i < formatText.length(); ++i) {
    const char c = formatText[i];
    if (!inDirective) {
      if (c == '%') {
        inDirective = true;
      } else {
        result += c;
      }
      continue;
    }
    if (c == 's' || c == 'd') {
      if (parameters.isValidIndex(k)) {
        result += c == 's' ? parameters.at(k) : numberField(parameters.at(k), decimals, width);
      }
      ++k;
      inDirective = false;
      decimals = width = INONE;
    } else if (c == '%') {
      result += '%';
      inDirective = false;
    } else if (c == '.') {
      width = 0;
    } else if (c >= '0' && c <= '9') {
      if (width == INONE) {
        decimals = extend(decimals, c);
      } else {
        width = extend(width, c);
      }
    }
  }
  return result;
}

// ---- SentenceArray ----

namespace {

constexpr const char* SentenceSource = "lib\\libsys\\csyssent";
constexpr int SentenceArrayAt = 282;
constexpr int SentenceArrayMake = 309;

// The array object comes from the base library's allocation routine like its block; null
// only when it cannot be had while an EXCEPTION_BREAK is on its way.
template <class Arg>
CSysArray<CSysSentence>* makeArray(const Arg& arg) {
  void* place = sysAlloc(sizeof(CSysArray<CSysSentence>));
  if (place == nullptr) {
    assertFailed("dat", SentenceSource, SentenceArrayMake);
    return nullptr;
  }
  try {
    return ::new (place) CSysArray<CSysSentence>(arg);
  } catch (...) {
    sysFree(place);
    throw;
  }
}

CSysArray<CSysSentence>* copyArray(const CSysArray<CSysSentence>* other) {
  return other != nullptr ? makeArray(*other) : nullptr;
}

void deleteArray(CSysArray<CSysSentence>*& dat) {
  if (dat == nullptr) return;
  dat->~CSysArray<CSysSentence>();
  sysFree(dat);
  dat = nullptr;
}

// What an access answers when there is no array while an EXCEPTION_BREAK is on its way:
// writes to it go nowhere.
CSysSentence& noSentence() {
  static CSysSentence scratch;
  scratch = CSysSentence();
  return scratch;
}

}  // namespace

SentenceArray::SentenceArray(std::uint32_t n) {
  if (n > 0) reset(n);
}

SentenceArray::SentenceArray(const SentenceArray& other) : dat(copyArray(other.dat)) {}

SentenceArray& SentenceArray::operator=(const SentenceArray& other) {
  if (dat == other.dat) return *this;
  if (other.dat == nullptr) {
    deleteArray(dat);
  } else if (dat == nullptr) {
    dat = copyArray(other.dat);
  } else {
    *dat = *other.dat;
  }
  return *this;
}

SentenceArray::~SentenceArray() { deleteArray(dat); }

void SentenceArray::reset(std::uint32_t n) {
  if (dat == nullptr) {
    dat = makeArray(std::uint32_t{0});
    if (dat == nullptr) return;
  } else {
    dat->clear();
  }
  const CSysSentence empty;
  for (std::uint32_t i = 0; i < n; ++i) dat->append(empty);
}

std::uint32_t SentenceArray::count() const { return dat != nullptr ? dat->size() : 0; }

CSysSentence& SentenceArray::at(std::uint32_t i) {
  if (!(dat != nullptr)) {
    assertFailed("dat!=NULL", SentenceSource, SentenceArrayAt);
    return noSentence();
  }
  return dat->at(i);
}

const CSysSentence& SentenceArray::at(std::uint32_t i) const {
  if (!(dat != nullptr)) {
    assertFailed("dat!=NULL", SentenceSource, SentenceArrayAt);
    return noSentence();
  }
  return dat->at(i);
}

CSysSentence& SentenceArray::append(const CSysSentence& sentence) {
  if (dat == nullptr) dat = makeArray(std::uint32_t{0});
  return dat != nullptr ? dat->append(sentence) : noSentence();
}

CSysSentence& SentenceArray::append(const char* text) { return append(CSysSentence(text)); }

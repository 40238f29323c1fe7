#include "app/machidexplain.h"

#include "app/cmdconsole.h"
#include "app/getmachid.h"
#include "win32/error.h"
#include "win32/zentik.h"

#include <string>

namespace {

constexpr UINT IdAddressBytes = 6;
constexpr std::uint64_t Modulus32 = 0x100000000ull;

String decimal(std::uint64_t value) { return String(std::to_string(value).c_str()); }

String errorCode(DWORD status) { return String::fromInt(static_cast<std::int32_t>(status)); }

// The address as "ip link" shows it: two digits per byte, ":" between them.
String hardwareAddress(const IP_ADAPTER_INFO& adapter) {
  if (adapter.AddressLength == 0) return String("(keine)");
  String text;
  for (UINT i = 0; i < adapter.AddressLength; ++i) {
    if (i > 0) text += ':';
    String byte = String::fromHex(adapter.Address[i]);
    byte.pad(2, false, '0');
    text += byte;
  }
  if (adapter.AddressLength > IdAddressBytes) {
    text += " (" + String::fromInt(static_cast<std::int32_t>(adapter.AddressLength)) +
            " Bytes; es z\xE4hlen die ersten sechs)";
  } else if (adapter.AddressLength < IdAddressBytes) {
    text += " (" + String::fromInt(static_cast<std::int32_t>(adapter.AddressLength)) +
            " Bytes; die fehlenden z\xE4hlen als 0)";
  }
  return text;
}

String adapterUse(const MachineIdFacts& facts, std::uint32_t which) {
  if (which > 0) {
    const std::uint32_t original = sameAddressAs(facts, which);
    if (original != INONE) {
      return "nicht verwendet: gleiche Adresse wie Adapter " +
             String::fromInt(static_cast<std::int32_t>(original + 1));
    }
    return String("nicht verwendet (nur der erste Adapter z\xE4hlt)");
  }
  String part = macPart(facts.adapters[which].addressText);
  if (part.isEmpty())
    return String("verwendet: MAC-Teil leer (die Adresse besteht nur aus Nullen)");
  return "verwendet: MAC-Teil " + part;
}

// How many unreadable entries a problem text names; more are counted only.
constexpr ULONG ShownFailures = 16;

const char* partName(DWORD part) {
  switch (part) {
    case ADAPTER_PART_TYPE:
      return "Typ";
    case ADAPTER_PART_FLAGS:
      return "Flags";
    case ADAPTER_PART_INDEX:
      return "Schnittstellenindex";
    case ADAPTER_PART_ADDRESS:
      return "Hardwareadresse";
    default:
      return "Eintrag";
  }
}

String reason(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return String("Zugriff verweigert");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return String("nicht vorhanden");
    case ERROR_INVALID_DATA:
      return String("unerwarteter Inhalt");
    default:
      return "Fehler " + errorCode(error);
  }
}

String failureLine(const ADAPTER_READ_FAILURE& failure) {
  if (failure.Part == ADAPTER_PART_LIST) {
    return "Die Liste der Netzwerkadapter ist nicht lesbar (" + reason(failure.Error) + ").\n";
  }
  return "Netzwerkadapter " + printableArgument(String(failure.AdapterName)) + ": " +
         partName(failure.Part) + " nicht lesbar (" + reason(failure.Error) + ").\n";
}

// The problem of a failed query for which the system names no entry.
String queryFailureLine(DWORD status) {
  switch (status) {
    case ERROR_BUFFER_OVERFLOW:
      return "Die Netzwerkadapter haben sich w\xE4hrend der Abfrage ge\xE4ndert (Fehler " +
             errorCode(status) + "); bitte erneut aufrufen.\n";
    case ERROR_NOT_ENOUGH_MEMORY:
      return "Kein Speicher f\xFCr die Liste der Netzwerkadapter (Fehler " + errorCode(status) +
             ").\n";
    default:
      return "Die Abfrage der Netzwerkadapter ist fehlgeschlagen (Fehler " + errorCode(status) +
             ").\n";
  }
}

// Each line of lines with indent in front.
String indented(const String& lines, const char* indent) {
  String text;
  std::uint32_t from = 0;
  std::uint32_t end = 0;
  while (lines.find("\n", from, &end)) {
    text += indent;
    text += SubString(lines, from, end + 1 - from);
    from = end + 1;
  }
  return text;
}

String noAdapters(DWORD status, const String& problem) {
  if (!adaptersUnreadable(status)) {
    return String("  keine: das System meldet keinen Netzwerkadapter.\n");
  }
  return "  nicht lesbar, daher keine Kennung (Fehler " + errorCode(status) + "):\n" +
         indented(problem, "    ");
}

void explainAdapter(String& text, const MachineIdFacts& facts, std::uint32_t which) {
  const ExplainedAdapter& adapter = facts.adapters[which];
  const String number = String::fromInt(static_cast<std::int32_t>(which + 1));
  text += "  " + number + ". " + printableArgument(String(adapter.record.AdapterName)) + "\n";
  text += "     Hardwareadresse: " + hardwareAddress(adapter.record) + "\n";
  text += String("     Hardware-Ger\xE4t: ") + (adapter.hardwareBacked ? "ja" : "nein") + "\n";
  text += "     Adresstext: " + adapter.addressText + "\n";
  text += "     " + adapterUse(facts, which) + "\n";
}

void explainAdapters(String& text, const MachineIdFacts& facts) {
  text += "Netzwerkadapter, in der Reihenfolge, in der das System sie meldet:\n";
  for (std::uint32_t i = 0; i < facts.adapters.size(); ++i) explainAdapter(text, facts, i);
  if (facts.adapterStatus != ERROR_SUCCESS) text += noAdapters(facts.adapterStatus, facts.problem);
}

void explainDisk(String& text, const DiskGeometry& disk) {
  const std::uint64_t product = std::uint64_t{disk.sectorsPerCluster} * disk.totalClusters;
  const std::uint64_t product32 = product % Modulus32;
  const std::int32_t number = diskNumber(disk);
  text += "  Sektoren je Cluster: " + decimal(disk.sectorsPerCluster) + "\n";
  text += "  Cluster insgesamt: " + decimal(disk.totalClusters) + "\n";
  if (product != product32) {
    text += "  Produkt: " + decimal(product) + "; in 32 Bit bleibt davon " + decimal(product32) +
            " (Rest nach Teilen durch " + decimal(Modulus32) + ")\n";
  } else {
    text += "  Produkt: " + decimal(product) + " (passt in 32 Bit)\n";
  }
  text += "  als 32-Bit-Zahl mit Vorzeichen gelesen: " + String::fromInt(number);
  if (number < 0) {
    text += " (" + decimal(product32) + " - " + decimal(Modulus32) + ")\n";
  } else {
    text += " (unver\xE4ndert)\n";
  }
}

}  // namespace

String adapterReadProblem(DWORD adapterStatus) {
  if (!adaptersUnreadable(adapterStatus)) return String();
  ADAPTER_READ_FAILURE failures[ShownFailures];
  const ULONG count = GetAdapterReadFailures(failures, ShownFailures);
  if (count == 0) return queryFailureLine(adapterStatus);
  String text;
  for (ULONG i = 0; i < count && i < ShownFailures; ++i) text += failureLine(failures[i]);
  if (count > ShownFailures) {
    text += "Dazu " + decimal(count - ShownFailures) + " weitere nicht lesbare Netzwerkadapter.\n";
  }
  return text;
}

std::uint32_t sameAddressAs(const MachineIdFacts& facts, std::uint32_t which) {
  for (std::uint32_t i = 0; i < which && i < facts.adapters.size(); ++i) {
    if (facts.adapters[i].addressText == facts.adapters[which].addressText) return i;
  }
  return INONE;
}

String environmentLine(const RUNTIME_ENVIRONMENT& environment) {
  const auto named = [](const char* what, const char* name) {
    const String text(what);
    return name[0] == '\0' ? text : text + " (" + printableArgument(String(name)) + ")";
  };
  if (environment.InContainer && environment.InVirtualMachine) {
    return "Umgebung: " + named("Container", environment.Container) + " in einer " +
           named("virtuellen Maschine", environment.VirtualMachine);
  }
  if (environment.InContainer) return "Umgebung: " + named("Container", environment.Container);
  if (environment.InVirtualMachine) {
    return "Umgebung: " + named("virtuelle Maschine", environment.VirtualMachine);
  }
  return String("Umgebung: keine virtuelle Maschine und kein Container erkannt");
}

MachineIdFacts readMachineIdFacts() {
  MachineIdFacts facts;
  StringArray adapterList;
  facts.adapterStatus = visitAdapters([&](const IP_ADAPTER_INFO& record) {
    ExplainedAdapter adapter;
    adapter.record = record;
    adapter.record.Next = nullptr;
    adapter.hardwareBacked = IsAdapterHardwareBacked(record.AdapterName) != FALSE;
    adapter.addressText = adapterAddressText(record.Address);
    addAdapterAddress(adapterList, adapter.addressText);
    facts.adapters.push_back(std::move(adapter));
  });
  facts.problem = adapterReadProblem(facts.adapterStatus);
  facts.diskRead = readDiskGeometry(facts.disk);
  GetRuntimeEnvironment(&facts.environment);
  if (!adaptersUnreadable(facts.adapterStatus)) {
    facts.id = composeMachineId(adapterList, facts.diskRead ? &facts.disk : nullptr);
  }
  return facts;
}

String explainMachineId(const MachineIdFacts& facts) {
  String text;
  explainAdapters(text, facts);
  text += "\nLaufwerk c:\\:\n";
  if (facts.diskRead) {
    explainDisk(text, facts.disk);
  } else {
    text +=
        "  Gr\xF6\xDF"
        "e nicht lesbar; die Kennung hat keine Sektorzahl.\n";
  }
  text += "\n" + environmentLine(facts.environment) + "\n";
  text += "\nMaschinenkennung: " + (facts.id.isEmpty() ? String("(leer)") : facts.id) + "\n";
  return text;
}

String explainMachineId(String& id, String& problem) {
  const MachineIdFacts facts = readMachineIdFacts();
  id = facts.id;
  problem = facts.problem;
  return explainMachineId(facts);
}

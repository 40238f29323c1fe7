#include "app/machidjson.h"

#include "app/jsontext.h"

#include <algorithm>

namespace {

// The address as "ip link" shows it, every byte the query gave.
String colonAddress(const IP_ADAPTER_INFO& record) {
  static const char Digits[] = "0123456789abcdef";
  String text;
  for (UINT i = 0; i < record.AddressLength && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i) {
    if (i > 0) text += ':';
    text += Digits[record.Address[i] >> 4];
    text += Digits[record.Address[i] & 0xF];
  }
  return text;
}

String hexBytes(const char* bytes, std::size_t length) {
  static const char Digits[] = "0123456789abcdef";
  String text;
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text += Digits[byte >> 4];
    text += Digits[byte & 0xF];
  }
  return text;
}

String adapterObject(const MachineIdFacts& facts, std::uint32_t which) {
  const ExplainedAdapter& adapter = facts.adapters[which];
  const char* name = adapter.record.AdapterName;
  const auto nameLength = static_cast<std::uint32_t>(
      std::find(name, name + sizeof adapter.record.AdapterName, '\0') - name);
  const std::uint32_t same = sameAddressAs(facts, which);
  return JsonObject()
      .add("name", jsonStringFromUtf8(name, nameLength))
      .add("nameHex", jsonStringFromAnsi(hexBytes(name, nameLength)))
      .add("address", jsonStringFromAnsi(colonAddress(adapter.record)))
      .add("addressText", jsonStringFromAnsi(adapter.addressText))
      .add("hardwareBacked", jsonBool(adapter.hardwareBacked))
      .add("used", jsonBool(which == 0))
      .add("sameAddressAs", same == INONE ? jsonNull() : jsonNumber(same + 1))
      .text();
}

String adapterArray(const MachineIdFacts& facts) {
  JsonArray adapters;
  for (std::uint32_t i = 0; i < facts.adapters.size(); ++i) adapters.add(adapterObject(facts, i));
  return adapters.text();
}

// The lines of a problem text, without their line feeds.
String lineArray(const String& lines) {
  JsonArray array;
  std::uint32_t from = 0;
  std::uint32_t end = 0;
  while (lines.find("\n", from, &end)) {
    array.add(jsonStringFromAnsi(String(SubString(lines, from, end - from))));
    from = end + 1;
  }
  return array.text();
}

String volumeObject(const MachineIdFacts& facts) {
  if (!facts.diskRead) return jsonNull();
  const DiskGeometry& disk = facts.disk;
  const std::uint64_t product = std::uint64_t{disk.sectorsPerCluster} * disk.totalClusters;
  return JsonObject()
      .add("sectorsPerCluster", jsonNumber(disk.sectorsPerCluster))
      .add("totalClusters", jsonNumber(disk.totalClusters))
      .add("product", jsonNumber(static_cast<std::int64_t>(product)))
      .add("number", jsonNumber(diskNumber(disk)))
      .text();
}

String optionalName(bool present, const char* name) {
  return present && name[0] != '\0' ? jsonStringFromAnsi(String(name)) : jsonNull();
}

String environmentObject(const RUNTIME_ENVIRONMENT& environment) {
  return JsonObject()
      .add("virtualMachine", jsonBool(environment.InVirtualMachine != FALSE))
      .add("virtualMachineName",
           optionalName(environment.InVirtualMachine != FALSE, environment.VirtualMachine))
      .add("container", jsonBool(environment.InContainer != FALSE))
      .add("containerName", optionalName(environment.InContainer != FALSE, environment.Container))
      .add("text", jsonStringFromAnsi(environmentLine(environment)))
      .text();
}

String macPartValue(const MachineIdFacts& facts) {
  if (facts.adapters.empty() || adaptersUnreadable(facts.adapterStatus)) return jsonNull();
  return jsonStringFromAnsi(macPart(facts.adapters.front().addressText));
}

}  // namespace

String explainMachineIdJson(const MachineIdFacts& facts) {
  return JsonObject()
             .add("adapters", adapterArray(facts))
             .add("adaptersReadable", jsonBool(!adaptersUnreadable(facts.adapterStatus)))
             .add("adapterStatus", jsonNumber(facts.adapterStatus))
             .add("problems", lineArray(facts.problem))
             .add("macPart", macPartValue(facts))
             .add("volume", volumeObject(facts))
             .add("environment", environmentObject(facts.environment))
             .add("id", facts.id.isEmpty() ? jsonNull() : jsonStringFromAnsi(facts.id))
             .text() +
         "\n";
}

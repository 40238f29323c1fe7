#include "app/machidcmd.h"

#include "app/cmdconsole.h"

#include "app/getmachid.h"
#include "app/machidexplain.h"

namespace {

const char* const UsageText = "Aufruf: zkmachid [--explain | --help]\n";

const char* const HelpText =
    "Gibt die Maschinenkennung dieses Rechners aus. Sie besteht aus der Hardwareadresse\n"
    "des ersten Netzwerkadapters (ohne \"-\" und \"0\"), einem \"-\" und der Zahl der\n"
    "Sektoren des Laufwerks c:\\ (unter Linux das Dateisystem von /).\n"
    "\n"
    "  zkmachid            gibt nur die Maschinenkennung und einen Zeilenvorschub aus.\n"
    "  zkmachid --explain  zeigt, wie die Kennung zustande kommt: jeden Netzwerkadapter\n"
    "                      in der Reihenfolge des Systems mit Schnittstellenname,\n"
    "                      Hardwareadresse und ob er zu einem Hardware-Ger\xE4t geh\xF6rt;\n"
    "                      welcher Adapter verwendet wird und sein MAC-Teil; die Gr\xF6\xDF"
    "e\n"
    "                      des Laufwerks (Sektoren je Cluster, Cluster insgesamt, das\n"
    "                      Produkt in 32 Bit und wie es als Zahl gelesen wird); zuletzt\n"
    "                      die Kennung.\n"
    "  zkmachid --help     zeigt diese Hilfe.\n"
    "\n"
    "Adapter mit Hardware-Ger\xE4t kommen vor virtuellen (Br\xFC"
    "cken, VPN, Container), so\n"
    "bleibt die Kennung gleich, wenn solche Schnittstellen kommen und gehen.\n"
    "\n"
    "Exit-Status: 0 bei Erfolg, 1 wenn keine Kennung ermittelt werden konnte,\n"
    "2 bei einem falschen Aufruf.\n";

const char* const NoIdError = "Fehler: beim Auslesen der Maschinenkennung.\n";

enum class Mode { Id, Explain, Help, Bad };

Mode modeOf(const StringArray& arguments, String& err) {
  Mode mode = Mode::Id;
  for (std::uint32_t i = 0; i < arguments.count(); ++i) {
    const String& argument = arguments.at(i);
    if (argument == "--help" || argument == "-h") return Mode::Help;
    if (argument == "--explain") {
      mode = Mode::Explain;
    } else {
      const char* what =
          argument.firstChar() == '-' ? "unbekannte Option" : "unerwartetes Argument";
      err = "zkmachid: " + String(what) + " \"" + printableArgument(argument) + "\"\n" + UsageText +
            "Mehr mit: zkmachid --help\n";
      return Mode::Bad;
    }
  }
  return mode;
}

}  // namespace

int runMachIdCommand(const StringArray& arguments, String& out, String& err) {
  out.clear();
  err.clear();
  String id;
  switch (modeOf(arguments, err)) {
    case Mode::Help:
      out = String(UsageText) + "\n" + HelpText;
      return MachIdExitOk;
    case Mode::Bad:
      return MachIdExitUsage;
    case Mode::Explain:
      out = explainMachineId(id);
      break;
    case Mode::Id:
      id = GetMachineId();
      if (!id.isEmpty()) out = id + "\n";
      break;
  }
  if (id.isEmpty()) {
    err = NoIdError;
    return MachIdExitNoId;
  }
  return MachIdExitOk;
}

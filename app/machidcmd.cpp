#include "app/machidcmd.h"

#include "app/cmdconsole.h"
#include "app/getmachid.h"
#include "app/machidexplain.h"
#include "app/machidjson.h"
#include "zkversion.h"
#include "app/terminalclipboard.h"

namespace {

const char* const UsageText =
    "Aufruf: zkmachid [--explain [--json]] [--copy] | --help | --version\n";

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
    "                      Produkt in 32 Bit und wie es als Zahl gelesen wird); ob das\n"
    "                      Programm in einer virtuellen Maschine oder einem Container\n"
    "                      l\xE4uft und in welcher; zuletzt die Kennung.\n"
    "  zkmachid --explain --json\n"
    "                      dasselbe als ein JSON-Objekt (UTF-8, nur ASCII-Zeichen, andere\n"
    "                      als \\u-Folgen); die Felder beschreibt \"man zkmachid\". Auch\n"
    "                      ohne Kennung steht das Objekt in der Ausgabe (\"id\": null).\n"
    "  zkmachid --copy     gibt die Kennung aus und legt sie mit dem Zeilenvorschub in die\n"
    "                      Zwischenablage: in die des Bildschirms (X11), wenn DISPLAY\n"
    "                      einen erreichbaren nennt, sonst \xFC"
    "ber das Terminal (OSC 52), das\n"
    "                      sie an die Zwischenablage seines Rechners weitergibt, auch\n"
    "                      \xFC"
    "ber SSH. In tmux braucht das \"set -g set-clipboard on\".\n"
    "  zkmachid --help     zeigt diese Hilfe.\n"
    "  zkmachid --version  zeigt Name und Version.\n"
    "\n"
    "Adapter mit Hardware-Ger\xE4t kommen vor virtuellen (Br\xFC"
    "cken, VPN, Container), so\n"
    "bleibt die Kennung gleich, wenn solche Schnittstellen kommen und gehen.\n"
    "\n"
    "Ist ein vorhandener Netzwerkadapter oder die Liste der Adapter (unter Linux\n"
    "/sys/class/net) nicht lesbar, gibt es keine Kennung, sondern einen Fehler, der\n"
    "nennt, was nicht lesbar ist: eine unbemerkt andere Kennung w\xE4re schlimmer.\n"
    "\n"
    "Exit-Status: 0 bei Erfolg, 1 wenn keine Kennung ermittelt werden konnte (auch\n"
    "wenn Netzwerkadapter nicht lesbar sind), 2 bei einem falschen Aufruf,\n"
    "3 wenn --copy weder einen Bildschirm noch ein Terminal fand (die Kennung steht\n"
    "dann trotzdem in der Ausgabe).\n";

const char* const NoIdError = "Fehler: beim Auslesen der Maschinenkennung.\n";

enum class Mode { Id, Explain, ExplainJson, Help, Version, Bad };

Mode usageError(const String& what, String& err) {
  err = "zkmachid: " + what + "\n" + UsageText + "Mehr mit: zkmachid --help\n";
  return Mode::Bad;
}

Mode modeOf(const StringArray& arguments, bool& copy, String& err) {
  Mode mode = Mode::Id;
  bool json = false;
  copy = false;
  for (std::uint32_t i = 0; i < arguments.count(); ++i) {
    const String& argument = arguments.at(i);
    if (argument == "--help" || argument == "-h") return Mode::Help;
    if (argument == "--version") return Mode::Version;
    if (argument == "--explain") {
      mode = Mode::Explain;
    } else if (argument == "--json") {
      json = true;
    } else if (argument == "--copy") {
      copy = true;
    } else {
      const char* what =
          argument.firstChar() == '-' ? "unbekannte Option" : "unerwartetes Argument";
      err = "zkmachid: " + String(what) + " \"" + printableArgument(argument) + "\"\n" + UsageText +
            "Mehr mit: zkmachid --help\n";
      return Mode::Bad;
    }
  }
  if (!json) return mode;
  if (mode == Mode::Explain) return Mode::ExplainJson;
  return usageError(String("--json gilt nur zusammen mit --explain"), err);
}

// Puts "ID\n" on a clipboard: the display's, else the terminal's through out.
int copyId(const String& id, ClipboardRoutes& routes, String& out, String& err) {
  const String text = id + "\n";
  String why;
  if (routes.copyToDisplay(text, why)) return MachIdExitOk;
  if (routes.outputIsTerminal()) {
    out += terminalClipboardSequence(
        text, routes.insideScreen() ? TerminalMultiplexer::Screen : TerminalMultiplexer::None);
    return MachIdExitOk;
  }
  err = "Fehler: beim Kopieren der Maschinenkennung " + id + " in die Zwischenablage.\n" + why +
        "\nDie Ausgabe geht in kein Terminal, das die Kennung in seine Zwischenablage legen "
        "k\xF6nnte.\n";
  return MachIdExitNotCopied;
}

String explainedAsJson(String& id, String& problem) {
  const MachineIdFacts facts = readMachineIdFacts();
  id = facts.id;
  problem = facts.problem;
  return explainMachineIdJson(facts);
}

}  // namespace

int runMachIdCommand(const StringArray& arguments, String& out, String& err) {
  return runMachIdCommand(arguments, out, err, consoleClipboardRoutes());
}

int runMachIdCommand(const StringArray& arguments, String& out, String& err,
                     ClipboardRoutes& routes) {
  out.clear();
  err.clear();
  String id;
  String problem;
  DWORD adapterStatus = ERROR_SUCCESS;
  bool copy = false;
  switch (modeOf(arguments, copy, err)) {
    case Mode::Help:
      out = String(UsageText) + "\n" + HelpText;
      return MachIdExitOk;
    case Mode::Version:
      out = String("zkmachid ") + ZkVersion + "\n";
      return MachIdExitOk;
    case Mode::Bad:
      return MachIdExitUsage;
    case Mode::Explain:
      out = explainMachineId(id, problem);
      break;
    case Mode::ExplainJson:
      out = explainedAsJson(id, problem);
      break;
    case Mode::Id:
      id = machineId(adapterStatus);
      problem = adapterReadProblem(adapterStatus);
      if (!id.isEmpty()) out = id + "\n";
      break;
  }
  if (id.isEmpty()) {
    err = NoIdError + problem;
    return MachIdExitNoId;
  }
  return copy ? copyId(id, routes, out, err) : MachIdExitOk;
}

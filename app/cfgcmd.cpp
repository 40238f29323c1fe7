#include "app/cfgcmd.h"

#include "app/cmdconsole.h"

#include "libcfg/ccfgdba.h"
#include "libsys/csysmsg.h"
#include "zkversion.h"

namespace {

const char* const UsageText =
    "Aufruf: zkcfg get DATEI ABSCHNITT SCHL\xDCSSEL\n"
    "        zkcfg set DATEI ABSCHNITT SCHL\xDCSSEL WERT\n"
    "        zkcfg delete DATEI ABSCHNITT SCHL\xDCSSEL\n"
    "        zkcfg sections DATEI\n"
    "        zkcfg keys DATEI ABSCHNITT\n"
    "        zkcfg --help | --version\n";

const char* const HelpText =
    "Liest und \xE4ndert Einstellungsdateien: Abschnitte in eckigen Klammern, darunter\n"
    "Zeilen SCHL\xDCSSEL = WERT, Kommentare nach \"#\". Abschnitte und Schl\xFCssel werden ohne\n"
    "R\xFC"
    "cksicht auf Gro\xDF- und Kleinschreibung gefunden; steht ein Name mehrfach da, gilt\n"
    "der erste.\n"
    "\n"
    "  get       gibt den Wert aus (auch einen leeren).\n"
    "  set       speichert den Wert als SCHL\xDCSSEL=\"WERT\" und ersetzt dabei die ganze\n"
    "            Zeile des Schl\xFCssels; fehlen Abschnitt, Schl\xFCssel oder Datei, werden\n"
    "            sie angelegt. Ein Wert mit Anf\xFChrungszeichen, ein Schl\xFCssel mit \"#\"\n"
    "            oder \"=\" und ein leerer Name werden abgelehnt.\n"
    "  delete    entfernt die Zeile des Schl\xFCssels.\n"
    "  sections  gibt die Namen aller Abschnitte aus, je Zeile einen.\n"
    "  keys      gibt die Schl\xFCssel eines Abschnitts aus, je Zeile einen.\n"
    "\n"
    "set und delete schreiben die Datei neu, mit CR LF als Zeilenende, und behalten die\n"
    "vorige Fassung als Sicherung mit der Endung .OLD. Die neue Fassung ersetzt die alte\n"
    "in einem Schritt und mit deren Rechten: die Datei ist immer vollst\xE4ndig, auch wenn\n"
    "der Rechner mitten im Schreiben ausf\xE4llt. Laufen mehrere set oder delete zugleich,\n"
    "warten sie aufeinander (h\xF6" "chstens 10 Sekunden, Sperrdatei DATEI.lock), und keine\n"
    "\xC4nderung geht verloren. Eine symbolische Verkn\xFCpfung wird bis zu ihrem Ziel\n"
    "verfolgt; gelesen werden nur gew\xF6hnliche Dateien bis 64 MiB.\n"
    "Der Inhalt der Datei bleibt in Codepage 1252; Argumente und Ausgabe folgen dem\n"
    "Zeichensatz des Terminals. Ein Argument mit Zeichen, die Codepage 1252 nicht kennt,\n"
    "wird abgelehnt.\n"
    "\n"
    "Exit-Status:\n"
    "  0  erfolgreich\n"
    "  1  Abschnitt oder Schl\xFCssel gibt es nicht (get, delete, keys)\n"
    "  2  falscher Aufruf\n"
    "  3  die Datei l\xE4sst sich nicht lesen\n"
    "  4  der Wert wurde abgelehnt; die Datei ist unver\xE4ndert\n"
    "  5  die Datei oder die Ausgabe lie\xDF sich nicht schreiben, oder sie war zu lange\n"
    "     gesperrt; set und delete haben dann nichts gespeichert\n"
    "  6  zu wenig Arbeitsspeicher; nichts wurde ge\xE4ndert\n";

int usage(String& err, const String& complaint) {
  err = "zkcfg: " + complaint + "\n" + UsageText + "Mehr mit: zkcfg --help\n";
  return CfgExitUsage;
}

// The file argument as the system resolves it: a path typed on the command line names what
// every other program there names ("..", symbolic links and case as the system has them).
String pathOf(const String& argument) { return "\\\\?\\" + argument; }

// One run of a command on one file. The arguments after the file name are in args.
class CfgCommand {
 public:
  CfgCommand(const StringArray& arguments, String& out, String& err)
      : arguments_(arguments), out_(out), err_(err) {}

  int get() {
    if (!load(false)) return CfgExitUnreadable;
    String value;
    if (!store_.getEntry(arg(2), arg(3), value)) return CfgExitNotFound;
    out_ = value + "\n";
    return CfgExitOk;
  }

  int set() {
    if (!store_.lockForUpdate(pathOf(arg(1)))) return CfgExitNotSaved;
    if (!load(true)) return CfgExitUnreadable;
    if (!store_.setValue(arg(2), arg(3), arg(4))) return CfgExitRefused;
    return save();
  }

  int remove() {
    if (!store_.lockForUpdate(pathOf(arg(1)))) return CfgExitNotSaved;
    if (!load(false)) return CfgExitUnreadable;
    if (!store_.deleteKey(arg(2), arg(3))) return CfgExitNotFound;
    return save();
  }

  int sections() {
    if (!load(false)) return CfgExitUnreadable;
    StringPairArray names;
    store_.getSectionNames(names);
    for (std::uint32_t i = 0; i < names.count(); ++i) out_ += names.at(i).key + "\n";
    return CfgExitOk;
  }

  int keys() {
    if (!load(false)) return CfgExitUnreadable;
    StringArray keys;
    store_.getSectionKeys(arg(2), keys);
    // A missing section leaves the cursor at 0; a found one behind its header.
    if (store_.cursor() == 0) return CfgExitNotFound;
    for (std::uint32_t i = 0; i < keys.count(); ++i) {
      if (!keys.at(i).isEmpty()) out_ += keys.at(i) + "\n";
    }
    return CfgExitOk;
  }

 private:
  const String& arg(std::uint32_t i) const { return arguments_.at(i); }

  bool load(bool create) {
    if (store_.load(pathOf(arg(1)), create)) return true;
    const String reason = lastErrorText();
    err_ = "zkcfg: die Datei \"" + printableArgument(arg(1)) + "\" l\xE4sst sich nicht " +
           (create ? "anlegen oder lesen: " : "lesen: ") + reason + "\n";
    return false;
  }

  int save() {
    if (store_.save()) return CfgExitOk;
    // The store has said why. Its changes are dropped here, so that its destructor does not
    // try the write a second time.
    store_.load(store_.getFileName(), false, true);
    return CfgExitNotSaved;
  }

  const StringArray& arguments_;
  String& out_;
  String& err_;
  CCfgDba store_;
};

struct CommandForm {
  const char* name;
  std::uint32_t argumentCount;  // the command's name included
  int (CfgCommand::*run)();
};

const CommandForm Commands[] = {
    {"get", 4, &CfgCommand::get},       {"set", 5, &CfgCommand::set},
    {"delete", 4, &CfgCommand::remove}, {"sections", 2, &CfgCommand::sections},
    {"keys", 3, &CfgCommand::keys},
};

}  // namespace

int runCfgCommand(const StringArray& arguments, String& out, String& err) {
  out.clear();
  err.clear();
  if (arguments.count() == 0) return usage(err, "es fehlt ein Befehl.");
  const String& command = arguments.at(0);
  if (command == "--help" || command == "-h") {
    out = String(UsageText) + "\n" + HelpText;
    return CfgExitOk;
  }
  if (command == "--version") {
    out = String("zkcfg ") + ZkVersion + "\n";
    return CfgExitOk;
  }
  for (const CommandForm& form : Commands) {
    if (command != form.name) continue;
    if (arguments.count() != form.argumentCount) {
      return usage(err, "falsche Zahl von Argumenten f\xFCr \"" + command + "\".");
    }
    if (arguments.at(1).isEmpty()) return usage(err, "es fehlt der Name der Datei.");
    CfgCommand run(arguments, out, err);
    return (run.*form.run)();
  }
  const char* what = command.firstChar() == '-' ? "unbekannte Option" : "unbekannter Befehl";
  return usage(err, String(what) + " \"" + printableArgument(command) + "\".");
}

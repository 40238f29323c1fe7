// The global constant Strings.
//
// Their initialisation priority puts them before every ordinary static initialiser of the
// program, whatever the link order, so globals elsewhere may use them while they are
// built and while they are destroyed (destruction runs in the reverse order). The buffer
// cache and the allocation hooks they draw on are constant-initialised.
#include "libsys/csysstr.h"

[[gnu::init_priority(101)]] const String STR_EMPTY("");
[[gnu::init_priority(101)]] const String STR_BLANK(" ");
[[gnu::init_priority(101)]] const String STR_TAB("\t");
[[gnu::init_priority(101)]] const String STR_POINT(".");
[[gnu::init_priority(101)]] const String STR_COMMA(",");
[[gnu::init_priority(101)]] const String STR_SEMICOLON(";");
[[gnu::init_priority(101)]] const String STR_UNDERSCORE("_");
[[gnu::init_priority(101)]] const String STR_TILDE("~");
[[gnu::init_priority(101)]] const String STR_SLASH("/");
[[gnu::init_priority(101)]] const String STR_BACKSLASH("\\");
[[gnu::init_priority(101)]] const String STR_MINUS("-");
[[gnu::init_priority(101)]] const String STR_NEWLINE("\n");
[[gnu::init_priority(101)]] const String STR_HASH("#");
[[gnu::init_priority(101)]] const String STR_AT("@");
[[gnu::init_priority(101)]] const String STR_QUOTE("\"");
[[gnu::init_priority(101)]] const String STR_APOSTROPHE("'");
[[gnu::init_priority(101)]] const String STR_DOLLAR("$");
[[gnu::init_priority(101)]] const String STR_EQUAL("=");
[[gnu::init_priority(101)]] const String STR_THORN("\xFE");
[[gnu::init_priority(101)]] const String STR_BAR("|");
[[gnu::init_priority(101)]] const String STR_STAR("*");
[[gnu::init_priority(101)]] const String STR_PERCENT("%");
[[gnu::init_priority(101)]] const String STR_LESS("<");
[[gnu::init_priority(101)]] const String STR_GREATER(">");
[[gnu::init_priority(101)]] const String STR_STX("\x02");
[[gnu::init_priority(101)]] const String STR_ETX("\x03");

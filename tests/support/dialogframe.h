// A frame of the program's dialog as the layer hands it to a display: the calls that paint a
// 640 x 480 window with its menu bar (20 pixels above the client area), icon, texts,
// buttons and status bar. For tests and
// benchmarks of painters; the program's images must be entered (zkresources).
#pragma once

#include "layer/drawcall.h"
#include "win32/usertypes.h"

#include <string>
#include <vector>

inline std::vector<DrawCall> dialogFrame() {
  const FontSpec ui{"MS Sans Serif", -11, 400};
  const FontSpec bold{"MS Sans Serif", -11, 700};
  auto call = [](DrawCall::Kind kind, RECT rect) {
    DrawCall c{};
    c.kind = kind;
    c.rect = rect;
    return c;
  };
  std::vector<DrawCall> calls;
  calls.push_back(call(DrawCall::Kind::MenuBar, RECT{0, -20, 640, 0}));
  DrawCall file = call(DrawCall::Kind::MenuItem, RECT{0, -20, 44, 0});
  file.what = "Datei";
  file.font = ui;
  file.mnemonic = 0;
  file.item = menuitem::Hot;
  calls.push_back(file);
  DrawCall help = call(DrawCall::Kind::MenuItem, RECT{44, -20, 84, 0});
  help.what = "Hilfe";
  help.font = ui;
  help.mnemonic = 0;
  calls.push_back(help);
  DrawCall background = call(DrawCall::Kind::Fill, RECT{0, 0, 640, 460});
  background.color = RGB(0xF0, 0xF0, 0xF0);
  calls.push_back(background);
  DrawCall icon = call(DrawCall::Kind::Icon, RECT{16, 16, 48, 48});
  icon.what = "DIALOGICON";
  calls.push_back(icon);
  const char* lines[] = {"Maschinen-ID ermitteln", "Die Maschinen-ID wird aus der Hardware-Adresse",
                         "der ersten Netzwerkkarte und der Gr\xF6\xDF"
                         "e des Systemlaufwerks",
                         "berechnet und in die Zwischenablage kopiert."};
  int top = 18;
  for (const char* line : lines) {
    DrawCall text = call(DrawCall::Kind::Text, RECT{64, top, 600, top + 14});
    text.what = line;
    text.font = top == 18 ? bold : ui;
    calls.push_back(text);
    top += 18;
  }
  DrawCall rule = call(DrawCall::Kind::Line, RECT{16, 120, 624, 121});
  rule.color = RGB(0xA0, 0xA0, 0xA0);
  calls.push_back(rule);
  const struct {
    const char* caption;
    int left;
    UINT states;
    int mnemonic;
  } buttons[] = {{"ID kopieren", 420, face::Default | face::Focused, 3},
                 {"Beenden", 530, face::Hot, -1}};
  for (const auto& button : buttons) {
    calls.push_back(call(DrawCall::Kind::Face, RECT{button.left, 400, button.left + 96, 426}));
    calls.back().item = button.states;
    DrawCall caption =
        call(DrawCall::Kind::Text, RECT{button.left + 18, 406, button.left + 90, 420});
    caption.what = button.caption;
    caption.font = ui;
    caption.mnemonic = button.mnemonic;
    calls.push_back(caption);
  }
  DrawCall status = call(DrawCall::Kind::Fill, RECT{0, 440, 640, 460});
  status.color = RGB(0xF7, 0xF7, 0xF7);
  calls.push_back(status);
  DrawCall bitmap = call(DrawCall::Kind::Blit, RECT{4, 441, 99, 458});
  bitmap.what = "DIALOGSTATUSZK";
  calls.push_back(bitmap);
  DrawCall permit = call(DrawCall::Kind::Blit, RECT{618, 441, 635, 458});
  permit.what = "DIALOGSTATUSPERMON";
  calls.push_back(permit);
  return calls;
}

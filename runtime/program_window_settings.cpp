#include "runtime/program_window_settings.h"

void BuildProgramWindowSettings(WindowSettings* settings) {
  settings->kind = 0;
  settings->fontFace.Release();
  settings->text.Release();
  if (settings->object) settings->object->Release();
  settings->object = nullptr;
  settings->language.Release();

  WindowSettings font;
  font.kind = 2;
  font.fontFace.Assign("tahoma");
  font.fontSize = 12;
  font.value = 1;
  font.flag = 1;
  CopyWindowFont(settings, font);
  settings->language.Assign(u"English");
}

// src/editor/editor.h — the full-screen text editor
#pragma once

// Opens the editor on a new file (EditExisting off) or an existing one (EditExisting on;
// from the title screen with EditorFromTitle on, a missing file is made).
void EditTextFile();
void ShowEditorHelp();

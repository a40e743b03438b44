// src/editor/editor.h — the full-screen text editor
#pragma once

// How the editor is called: on a new file (Ctrl-F1) or an existing one (Ctrl-F2), and whether
// from the title screen, where a missing file is made instead of refused.
enum class EditExisting : bool { No, Yes };
enum class EditorFromTitle : bool { No, Yes };

void EditTextFile(EditExisting existing, EditorFromTitle fromTitle = EditorFromTitle::No);
void ShowEditorHelp();
